// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net area as screen readers find it: a table of the lattice positions a
// click can reach, each cell named with what a sighted user sees there and
// acting as a click there does, through the same view as the mouse.
#pragma once

#include "net.h"

#include <QString>

// What a sighted user sees at a lattice position, in words: "place, 4 tokens,
// column 3, row 2", "arrow right, from column 3 row 2 to column 4 row 2".
QString positionName(const TNet &net, CellPos p);

// Gives every net view its accessible table. Call it before the first view
// is made: Qt keeps the first interface it finds for a widget.
void installNetAccessibility();
