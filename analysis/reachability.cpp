// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reachability.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <deque>

#include <sys/mman.h>

namespace {

constexpr quint64 EMPTY_SLOT = ~quint64(0);
constexpr quint32 NO_PARENT = ~quint32(0);
constexpr int MIN_TABLE_BITS = 10;

// Markings expanded between two looks at the cancel flag and the memory held.
constexpr quint32 CHECK_EVERY = 256;
// Markings found between two progress reports.
constexpr quint32 PROGRESS_EVERY = 1u << 15;

// The last step of a row's hash: every bit of the upper half (which picks the
// slot and tells rows apart) depends on every bit of the sum.
quint64 mixed(quint64 h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

// A random odd number for each place (splitmix64 of its index).
quint64 placeKey(int place)
{
    quint64 z = quint64(place + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) | 1;
}

// Rows of up to 32 bytes, the usual size, copied and compared in two fixed
// pieces that may overlap, which the compiler does in a few instructions
// rather than a call.
template <std::size_t Piece> bool copyInPieces(std::uint8_t *to, const std::uint8_t *from, std::size_t n)
{
    if (n < Piece || n > 2 * Piece)
        return false;
    std::memcpy(to, from, Piece);
    std::memcpy(to + n - Piece, from + n - Piece, Piece);
    return true;
}

void copyRow(void *to, const void *from, std::size_t n)
{
    auto *t = static_cast<std::uint8_t *>(to);
    const auto *f = static_cast<const std::uint8_t *>(from);
    if (!copyInPieces<16>(t, f, n) && !copyInPieces<8>(t, f, n))
        std::memcpy(t, f, n);
}

template <std::size_t Piece> int compareInPieces(const std::uint8_t *a, const std::uint8_t *b, std::size_t n)
{
    if (n < Piece || n > 2 * Piece)
        return -1;
    return std::memcmp(a, b, Piece) == 0 && std::memcmp(a + n - Piece, b + n - Piece, Piece) == 0;
}

bool sameRow(const std::uint8_t *a, const std::uint8_t *b, std::size_t n)
{
    int same = compareInPieces<16>(a, b, n);
    if (same < 0)
        same = compareInPieces<8>(a, b, n);
    return same < 0 ? std::memcmp(a, b, n) == 0 : same == 1;
}

// The slot a tag (a hash's upper half) starts looking from, in a table of 2^bits slots.
std::size_t homeSlot(quint32 tag, int bits)
{
    return std::size_t(quint32(tag * 0x9E3779B9u) >> (32 - bits));
}

// A table of 2^bits empty slots. Every lookup lands on a slot at random, so
// a large table asks the kernel for huge pages: each random slot would
// otherwise cost a walk of the page tables as well.
std::vector<quint64> emptyTable(int bits)
{
    std::vector<quint64> table;
    table.reserve(std::size_t(1) << bits);
#ifdef MADV_HUGEPAGE
    constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
    const auto first = (reinterpret_cast<std::uintptr_t>(table.data()) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(table.data() + table.capacity())) & ~(HUGE_PAGE - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
    table.assign(std::size_t(1) << bits, EMPTY_SLOT);
    return table;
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
        g.m_keys.resize(places);
        for (int p = 0; p < places; ++p)
            g.m_keys[p] = placeKey(p);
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
        g.m_table = emptyTable(g.m_tableBits);
        walkBudget = 256 * quint64(limit) + (quint64(1) << 24);

        std::uint8_t *row = g.m_rows.next();
        std::memset(row, 0, g.m_rows.rowBytes());
        highest.assign(places, 0);
        for (int p = 0; p < places; ++p) {
            writeCode(row, g.m_width, p, quint64(net.start[p] - g.m_low[p]));
            highest[p] = net.start[p];
        }
        insert(g.hashOf(row), NO_PARENT, 0);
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
        std::vector<quint64> old = emptyTable(g.m_tableBits);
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
                place(quint32(g.hashOf(g.m_rows.row(m)) >> 32), m);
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
    // step that stops part of the way leaves it unexpanded. Its successors
    // are made first and their slots of the table fetched ahead, then looked
    // up: the lookups wait for memory together rather than one by one.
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
        const std::size_t rowCounts = rowBytes / sizeof(C) + 1;
        // The successors of one marking: their rows, hashes and transitions,
        // and whether a count grew above any found before.
        std::vector<C> successors(std::size_t(std::max(transitions, 1)) * rowCounts);
        std::vector<quint64> hashes(transitions);
        std::vector<int> fired(transitions);
        std::vector<char> grewAny(transitions);
        // A row's hash is a sum over its places, so a firing changes it by
        // the same amount wherever it fires (short of ω).
        std::vector<quint64> hashChange(transitions, 0);
        for (int t = 0; t < transitions; ++t) {
            for (int p : net.inputs[t])
                hashChange[t] -= g.m_keys[p];
            for (int p : net.outputs[t])
                hashChange[t] += g.m_keys[p];
        }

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
            // Stays put as rows are added: blocks never move.
            const C *from = reinterpret_cast<const C *>(g.m_rows.row(m));
            const quint64 sum = Coverability ? 0 : g.hashSum(g.m_rows.row(m));
            int found = 0;
            for (int t = 0; t < transitions; ++t) {
                const std::vector<int> &inputs = net.inputs[t];
                bool enabled = true;
                for (int p : inputs)
                    enabled &= from[p] >= need[p];
                if (!enabled)
                    continue;
                C *to = successors.data() + std::size_t(found) * rowCounts;
                copyRow(to, from, rowBytes);
                for (int p : inputs)
                    if (!Coverability || to[p] != omega)
                        --to[p];
                bool grew = false;
                for (int p : net.outputs[t]) {
                    if (Coverability && to[p] == omega)
                        continue;
                    if (to[p] >= room[p]) {
                        if (qint64(to[p]) + g.m_low[p] < INT_MAX)
                            return Step::Widen;
                        // Past 2 147 483 647: unbounded, as a P/T net has it.
                        if (!Coverability)
                            return Step::Unbounded;
                        to[p] = omega;
                        continue;
                    }
                    ++to[p];
                    grew |= qint64(to[p]) + g.m_low[p] > highest[p];
                }
                if (Coverability)
                    accelerate(to, m);
                hashes[found]
                    = Coverability ? g.hashOf(reinterpret_cast<const std::uint8_t *>(to)) : mixed(sum + hashChange[t]);
                __builtin_prefetch(&g.m_table[homeSlot(quint32(hashes[found] >> 32), g.m_tableBits)]);
                fired[found] = t;
                grewAny[found] = grew;
                ++found;
            }
            for (int k = 0; k < found; ++k) {
                const C *to = successors.data() + std::size_t(k) * rowCounts;
                quint32 target = g.lookUp(reinterpret_cast<const std::uint8_t *>(to), hashes[k]);
                if (target == NO_PARENT) {
                    if (!Coverability && grewAny[k] && coversAncestor(to, m))
                        return Step::Unbounded;
                    if (g.m_rows.size() >= limit) {
                        g.m_targets.truncate(firstEdge);
                        g.m_transitions.truncate(firstEdge);
                        return Step::MarkingLimit;
                    }
                    for (int p = 0; p < places; ++p)
                        highest[p] = to[p] == omega ? OMEGA : std::max(highest[p], qint64(to[p]) + g.m_low[p]);
                    copyRow(g.m_rows.next(), to, rowBytes);
                    target = insert(hashes[k], m, fired[k]);
                    if (target + 1 >= nextProgress && options.progress) {
                        options.progress(target + 1);
                        nextProgress += PROGRESS_EVERY;
                    }
                }
                g.m_targets.push_back(target);
                g.m_transitions.push_back(quint8(fired[k]));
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
        if (a.complete() && !livenessAndReversibility())
            a.end = TExplorationEnd::Cancelled; // while finding them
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

    // The live transitions and whether the net is reversible, from the
    // components of the graph; the two common cases need none. False if
    // cancelled.
    bool livenessAndReversibility()
    {
        TAnswers &a = g.m_answers;
        if (firstDeadMarking()) {
            // A dead marking is a component of its own that nothing leaves and
            // where nothing fires, and the start cannot be reached from it
            // unless it is the start, and the only marking.
            a.liveTransitions = std::vector<int>{};
            a.reversible = g.markingCount() == 1;
            return true;
        }
        switch (everyMarkingLeadsToTheStart()) {
        case Leads::Cancelled: return false;
        case Leads::Yes: {
            // One component: every transition that fires somewhere can fire
            // again from everywhere.
            std::vector<int> live;
            std::vector<int> dead = deadTransitions();
            for (int t = 0; t < int(g.m_net.transitions.size()); ++t)
                if (!std::ranges::binary_search(dead, t))
                    live.push_back(t);
            a.liveTransitions = live;
            a.reversible = true;
            return true;
        }
        case Leads::NotFound: break;
        }
        return components();
    }

    enum class Leads { Yes, NotFound, Cancelled };

    // Whether the start can be reached from every marking, found by a few
    // passes over the edges in order (one bit a marking, which stays in the
    // cache; the edges are read front to back): a marking reaches the start
    // when one of its edges leads to a marking that does. Each pass goes the
    // other way round; NotFound when a few passes have not shown it.
    Leads everyMarkingLeadsToTheStart()
    {
        const quint32 n = g.markingCount();
        std::vector<quint64> reaches((n + 63) / 64, 0);
        const auto has = [&](quint32 m) { return (reaches[m / 64] >> (m % 64)) & 1; };
        reaches[0] = 1; // the start
        quint32 found = 1;
        const auto pass = [&](quint32 m) {
            if (has(m))
                return;
            for (quint64 e = g.m_firstEdge[m]; e < g.m_firstEdge[m + 1]; ++e)
                if (has(g.m_targets[e])) {
                    reaches[m / 64] |= quint64(1) << (m % 64);
                    ++found;
                    return;
                }
        };
        constexpr int PASSES = 8;
        for (int k = 0; k < PASSES && found < n; ++k) {
            if (cancelled())
                return Leads::Cancelled;
            const quint32 before = found;
            if (k % 2 == 0)
                for (quint32 m = 1; m < n; ++m)
                    pass(m);
            else
                for (quint32 m = n - 1; m > 0; --m)
                    pass(m);
            if (found == before)
                break;
        }
        return found == n ? Leads::Yes : Leads::NotFound;
    }

    // The strongly connected components, by Pearce's form of Tarjan's
    // algorithm (one number a marking) and without recursion: a million
    // markings would overflow the stack. The live transitions are those on
    // edges in every terminal component, and the net is reversible when
    // there is one component. False if cancelled.
    bool components()
    {
        const quint32 n = g.markingCount();
        const int transitions = int(g.m_net.transitions.size());
        // 0 for a marking not yet visited; while its component is open, the
        // least visit number it reaches; once closed, its component's number,
        // counted down from n so that it is above every visit number.
        std::vector<quint32> rindex(n, 0);
        TBlockArray<quint32> open; // markings visited whose component is not closed
        struct Frame {
            quint32 marking;
            quint32 edge; // the next edge to follow
            bool root; // no edge has led below its visit number yet
        };
        TBlockArray<Frame, 12> calls;
        quint32 visits = 1, component = n, components = 0;
        std::vector<bool> live(transitions, true), inComponent(transitions);
        quint64 steps = 0;

        const auto visit = [&](quint32 v) {
            rindex[v] = visits++;
            calls.push_back({v, quint32(g.m_firstEdge[v]), true});
            // What its edges lead to is asked next: fetched together, not
            // one wait at a time.
            for (quint64 e = g.m_firstEdge[v]; e < g.m_firstEdge[v + 1]; ++e)
                __builtin_prefetch(&rindex[g.m_targets[e]]);
        };
        for (quint32 start = 0; start < n; ++start) {
            if (rindex[start] != 0)
                continue;
            visit(start);
            while (!calls.empty()) {
                if (++steps % (1u << 16) == 0 && cancelled())
                    return false;
                Frame &f = calls.back();
                const quint32 v = f.marking;
                if (f.edge < g.m_firstEdge[v + 1]) {
                    const quint32 w = g.m_targets[f.edge];
                    if (rindex[w] == 0) {
                        visit(w); // f is followed again on return
                        continue;
                    }
                    ++f.edge;
                    if (rindex[w] < rindex[v]) {
                        rindex[v] = rindex[w];
                        f.root = false;
                    }
                    continue;
                }
                const bool root = f.root;
                calls.pop_back();
                if (!root) {
                    open.push_back(v);
                } else {
                    // v closes a component: v and the open markings visited
                    // after it. Every component it leads to is closed already,
                    // so it is terminal when no edge leaves it.
                    --component;
                    ++components;
                    std::size_t first = open.size();
                    while (first > 0 && rindex[open[first - 1]] >= rindex[v])
                        --first;
                    rindex[v] = component;
                    for (std::size_t k = first; k < open.size(); ++k)
                        rindex[open[k]] = component;
                    visits -= quint32(open.size() - first) + 1;
                    const auto edgesOf = [&](quint32 u, auto each) {
                        for (quint64 e = g.m_firstEdge[u]; e < g.m_firstEdge[u + 1]; ++e)
                            if (!each(e))
                                return false;
                        return true;
                    };
                    const auto staysInside = [&](quint64 e) { return rindex[g.m_targets[e]] == component; };
                    bool terminal = edgesOf(v, staysInside);
                    for (std::size_t k = first; k < open.size() && terminal; ++k)
                        terminal = edgesOf(open[k], staysInside);
                    if (terminal) {
                        std::fill(inComponent.begin(), inComponent.end(), false);
                        const auto mark = [&](quint64 e) { return inComponent[g.m_transitions[e]] = true; };
                        edgesOf(v, mark);
                        for (std::size_t k = first; k < open.size(); ++k)
                            edgesOf(open[k], mark);
                        for (int t = 0; t < transitions; ++t)
                            live[t] = live[t] && inComponent[t];
                    }
                    open.truncate(first);
                }
                if (!calls.empty()) {
                    Frame &parent = calls.back();
                    ++parent.edge;
                    if (rindex[v] < rindex[parent.marking]) {
                        rindex[parent.marking] = rindex[v];
                        parent.root = false;
                    }
                }
            }
        }
        std::vector<int> liveTransitions;
        for (int t = 0; t < transitions; ++t)
            if (live[t])
                liveTransitions.push_back(t);
        g.m_answers.liveTransitions = liveTransitions;
        g.m_answers.reversible = components == 1;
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
        if (quint32(entry >> 32) == tag && sameRow(m_rows.row(quint32(entry)), row, m_rows.rowBytes()))
            return quint32(entry);
    }
}

quint64 TReachabilityGraph::hashSum(const std::uint8_t *row) const
{
    quint64 sum = 0;
    switch (m_width) {
    case 1:
        for (int p = 0; p < int(m_keys.size()); ++p)
            sum += row[p] * m_keys[p];
        break;
    default:
        for (int p = 0; p < int(m_keys.size()); ++p)
            sum += readCode(row, m_width, p) * m_keys[p];
        break;
    }
    return sum;
}

quint64 TReachabilityGraph::hashOf(const std::uint8_t *row) const
{
    return mixed(hashSum(row));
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
    const quint32 found = lookUp(row.data(), hashOf(row.data()));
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
