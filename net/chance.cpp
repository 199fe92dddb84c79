// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chance.h"

#include <chrono>
#include <random>

std::uint32_t millisecondsSinceBoot()
{
    // The steady clock counts from boot on Linux; the tick count wraps like a 32-bit one.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int drawBelow(std::uint32_t seed, int bound)
{
    std::mt19937 generator(seed);
    return std::uniform_int_distribution<int>(0, bound - 1)(generator);
}
