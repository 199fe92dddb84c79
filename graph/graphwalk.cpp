// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphwalk.h"

#include <algorithm>

// Steps through a reachability graph one key at a time. forward pushes an edge on m_trail,
// sideways swaps the last one for its neighbour and back drops it; sideways and back first ask
// cameBy which edge led to the marking. source finds an edge's start by halving: with first edges
// 0, 2, 2 and edge 2 it passes marking 1, which has no edges, and returns 2.
quint32 TGraphWalk::source(quint64 edge) const
{
    // Breadth first, the edges of marking m follow those of m - 1.
    quint32 low = 0, high = m_graph->markingCount();
    while (high - low > 1) {
        const quint32 middle = low + (high - low) / 2;
        if (m_graph->isExpanded(middle) ? m_graph->firstEdge(middle) <= edge : false)
            low = middle;
        else
            high = middle;
    }
    return low;
}

std::optional<quint64> TGraphWalk::cameBy(quint32 at) const
{
    // The trail counts just while its last edge ends at this marking; otherwise the way it was
    // first found by is looked up.
    if (!m_trail.empty() && m_graph->edgeTarget(m_trail.back()) == at)
        return m_trail.back();
    const std::optional<TEdge> first = m_graph->cameFrom(at);
    if (!first)
        return std::nullopt;
    for (quint64 e = m_graph->firstEdge(first->target); e < m_graph->firstEdge(first->target + 1); ++e)
        if (m_graph->edgeTarget(e) == at && m_graph->edgeTransition(e) == first->transition)
            return e;
    return std::nullopt;
}

std::optional<TGraphWalk::Step> TGraphWalk::forward(quint32 at)
{
    if (!m_graph || at >= m_graph->markingCount() || !m_graph->isExpanded(at)
        || m_graph->firstEdge(at) == m_graph->firstEdge(at + 1))
        return std::nullopt;
    if (!cameBy(at))
        m_trail.clear();
    const quint64 edge = m_graph->firstEdge(at);
    m_trail.push_back(edge);
    return Step{m_graph->edgeTarget(edge), edge};
}

std::optional<TGraphWalk::Step> TGraphWalk::sideways(quint32 at, int direction)
{
    if (!m_graph || at >= m_graph->markingCount())
        return std::nullopt;
    const std::optional<quint64> came = cameBy(at);
    if (!came)
        return std::nullopt;
    const quint32 before = source(*came);
    const quint64 first = m_graph->firstEdge(before), count = m_graph->firstEdge(before + 1) - first;
    // Adding count - 1 steps backwards without going below zero in unsigned numbers: among edges
    // 10 to 12, the one before 10 is 10 + (0 + 3 + 2) % 3 = 12.
    const quint64 next = first + (*came - first + count + quint64(direction > 0 ? 1 : count - 1)) % count;
    if (m_trail.empty() || m_trail.back() != *came)
        m_trail.assign(1, next);
    else
        m_trail.back() = next;
    return Step{m_graph->edgeTarget(next), next};
}

std::optional<TGraphWalk::Step> TGraphWalk::back(quint32 at)
{
    if (!m_graph || at >= m_graph->markingCount())
        return std::nullopt;
    const std::optional<quint64> came = cameBy(at);
    if (!came)
        return std::nullopt;
    if (!m_trail.empty() && m_trail.back() == *came)
        m_trail.pop_back();
    else
        m_trail.clear();
    return Step{source(*came), std::nullopt};
}
