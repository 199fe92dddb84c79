// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the automatic step gets its chance from: a tick count that seeds a
// generator, and one uniform draw from it.
#pragma once

#include <cstdint>

// Milliseconds since the system started.
std::uint32_t millisecondsSinceBoot();

// A number drawn uniformly from 0..bound - 1 by a generator seeded with seed.
int drawBelow(std::uint32_t seed, int bound);
