// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The firing rule worked out a second time, straight from what each arrow
// means (which node it leaves, which it enters), so that tests can check the
// window's marks and firings against something that shares none of its code.
#pragma once

#include "lattice.h"
#include "net.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <optional>
#include <vector>

struct TArc {
    NodePos tail, head;
};

// The arc that a code in a cell stands for, or none. Node (I, J) sits at
// cell (2I - 1, 2J - 1), so a cell's neighbours follow from its parity.
inline std::optional<TArc> arcOf(CellPos p, int code)
{
    std::optional<TArc> arc;
    if (p.c % 2 == 1 && p.r % 2 == 0) { // between an upper and a lower node
        const NodePos upper{(p.c + 1) / 2, p.r / 2}, lower{(p.c + 1) / 2, p.r / 2 + 1};
        if (code == 1)
            arc = TArc{upper, lower};
        else if (code == 2)
            arc = TArc{lower, upper};
    } else if (p.c % 2 == 0 && p.r % 2 == 1) { // between a left and a right node
        const NodePos left{p.c / 2, (p.r + 1) / 2}, right{p.c / 2 + 1, (p.r + 1) / 2};
        if (code == 6)
            arc = TArc{right, left};
        else if (code == 7)
            arc = TArc{left, right};
    } else if (p.c % 2 == 0 && p.r % 2 == 0) { // in the middle of four nodes
        const NodePos ul{p.c / 2, p.r / 2}, ur{p.c / 2 + 1, p.r / 2};
        const NodePos ll{p.c / 2, p.r / 2 + 1}, lr{p.c / 2 + 1, p.r / 2 + 1};
        switch (code) {
        case 11: arc = TArc{ul, lr}; break;
        case 12: arc = TArc{ur, ll}; break;
        case 13: arc = TArc{lr, ul}; break;
        case 14: arc = TArc{ll, ur}; break;
        default: break;
        }
    }
    if (arc && (!isNode(arc->tail) || !isNode(arc->head)))
        return std::nullopt; // past the last column or row: joins nothing
    return arc;
}

// The arcs in the eight cells around node n, whichever way they point. Kept
// off the heap: the random-use test asks for them after every event.
struct TArcsAround {
    std::array<TArc, 8> arcs{};
    int count = 0;
    const TArc *begin() const { return arcs.data(); }
    const TArc *end() const { return arcs.data() + count; }
};

template <class Net> TArcsAround arcsAround(const Net &net, NodePos n)
{
    TArcsAround around;
    const CellPos home{2 * n.I - 1, 2 * n.J - 1};
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const CellPos p{home.c + dc, home.r + dr};
            if ((dc == 0 && dr == 0) || p.c < 1 || p.r < 1 || p.c > CELLCOLS || p.r > CELLROWS)
                continue;
            if (const auto arc = arcOf(p, net.code(p)); arc && (arc->tail == n || arc->head == n))
                around.arcs[around.count++] = *arc;
        }
    return around;
}

// Enabled: every place with an arc into t holds a token.
template <class Net> bool referenceEnabled(const Net &net, NodePos t)
{
    for (const TArc &arc : arcsAround(net, t))
        if (arc.head == t && net.state(arc.tail) == TItemState::Place && net.value(arc.tail) < 1)
            return false;
    return true;
}

// What firing t does to each place: arcs out of t minus arcs into t.
template <class Net> std::map<std::pair<int, int>, int> referenceChange(const Net &net, NodePos t)
{
    std::map<std::pair<int, int>, int> change;
    for (const TArc &arc : arcsAround(net, t)) {
        const NodePos other = arc.tail == t ? arc.head : arc.tail;
        if (net.state(other) == TItemState::Place)
            change[{other.I, other.J}] += arc.tail == t ? +1 : -1;
    }
    return change;
}

// A copy of the window's net, to compare before and after.
struct NetSnapshot {
    std::array<TItemState, XCOUNT * YCOUNT> states{};
    std::array<int, XCOUNT * YCOUNT> values{};
    std::array<int, CELLCOLS * CELLROWS> codes{};

    static NetSnapshot of(const TNet &net)
    {
        NetSnapshot s;
        for (const TItem &n : net.Items) {
            s.states[node(n.X, n.Y)] = n.State();
            s.values[node(n.X, n.Y)] = n.Value();
        }
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r)
                if (isArcCell({c, r}))
                    s.codes[cell(c, r)] = net.Arrows(c, r).Tag();
        return s;
    }

    TItemState state(NodePos n) const { return states[node(n.I, n.J)]; }
    int value(NodePos n) const { return values[node(n.I, n.J)]; }
    int code(CellPos p) const { return codes[cell(p.c, p.r)]; }

    // The transitions enabled now, column by column as the window visits them.
    std::vector<NodePos> enabledTransitions() const
    {
        std::vector<NodePos> enabled;
        for (int I = 1; I <= XCOUNT; ++I)
            for (int J = 1; J <= YCOUNT; ++J)
                if (state({I, J}) == TItemState::Transition && referenceEnabled(*this, {I, J}))
                    enabled.push_back({I, J});
        return enabled;
    }

    // The counts after firing t, counts saturating as the window's do.
    NetSnapshot firedAt(NodePos t) const
    {
        NetSnapshot after = *this;
        for (const auto &[place, change] : referenceChange(*this, t)) {
            int &v = after.values[node(place.first, place.second)];
            v = int(std::clamp<long long>(static_cast<long long>(v) + change, INT_MIN, INT_MAX));
        }
        return after;
    }

    static int node(int I, int J) { return (I - 1) * YCOUNT + (J - 1); }
    static int cell(int c, int r) { return (c - 1) * CELLROWS + (r - 1); }
};
