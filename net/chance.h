// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the automatic step gets its chance from: a tick count that seeds a
// generator, and one uniform draw from it.
#pragma once

#include <cstdint>
#include <functional>

// Milliseconds since the system started.
std::uint32_t millisecondsSinceBoot();

// A number drawn uniformly from 0..bound - 1 by a generator seeded with seed.
int drawBelow(std::uint32_t seed, int bound);

// The automatic step's chance as the window draws it: the tick count read
// at the step seeds one draw. Tests put their own clock or draw here.
struct TChance {
    std::function<std::uint32_t()> tickCount = millisecondsSinceBoot;
    std::function<int(std::uint32_t seed, int bound)> draw = drawBelow;
};
