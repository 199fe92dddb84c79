// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reachability graph in the window's words: the legend that names the
// order of a box's counts, an edge's transition in short, and a marking as
// the list of markings names it for a screen reader.
#pragma once

#include "reachability.h"

#include <QString>

#include <optional>

// "c2 r1": the transition at column 2, row 1, as an edge's label.
QString transitionShortWords(NodePos t);

// "Counts of column 1, row 1; column 3, row 1. Edges: the transition that
// fires, c2 r1 for column 2, row 1."
QString legendWords(const TPlaceTransitionNet &net);

// A marking named for the list: its tokens in words, then "start", "dead",
// "now" where true, then what can fire there. "Column 1, row 1: 1 token;
// others empty. Start, now. Can fire column 2, row 1."
QString markingName(const TReachabilityGraph &graph, quint32 marking, std::optional<quint32> now);
