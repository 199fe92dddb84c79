// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reachability.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <deque>

namespace {

constexpr quint64 EMPTY_SLOT = ~quint64(0);
constexpr quint32 NO_PARENT = ~quint32(0);
constexpr int MIN_TABLE_BITS = 10;

// Markings expanded between two looks at the cancel flag and the memory held.
constexpr quint32 CHECK_EVERY = 256;
// Markings found between two progress reports.
constexpr quint32 PROGRESS_EVERY = 1u << 15;

// A row's hash: its bytes eight at a time, then mixed so that every bit of the
// upper half (which picks the slot and tells rows apart) depends on all of them.
quint64 hashRow(const std::uint8_t *row, std::size_t n)
{
    constexpr quint64 K = 0x9E3779B97F4A7C15ULL;
    quint64 h = n * K;
    for (; n >= 8; row += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, row, 8);
        h = std::rotl((h ^ word) * K, 31);
    }
    if (n > 0) {
        quint64 word = 0;
        std::memcpy(&word, row, n);
        h = std::rotl((h ^ word) * K, 31);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

// The slot a tag (a hash's upper half) starts looking from, in a table of 2^bits slots.
std::size_t homeSlot(quint32 tag, int bits)
{
    return std::size_t(quint32(tag * 0x9E3779B9u) >> (32 - bits));
}

template <class C> constexpr quint64 omegaCode()
{
    return std::numeric_limits<C>::max();
}

quint64 omegaCodeOf(int width)
{
    return width == 8 ? ~quint64(0) : (quint64(1) << (8 * width)) - 1;
}

// The fewest bytes a count needs so that values up to largest stay below the ω code.
int widthFor(quint64 largest)
{
    for (int width = 1; width < 8; width *= 2)
        if (largest < omegaCodeOf(width))
            return width;
    return 8;
}

template <class C> quint64 readAs(const std::uint8_t *row, int place)
{
    C code;
    std::memcpy(&code, row + std::size_t(place) * sizeof(C), sizeof(C));
    return code;
}

template <class C> void writeAs(std::uint8_t *row, int place, quint64 code)
{
    const C narrow = C(code);
    std::memcpy(row + std::size_t(place) * sizeof(C), &narrow, sizeof(C));
}

quint64 readCode(const std::uint8_t *row, int width, int place)
{
    switch (width) {
    case 1: return readAs<quint8>(row, place);
    case 2: return readAs<quint16>(row, place);
    case 4: return readAs<quint32>(row, place);
    default: return readAs<quint64>(row, place);
    }
}

void writeCode(std::uint8_t *row, int width, int place, quint64 code)
{
    switch (width) {
    case 1: return writeAs<quint8>(row, place, code);
    case 2: return writeAs<quint16>(row, place, code);
    case 4: return writeAs<quint32>(row, place, code);
    default: return writeAs<quint64>(row, place, code);
    }
}

} // namespace

// Builds a graph breadth first: first as a reachability graph, watching for a
// marking that proves the net unbounded; on one, again from the start as a
// coverability graph.
class TExplorer {
public:
    TExplorer(TReachabilityGraph &graph, const TExploreOptions &options)
        : g(graph)
        , options(options)
        , places(int(graph.m_net.places.size()))
        , limit(std::min(std::max<quint32>(options.markingLimit, 1), MAX_MARKING_LIMIT))
    {
    }

    void run()
    {
        reset(false);
        Step step = explore();
        if (step == Step::Unbounded) {
            reset(true);
            step = explore();
        }
        finish(step);
    }

private:
    enum class Step { Done, Widen, Unbounded, MarkingLimit, MemoryLimit, Cancelled };

    TReachabilityGraph &g;
    const TExploreOptions &options;
    const int places;
    const quint32 limit;
    // The highest count found for each place, OMEGA for ω.
    std::vector<qint64> highest;
    // Rows compared with ancestors, place by place, may not pass this: a long
    // chain of markings costs no more than the limit allows.
    quint64 walkBudget = 0;
    quint32 nextProgress = PROGRESS_EVERY;

    bool cancelled() const { return options.cancel && options.cancel->load(std::memory_order_relaxed); }

    // Forgets everything but the net, and keeps the start marking.
    void reset(bool coverability)
    {
        const TPlaceTransitionNet &net = g.m_net;
        g.m_coverability = coverability;
        g.m_low.assign(places, 0);
        quint64 largest = 0;
        for (int p = 0; p < places; ++p) {
            g.m_low[p] = std::min(net.start[p], 0);
            // The start, and the count that lets the place give a token.
            largest = std::max({largest, quint64(net.start[p] - g.m_low[p]), quint64(1 - g.m_low[p])});
        }
        g.m_width = widthFor(largest);
        g.m_rows = TRowStore(std::max<std::size_t>(1, std::size_t(places) * g.m_width));
        g.m_firstEdge.clear();
        g.m_targets.clear();
        g.m_transitions.clear();
        g.m_parent.clear();
        g.m_parentTransition.clear();
        g.m_expanded = 0;
        g.m_firstEdge.push_back(0);
        g.m_tableBits = MIN_TABLE_BITS;
        g.m_table.assign(std::size_t(1) << g.m_tableBits, EMPTY_SLOT);
        walkBudget = 256 * quint64(limit) + (quint64(1) << 24);

        std::uint8_t *row = g.m_rows.next();
        std::memset(row, 0, g.m_rows.rowBytes());
        highest.assign(places, 0);
        for (int p = 0; p < places; ++p) {
            writeCode(row, g.m_width, p, quint64(net.start[p] - g.m_low[p]));
            highest[p] = net.start[p];
        }
        insert(hashRow(row, g.m_rows.rowBytes()), NO_PARENT, 0);
    }

    Step explore()
    {
        for (;;) {
            Step step = Step::Done;
            switch (g.m_width) {
            case 1: step = g.m_coverability ? expandAll<quint8, true>() : expandAll<quint8, false>(); break;
            case 2: step = g.m_coverability ? expandAll<quint16, true>() : expandAll<quint16, false>(); break;
            case 4: step = g.m_coverability ? expandAll<quint32, true>() : expandAll<quint32, false>(); break;
            default: step = g.m_coverability ? expandAll<quint64, true>() : expandAll<quint64, false>(); break;
            }
            if (step != Step::Widen)
                return step;
            widen();
        }
    }

    // Keeps the row that next() holds as a new marking.
    quint32 insert(quint64 hash, quint32 parent, int transition)
    {
        const quint32 index = quint32(g.m_rows.size());
        const quint32 tag = quint32(hash >> 32);
        std::size_t slot = homeSlot(tag, g.m_tableBits);
        const std::size_t mask = (std::size_t(1) << g.m_tableBits) - 1;
        while (g.m_table[slot] != EMPTY_SLOT)
            slot = (slot + 1) & mask;
        g.m_table[slot] = (quint64(tag) << 32) | index;
        g.m_rows.push();
        g.m_parent.push_back(parent);
        g.m_parentTransition.push_back(quint8(transition));
        if (g.m_rows.size() * 4 > g.m_table.size() * 3)
            growTable();
        return index;
    }

    void growTable()
    {
        ++g.m_tableBits;
        rebuildTable();
    }

    // Every slot again from the tags alone, or from the rows when they changed.
    void rebuildTable(bool rowsChanged = false)
    {
        std::vector<quint64> old(std::size_t(1) << g.m_tableBits, EMPTY_SLOT);
        old.swap(g.m_table);
        const std::size_t mask = g.m_table.size() - 1;
        auto place = [&](quint32 tag, quint32 index) {
            std::size_t slot = homeSlot(tag, g.m_tableBits);
            while (g.m_table[slot] != EMPTY_SLOT)
                slot = (slot + 1) & mask;
            g.m_table[slot] = (quint64(tag) << 32) | index;
        };
        if (rowsChanged) {
            for (quint32 m = 0; m < g.m_rows.size(); ++m)
                place(quint32(hashRow(g.m_rows.row(m), g.m_rows.rowBytes()) >> 32), m);
        } else {
            for (const quint64 entry : old)
                if (entry != EMPTY_SLOT)
                    place(quint32(entry >> 32), quint32(entry));
        }
    }

    // Counts twice as wide, for a count that has outgrown its bytes.
    void widen()
    {
        const int from = g.m_width, to = from * 2;
        const quint64 fromOmega = omegaCodeOf(from), toOmega = omegaCodeOf(to);
        TRowStore wider(std::max<std::size_t>(1, std::size_t(places) * to));
        for (quint32 m = 0; m < g.m_rows.size(); ++m) {
            std::uint8_t *row = wider.next();
            std::memset(row, 0, wider.rowBytes());
            for (int p = 0; p < places; ++p) {
                const quint64 code = readCode(g.m_rows.row(m), from, p);
                writeCode(row, to, p, code == fromOmega ? toOmega : code);
            }
            wider.push();
        }
        g.m_rows = std::move(wider);
        g.m_width = to;
        rebuildTable(true);
    }

    // Whether every count of the ancestor is at most the marking's: the marking
    // covers it. Spends from the walk budget.
    template <class C> bool covers(const C *marking, const C *ancestor)
    {
        walkBudget -= std::min<quint64>(walkBudget, quint64(places));
        for (int p = 0; p < places; ++p)
            if (ancestor[p] > marking[p])
                return false;
        return true;
    }

    // Whether the marking about to be kept, found from marking m, covers m or
    // one of the markings on the way to it: then it has more somewhere (it is
    // new), and the firings between can be repeated for ever.
    template <class C> bool coversAncestor(const C *marking, quint32 m)
    {
        for (quint32 a = m; a != NO_PARENT && walkBudget > 0; a = g.m_parent[a])
            if (covers(marking, reinterpret_cast<const C *>(g.m_rows.row(a))))
                return true;
        return false;
    }

    // Karp and Miller's step: every count that has grown since a marking on
    // the way that it covers grows without bound, ω.
    template <class C> void accelerate(C *marking, quint32 m)
    {
        for (bool grew = true; grew;) {
            grew = false;
            for (quint32 a = m; a != NO_PARENT && walkBudget > 0; a = g.m_parent[a]) {
                const C *ancestor = reinterpret_cast<const C *>(g.m_rows.row(a));
                if (!covers(marking, ancestor))
                    continue;
                for (int p = 0; p < places; ++p)
                    if (ancestor[p] < marking[p] && marking[p] != C(omegaCode<C>())) {
                        marking[p] = C(omegaCode<C>());
                        grew = true;
                    }
            }
        }
    }

    // Expands markings breadth first, from the first one not yet expanded.
    // A marking's edges are kept only once all of them are found, so that a
    // step that stops part of the way leaves it unexpanded.
    template <class C, bool Coverability> Step expandAll()
    {
        const TPlaceTransitionNet &net = g.m_net;
        const int transitions = int(net.transitions.size());
        constexpr C omega = C(omegaCode<C>());
        // Place by place: the stored count that lets it give a token, and the
        // highest stored count that can take one more.
        std::vector<C> need(places), room(places);
        for (int p = 0; p < places; ++p) {
            need[p] = C(1 - g.m_low[p]);
            room[p] = C(std::min<quint64>(quint64(omega) - 1, quint64(qint64(INT_MAX) - g.m_low[p])));
        }
        const std::size_t rowBytes = g.m_rows.rowBytes();

        for (; g.m_expanded < g.m_rows.size(); ++g.m_expanded) {
            const quint32 m = g.m_expanded;
            if (m % CHECK_EVERY == 0) {
                if (cancelled())
                    return Step::Cancelled;
                if (g.bytesHeld() > options.memoryLimit)
                    return Step::MemoryLimit;
            }
            const std::size_t firstEdge = g.m_targets.size();
            if (firstEdge >= std::numeric_limits<quint32>::max() - std::size_t(transitions))
                return Step::MemoryLimit;
            const auto rollBack = [&] {
                g.m_targets.truncate(firstEdge);
                g.m_transitions.truncate(firstEdge);
            };
            // Stays put as rows are added: blocks never move.
            const C *from = reinterpret_cast<const C *>(g.m_rows.row(m));
            for (int t = 0; t < transitions; ++t) {
                const std::vector<int> &inputs = net.inputs[t];
                bool enabled = true;
                for (int p : inputs)
                    enabled &= from[p] >= need[p];
                if (!enabled)
                    continue;
                C *to = reinterpret_cast<C *>(g.m_rows.next());
                std::memcpy(to, from, rowBytes);
                for (int p : inputs)
                    if (!Coverability || to[p] != omega)
                        --to[p];
                bool grew = false; // a count above any found before
                for (int p : net.outputs[t]) {
                    if (Coverability && to[p] == omega)
                        continue;
                    if (to[p] >= room[p]) {
                        if (qint64(to[p]) + g.m_low[p] < INT_MAX) {
                            rollBack();
                            return Step::Widen;
                        }
                        // Past 2 147 483 647: unbounded, as a P/T net has it.
                        if (!Coverability) {
                            rollBack();
                            return Step::Unbounded;
                        }
                        to[p] = omega;
                        continue;
                    }
                    ++to[p];
                    grew |= qint64(to[p]) + g.m_low[p] > highest[p];
                }
                if (Coverability)
                    accelerate(to, m);
                const quint64 hash = hashRow(reinterpret_cast<const std::uint8_t *>(to), rowBytes);
                quint32 target = g.lookUp(reinterpret_cast<const std::uint8_t *>(to), hash);
                if (target == NO_PARENT) {
                    if (!Coverability && grew && coversAncestor(to, m))
                        return Step::Unbounded;
                    if (g.m_rows.size() >= limit) {
                        rollBack();
                        return Step::MarkingLimit;
                    }
                    for (int p = 0; p < places; ++p)
                        if (to[p] == omega)
                            highest[p] = OMEGA;
                        else
                            highest[p] = std::max(highest[p], qint64(to[p]) + g.m_low[p]);
                    target = insert(hash, m, t);
                    if (target + 1 >= nextProgress && options.progress) {
                        options.progress(target + 1);
                        nextProgress += PROGRESS_EVERY;
                    }
                }
                g.m_targets.push_back(target);
                g.m_transitions.push_back(quint8(t));
            }
            g.m_firstEdge.push_back(quint32(g.m_targets.size()));
        }
        return Step::Done;
    }

    // ---- The answers ------------------------------------------------------

    void finish(Step step)
    {
        TAnswers &a = g.m_answers;
        a = TAnswers{};
        switch (step) {
        case Step::MarkingLimit: a.end = TExplorationEnd::MarkingLimit; break;
        case Step::MemoryLimit: a.end = TExplorationEnd::MemoryLimit; break;
        case Step::Cancelled: a.end = TExplorationEnd::Cancelled; break;
        default: a.end = TExplorationEnd::Complete; break;
        }
        a.markings = g.markingCount();
        a.edges = g.edgeCount();
        a.bounds.assign(places, std::nullopt);
        if (options.progress)
            options.progress(a.markings);

        const bool someAboveOne = std::ranges::any_of(highest, [](qint64 h) { return h > 1; });
        if (g.m_coverability) {
            a.bounded = false;
            a.safe = false;
            for (int p = 0; p < places; ++p)
                if (a.complete() || highest[p] == OMEGA)
                    a.bounds[p] = highest[p];
            if (a.complete())
                a.deadTransitions = deadTransitions();
            return;
        }
        if (a.complete() && !components())
            a.end = TExplorationEnd::Cancelled; // while finding the components
        if (someAboveOne)
            a.safe = false;
        if (const std::optional<quint32> dead = firstDeadMarking())
            a.shortestToDeadlock = wayFromStart(*dead);
        if (!a.complete())
            return;

        a.bounded = true;
        for (int p = 0; p < places; ++p)
            a.bounds[p] = highest[p];
        a.safe = !someAboveOne;
        quint32 deadlocks = 0;
        for (quint32 m = 0; m < g.markingCount(); ++m)
            deadlocks += g.isDead(m);
        a.deadlocks = deadlocks;
        if (!a.shortestToDeadlock)
            a.shortestToDeadlock = std::vector<int>{};
        a.deadTransitions = deadTransitions();
    }

    // Breadth first, the first dead marking is one nearest the start.
    std::optional<quint32> firstDeadMarking() const
    {
        for (quint32 m = 0; m < g.m_expanded; ++m)
            if (g.isDead(m))
                return m;
        return std::nullopt;
    }

    std::vector<int> wayFromStart(quint32 m) const
    {
        std::vector<int> way;
        for (; g.m_parent[m] != NO_PARENT; m = g.m_parent[m])
            way.push_back(g.m_parentTransition[m]);
        std::ranges::reverse(way);
        return way;
    }

    std::vector<int> deadTransitions() const
    {
        std::vector<bool> fired(g.m_net.transitions.size());
        for (quint64 e = 0; e < g.edgeCount(); ++e)
            fired[g.m_transitions[e]] = true;
        std::vector<int> dead;
        for (int t = 0; t < int(fired.size()); ++t)
            if (!fired[t])
                dead.push_back(t);
        return dead;
    }

    // The strongly connected components (Tarjan's, without recursion): the
    // live transitions are those on edges in every terminal component, and
    // the net is reversible when there is one component. False if cancelled.
    bool components()
    {
        const quint32 n = g.markingCount();
        const int transitions = int(g.m_net.transitions.size());
        constexpr quint32 UNSEEN = 0, DONE = ~quint32(0);
        std::vector<quint32> number(n, UNSEEN), low(n, 0);
        std::vector<quint32> stack; // markings whose component is open
        struct Frame {
            quint32 marking;
            quint32 edge; // the next edge to follow
        };
        std::vector<Frame> calls;
        quint32 counter = 0, componentCount = 0;
        std::vector<bool> live(transitions, true);
        std::vector<bool> inComponent(transitions);
        quint64 steps = 0;

        for (quint32 root = 0; root < n; ++root) {
            if (number[root] != UNSEEN)
                continue;
            number[root] = low[root] = ++counter;
            stack.push_back(root);
            calls.push_back({root, quint32(g.firstEdge(root))});
            while (!calls.empty()) {
                if (++steps % (1u << 16) == 0 && cancelled())
                    return false;
                Frame &f = calls.back();
                const quint32 v = f.marking;
                if (f.edge < g.firstEdge(v + 1)) {
                    const quint32 w = g.m_targets[f.edge++];
                    if (number[w] == UNSEEN) {
                        number[w] = low[w] = ++counter;
                        stack.push_back(w);
                        calls.push_back({w, quint32(g.firstEdge(w))});
                    } else if (number[w] != DONE) {
                        low[v] = std::min(low[v], number[w]);
                    }
                    continue;
                }
                calls.pop_back();
                if (!calls.empty())
                    low[calls.back().marking] = std::min(low[calls.back().marking], low[v]);
                if (low[v] != number[v])
                    continue;
                // v roots a component: its members are on the stack from v up.
                // Every component it leads to is closed already, so it is
                // terminal when no edge leaves it.
                ++componentCount;
                auto members = stack.end();
                do
                    --members;
                while (*members != v);
                for (auto it = members; it != stack.end(); ++it)
                    number[*it] = DONE, low[*it] = componentCount;
                const auto inside = [&](quint64 e) { return low[g.m_targets[e]] == componentCount; };
                bool terminal = true;
                for (auto it = members; it != stack.end() && terminal; ++it)
                    for (quint64 e = g.firstEdge(*it); e < g.firstEdge(*it + 1) && terminal; ++e)
                        terminal = number[g.m_targets[e]] == DONE && inside(e);
                if (terminal) {
                    std::fill(inComponent.begin(), inComponent.end(), false);
                    for (auto it = members; it != stack.end(); ++it)
                        for (quint64 e = g.firstEdge(*it); e < g.firstEdge(*it + 1); ++e)
                            inComponent[g.m_transitions[e]] = true;
                    for (int t = 0; t < transitions; ++t)
                        live[t] = live[t] && inComponent[t];
                }
                stack.erase(members, stack.end());
            }
        }
        std::vector<int> liveTransitions;
        for (int t = 0; t < transitions; ++t)
            if (live[t])
                liveTransitions.push_back(t);
        g.m_answers.liveTransitions = liveTransitions;
        g.m_answers.reversible = componentCount == 1;
        return true;
    }
};

// ---- The graph ------------------------------------------------------------

quint32 TReachabilityGraph::lookUp(const std::uint8_t *row, quint64 hash) const
{
    const quint32 tag = quint32(hash >> 32);
    const std::size_t mask = (std::size_t(1) << m_tableBits) - 1;
    for (std::size_t slot = homeSlot(tag, m_tableBits);; slot = (slot + 1) & mask) {
        const quint64 entry = m_table[slot];
        if (entry == EMPTY_SLOT)
            return NO_PARENT;
        if (quint32(entry >> 32) == tag && std::memcmp(m_rows.row(quint32(entry)), row, m_rows.rowBytes()) == 0)
            return quint32(entry);
    }
}

qint64 TReachabilityGraph::count(quint32 marking, int place) const
{
    const quint64 code = readCode(m_rows.row(marking), m_width, place);
    return code == omegaCodeOf(m_width) ? OMEGA : qint64(code) + m_low[place];
}

std::vector<qint64> TReachabilityGraph::marking(quint32 marking) const
{
    std::vector<qint64> counts(m_net.places.size());
    for (int p = 0; p < int(counts.size()); ++p)
        counts[p] = count(marking, p);
    return counts;
}

quint64 TReachabilityGraph::firstEdge(quint32 marking) const
{
    return m_firstEdge[std::min(marking, m_expanded)];
}

std::vector<TEdge> TReachabilityGraph::edges(quint32 marking) const
{
    std::vector<TEdge> out;
    for (quint64 e = firstEdge(marking); e < firstEdge(marking + 1); ++e)
        out.push_back({m_targets[e], m_transitions[e]});
    return out;
}

std::optional<TEdge> TReachabilityGraph::cameFrom(quint32 marking) const
{
    if (m_parent[marking] == NO_PARENT)
        return std::nullopt;
    return TEdge{m_parent[marking], m_parentTransition[marking]};
}

TIncomingEdges TReachabilityGraph::incomingEdges() const
{
    TIncomingEdges in;
    in.first.assign(std::size_t(markingCount()) + 1, 0);
    for (quint64 e = 0; e < edgeCount(); ++e)
        ++in.first[m_targets[e] + 1];
    for (std::size_t m = 1; m < in.first.size(); ++m)
        in.first[m] += in.first[m - 1];
    in.edges.resize(edgeCount());
    std::vector<quint64> next(in.first.begin(), in.first.end() - 1);
    for (quint32 m = 0; m < m_expanded; ++m)
        for (quint64 e = firstEdge(m); e < firstEdge(m + 1); ++e)
            in.edges[next[m_targets[e]]++] = TEdge{m, m_transitions[e]};
    return in;
}

std::optional<quint32> TReachabilityGraph::find(std::span<const int> counts) const
{
    if (counts.size() != m_net.places.size() || markingCount() == 0)
        return std::nullopt;
    std::vector<std::uint8_t> row(m_rows.rowBytes(), 0);
    for (int p = 0; p < int(counts.size()); ++p) {
        const qint64 code = qint64(counts[p]) - m_low[p];
        if (code < 0 || quint64(code) >= omegaCodeOf(m_width))
            return std::nullopt; // no marking of the graph holds it
        writeCode(row.data(), m_width, p, quint64(code));
    }
    const quint32 found = lookUp(row.data(), hashRow(row.data(), row.size()));
    return found == NO_PARENT ? std::nullopt : std::optional<quint32>(found);
}

std::optional<std::vector<int>> TReachabilityGraph::shortestPath(quint32 from, quint32 to) const
{
    if (from >= markingCount() || to >= markingCount())
        return std::nullopt;
    // The edge each marking was first reached by, breadth first from `from`.
    constexpr quint64 UNREACHED = ~quint64(0);
    std::vector<quint64> reachedBy(markingCount(), UNREACHED);
    std::vector<quint32> sources(markingCount(), NO_PARENT);
    std::deque<quint32> queue{from};
    reachedBy[from] = 0;
    while (!queue.empty() && reachedBy[to] == UNREACHED) {
        const quint32 m = queue.front();
        queue.pop_front();
        for (quint64 e = firstEdge(m); e < firstEdge(m + 1); ++e)
            if (const quint32 w = m_targets[e]; reachedBy[w] == UNREACHED) {
                reachedBy[w] = e;
                sources[w] = m;
                queue.push_back(w);
            }
    }
    if (reachedBy[to] == UNREACHED)
        return std::nullopt;
    std::vector<int> way;
    for (quint32 m = to; m != from; m = sources[m])
        way.push_back(m_transitions[reachedBy[m]]);
    std::ranges::reverse(way);
    return way;
}

std::size_t TReachabilityGraph::bytesHeld() const
{
    return m_rows.bytes() + m_table.capacity() * sizeof(quint64) + m_firstEdge.bytes() + m_targets.bytes()
        + m_transitions.bytes() + m_parent.bytes() + m_parentTransition.bytes();
}

TReachabilityGraph explore(const TPlaceTransitionNet &net, const TExploreOptions &options)
{
    TReachabilityGraph graph;
    graph.m_net = net;
    TExplorer(graph, options).run();
    return graph;
}

TReachabilityGraph explore(const TNet &net, const TExploreOptions &options)
{
    return explore(placeTransitionNet(net), options);
}
