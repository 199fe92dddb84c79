// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Every kind of lattice position a user can act on, each in a small net, and
// how two nets differ in what a user can tell of them.
#pragma once

#include "net.h"
#include "netpicture.h"

#include <QStringList>

// Every kind of position, as a net and the position to act on: node (2, 2)
// is at cell position (3, 3).
struct Position {
    const char *name;
    TextNet net;
    CellPos at;
};

inline const Position Positions[] = {
    {"empty node", {}, {3, 3}},
    {"place, no tokens", {"", "", "  o"}, {3, 3}},
    {"place, 1 token", {"", "", "  1"}, {3, 3}},
    {"place, 7 tokens", {"", "", "  7"}, {3, 3}},
    {"transition without inputs (can fire)", {"", "", "  T"}, {3, 3}},
    {"transition fed by an empty place", {"o", " c", "  T"}, {3, 3}},
    {"vertical cell, no arrow", {}, {3, 4}},
    {"vertical cell, arrow down", {"", "", "", "  v"}, {3, 4}},
    {"horizontal cell, no arrow", {}, {4, 3}},
    {"horizontal cell, arrow right", {"", "", "   >"}, {4, 3}},
    {"diagonal cell, no arrow", {}, {4, 4}},
    {"diagonal cell, arrow down-left", {"", "", "", "   z"}, {4, 4}},
    // Turning this arrow makes the place an input of the transition: run mode re-marks.
    {"cell between a place and a transition", {"", "", "  o T"}, {4, 3}},
    {"last cell column, in part shown", {}, {24, 3}},
    {"last node row, in part shown", {"", "", "", "", "", "", "", "", "", "", "", "", "  T"}, {3, 13}},
};

// What a user can tell of a net: kinds, counts, arrows and outlines, for a
// readable failure when two nets differ.
inline QStringList differences(const TNet &one, const TNet &other)
{
    QStringList found;
    for (const TItem &a : one.Items) {
        const TItem &b = other.Items(a.X, a.Y);
        if (a.State() != b.State() || a.Value() != b.Value() || a.isMarked() != b.isMarked())
            found << QStringLiteral("node (%1, %2): kind %3 / %4, count %5 / %6, mark %7 / %8")
                         .arg(a.X)
                         .arg(a.Y)
                         .arg(int(a.State()))
                         .arg(int(b.State()))
                         .arg(a.Value())
                         .arg(b.Value())
                         .arg(a.isMarked())
                         .arg(b.isMarked());
    }
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}) && one.code({c, r}) != other.code({c, r}))
                found << QStringLiteral("cell (%1, %2): code %3 / %4")
                             .arg(c)
                             .arg(r)
                             .arg(one.code({c, r}))
                             .arg(other.code({c, r}));
    return found;
}

