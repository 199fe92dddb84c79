// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Every marking a net can reach from the one it shows, and the answers a
// course asks of them. A bounded net gets its reachability graph: each
// reachable marking once, and one edge for each marking and each transition
// that can fire there. A net shown to be unbounded gets its coverability graph
// (Karp and Miller's, ω for a count that grows without bound), which decides
// fewer answers. Exploration is breadth first from the start, stops at a limit
// of markings, can be cancelled, and reports progress, so that a window can
// run it on a worker thread; the graph is plain data that can be copied or
// moved to another thread.
#pragma once

#include "markingstore.h"
#include "placetransitionnet.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// ω: a count that grows without bound, above every number.
inline constexpr qint64 OMEGA = std::numeric_limits<qint64>::max();

inline constexpr quint32 DEFAULT_MARKING_LIMIT = 1'000'000;
// The most markings a graph can hold: indexes are 32 bits wide.
inline constexpr quint32 MAX_MARKING_LIMIT = 0xFFFFFFF0u;
// What a graph may hold at most unless told otherwise, whatever the limit of
// markings: a net of large counts on every node of the lattice would pass
// the machine's memory well before a million markings.
inline constexpr std::size_t DEFAULT_MEMORY_LIMIT = std::size_t(4) << 30;

// How an exploration ended.
enum class TExplorationEnd {
    Complete, // every marking was found
    MarkingLimit, // it stopped at the limit of markings
    MemoryLimit, // it stopped at the limit of memory
    Cancelled, // the cancel flag was raised
};

struct TExploreOptions {
    quint32 markingLimit = DEFAULT_MARKING_LIMIT;
    std::size_t memoryLimit = DEFAULT_MEMORY_LIMIT;
    // Called on the exploring thread with the markings found so far, once
    // every 32 768 of them (a few dozen times a second) and once at the end.
    std::function<void(quint32 markings)> progress;
    // Raised by another thread to stop; read every few hundred markings, so the
    // exploration ends within milliseconds.
    const std::atomic<bool> *cancel = nullptr;
};

// One edge: the transition that fires (an index into the net's transitions)
// and the marking it leads to.
struct TEdge {
    quint32 target;
    int transition;
    friend bool operator==(const TEdge &, const TEdge &) = default;
};

// The answers. An answer that the exploration did not decide is left empty:
// deadlocks, liveness and reversibility for an unbounded net, and whatever a
// stopped exploration did not reach.
struct TAnswers {
    TExplorationEnd end = TExplorationEnd::Complete;
    bool complete() const { return end == TExplorationEnd::Complete; }
    quint32 markings = 0;
    quint64 edges = 0;
    // Decided when the exploration completes, and as soon as a marking covers
    // one on its way and has more somewhere (unbounded) or a count passes
    // 2 147 483 647.
    std::optional<bool> bounded;
    // For each place: the highest count it reaches, OMEGA when unbounded.
    std::vector<std::optional<qint64>> bounds;
    // Every bound at most 1. Decided no as soon as a count above 1 is found.
    std::optional<bool> safe;
    // Markings where nothing can fire.
    std::optional<quint32> deadlocks;
    // The transitions fired, in order, on a shortest way from the start to a
    // dead marking: empty when none is known. Also given when an exploration
    // of a net not known to be unbounded stopped after finding a dead marking
    // (breadth first, the first one found is at the shortest distance).
    std::optional<std::vector<int>> shortestToDeadlock;
    // Transitions that fire nowhere, and those that can fire again from every
    // reachable marking (found in every terminal strongly connected
    // component); indexes into the net's transitions.
    std::optional<std::vector<int>> deadTransitions;
    std::optional<std::vector<int>> liveTransitions;
    // The start can be reached again from every marking.
    std::optional<bool> reversible;
};

// The edges into each marking: those into m are edges[first[m]] ..
// edges[first[m + 1] - 1], each TEdge's target the marking it comes from.
struct TIncomingEdges {
    std::vector<quint64> first;
    std::vector<TEdge> edges;
    std::span<const TEdge> to(quint32 marking) const
    {
        return std::span<const TEdge>(edges).subspan(first[marking], first[marking + 1] - first[marking]);
    }
};

class TReachabilityGraph {
public:
    TReachabilityGraph() = default;

    const TPlaceTransitionNet &net() const { return m_net; }
    const TAnswers &answers() const { return m_answers; }
    // A coverability graph: the net is unbounded, and counts may be ω.
    bool isCoverability() const { return m_coverability; }

    quint32 markingCount() const { return quint32(m_rows.size()); }
    quint64 edgeCount() const { return m_targets.size(); }
    quint32 start() const { return 0; }

    // A place's count at a marking, OMEGA for ω; all counts in the order of places.
    qint64 count(quint32 marking, int place) const;
    std::vector<qint64> marking(quint32 marking) const;

    // The edges from a marking, in the order of transitions. A marking that a
    // stopped exploration found but did not reach yet has none, and is not dead.
    bool isExpanded(quint32 marking) const { return marking < m_expanded; }
    std::vector<TEdge> edges(quint32 marking) const;
    // The same one at a time, for walking large graphs: edges
    // firstEdge(m) .. firstEdge(m + 1) - 1 leave m.
    quint64 firstEdge(quint32 marking) const { return m_firstEdge[std::min(marking, m_expanded)]; }
    quint32 edgeTarget(quint64 edge) const { return m_targets[edge]; }
    int edgeTransition(quint64 edge) const { return m_transitions[edge]; }
    bool isDead(quint32 marking) const { return isExpanded(marking) && firstEdge(marking) == firstEdge(marking + 1); }

    // The marking it was first found from and the transition fired there, on a
    // shortest way from the start; none for the start.
    std::optional<TEdge> cameFrom(quint32 marking) const;
    // For each marking, the edges that lead to it. Worked out when asked, as it
    // takes memory.
    TIncomingEdges incomingEdges() const;

    // The marking with exactly these counts, in the order of places (a net's
    // counts now: net().markingOf(net)). A count that is ω in the graph matches
    // no number.
    std::optional<quint32> find(std::span<const int> counts) const;
    // The transitions to fire, in order, on a shortest way from one marking
    // of the graph to another (empty from a marking to itself); none where no
    // way is known.
    std::optional<std::vector<int>> shortestPath(quint32 from, quint32 to) const;

    // The bytes the graph holds now: markings, edges, the hash table and the
    // ways back to the start.
    std::size_t bytesHeld() const;

private:
    friend class TExplorer;
    friend TReachabilityGraph explore(const TPlaceTransitionNet &net, const TExploreOptions &options);

    // The marking whose row equals this one, or all ones.
    quint32 lookUp(const std::uint8_t *row, quint64 hash) const;
    // A row's hash: the sum of its codes each times its place's key, mixed.
    quint64 hashSum(const std::uint8_t *row) const;
    quint64 hashOf(const std::uint8_t *row) const;

    TPlaceTransitionNet m_net;
    TAnswers m_answers;
    bool m_coverability = false;
    // Each count is kept as its distance above the place's lowest possible
    // count (the lower of its start and 0) in m_width bytes; all ones is ω.
    std::vector<qint64> m_low;
    std::vector<quint64> m_keys; // for each place, an odd number to hash by
    int m_width = 1;
    TRowStore m_rows;
    // 64-bit slots: the upper half a row's hash, the lower its index; all ones
    // is an empty slot. 2^m_tableBits of them, at most three quarters full.
    std::vector<quint64> m_table;
    int m_tableBits = 0;
    // Breadth first, the edges of marking m follow those of m - 1.
    quint32 m_expanded = 0;
    TBlockArray<quint32> m_firstEdge; // one more than the markings expanded
    TBlockArray<quint32> m_targets;
    TBlockArray<quint8> m_transitions;
    TBlockArray<quint32> m_parent;
    TBlockArray<quint8> m_parentTransition;
};

// Explores the net from the counts it shows now.
TReachabilityGraph explore(const TPlaceTransitionNet &net, const TExploreOptions &options = {});
TReachabilityGraph explore(const TNet &net, const TExploreOptions &options = {});
