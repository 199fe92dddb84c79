// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Walking the graph by keys, as a tree is walked: forward along an edge to a
// marking the selected one leads to, to the next or previous of the markings
// the one before leads to, and back the way the walk came. The walk keeps the
// edges it took; a marking reached otherwise (a click, Home) goes back to
// the marking it was first found from, on a shortest way from the start.
#pragma once

#include "reachability.h"

#include <optional>
#include <vector>

class TGraphWalk {
public:
    explicit TGraphWalk(const TReachabilityGraph *graph = nullptr)
        : m_graph(graph)
    {
    }

    // Where a step went, and along which edge (none going back).
    struct Step {
        quint32 to;
        std::optional<quint64> edge;
    };

    // To the first marking that at leads to.
    std::optional<Step> forward(quint32 at);
    // To the next (+1) or previous (-1) marking that the one before leads
    // to, round and round.
    std::optional<Step> sideways(quint32 at, int direction);
    // Back along the edge the walk came by, or else to where at was first
    // found from.
    std::optional<Step> back(quint32 at);
    // The walk starts again at a marking reached otherwise.
    void jumped() { m_trail.clear(); }

private:
    // The edge at was reached by: the walk's last, or the first way to it.
    std::optional<quint64> cameBy(quint32 at) const;
    quint32 source(quint64 edge) const;

    const TReachabilityGraph *m_graph;
    std::vector<quint64> m_trail; // the edges taken, the last one last
};
