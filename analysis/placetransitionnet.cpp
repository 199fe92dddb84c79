// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placetransitionnet.h"

#include <algorithm>

namespace {

// Reading order: row by row, then column by column.
template <class Visit> void inReadingOrder(Visit visit)
{
    for (int J = 1; J <= YCOUNT; ++J)
        for (int I = 1; I <= XCOUNT; ++I)
            visit(NodePos{I, J});
}

int indexIn(const std::vector<NodePos> &nodes, NodePos n)
{
    const auto found = std::ranges::find(nodes, n);
    return found == nodes.end() ? -1 : int(found - nodes.begin());
}

} // namespace

int TPlaceTransitionNet::placeIndex(NodePos n) const
{
    return indexIn(places, n);
}

int TPlaceTransitionNet::transitionIndex(NodePos n) const
{
    return indexIn(transitions, n);
}

std::vector<int> TPlaceTransitionNet::markingOf(const TNet &net) const
{
    std::vector<int> marking;
    marking.reserve(places.size());
    for (NodePos p : places)
        marking.push_back(net.value(p));
    return marking;
}

bool TPlaceTransitionNet::enabled(std::span<const int> marking, int t) const
{
    return std::ranges::all_of(inputs[t], [&](int p) { return marking[p] >= 1; });
}

TPlaceTransitionNet placeTransitionNet(const TNet &net)
{
    TPlaceTransitionNet compiled;
    inReadingOrder([&](NodePos n) {
        if (net.state(n) == TItemState::Place) {
            compiled.places.push_back(n);
            compiled.start.push_back(net.value(n));
        } else if (net.state(n) == TItemState::Transition) {
            compiled.transitions.push_back(n);
        }
    });
    // Which place each node is, for the firing rule's callbacks.
    std::vector<int> placeAt(XCOUNT * YCOUNT, -1);
    for (int p = 0; p < int(compiled.places.size()); ++p)
        placeAt[(compiled.places[p].J - 1) * XCOUNT + (compiled.places[p].I - 1)] = p;
    for (NodePos t : compiled.transitions) {
        // The rule says what one firing takes and gives; that is the whole net.
        std::vector<int> &in = compiled.inputs.emplace_back();
        std::vector<int> &out = compiled.outputs.emplace_back();
        fireTransition(net, t,
            [&](NodePos p, int delta) { (delta < 0 ? in : out).push_back(placeAt[(p.J - 1) * XCOUNT + (p.I - 1)]); });
    }
    return compiled;
}
