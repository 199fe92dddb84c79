// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net as the analysis sees it: its places and transitions numbered in
// reading order, each transition's input and output places, and the counts
// it starts from. Made once from a net by the token game's own firing rule
// (lattice.h), so that the analysis plays exactly the game the window plays.
#pragma once

#include "net.h"

#include <span>
#include <vector>

struct TPlaceTransitionNet {
    // Every place and every transition of the whole lattice, row by row and
    // within a row column by column: (1,1), (2,1), ... (20,1), (1,2), ...
    std::vector<NodePos> places;
    std::vector<NodePos> transitions;
    // For each transition, the places it takes one token from and the places
    // it gives one token to, as indexes into places. A transition without
    // inputs can always fire.
    std::vector<std::vector<int>> inputs;
    std::vector<std::vector<int>> outputs;
    // For each place, the count the net shows (below zero in a file that
    // says so: such a place holds back every transition it feeds).
    std::vector<int> start;

    // The index of the place or transition at n, or -1.
    int placeIndex(NodePos n) const;
    int transitionIndex(NodePos n) const;

    // The counts a net of the same kinds and arrows shows, in the order of
    // places: the marking to look up in a graph of this net.
    std::vector<int> markingOf(const TNet &net) const;

    // Whether transition t can fire at a marking given in the order of places.
    bool enabled(std::span<const int> marking, int t) const;
};

// The net that the token game plays on net, starting from its counts now.
TPlaceTransitionNet placeTransitionNet(const TNet &net);
