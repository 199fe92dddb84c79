// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The lattice a net is drawn on: sizes, node kinds, arc codes and the table
// that ties a node to its eight neighbours. Pure and constexpr, so the rules
// can be checked without a window.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

inline constexpr int XCOUNT = 20; // node columns
inline constexpr int YCOUNT = 10; // node rows
inline constexpr int XSTART = 5; // left margin of the lattice in the net area
inline constexpr int YSTART = 5; // top margin of the lattice in the net area
inline constexpr int XSIZE = 20; // width of one cell
inline constexpr int YSIZE = 20; // height of one cell

// Nodes sit at odd cell positions; arc cells fill every other position and
// reach one node step past the last column and row.
inline constexpr int CELLCOLS = 2 * XCOUNT + 1;
inline constexpr int CELLROWS = 2 * YCOUNT + 1;
// The positions that touch a node: every node and the arc cells around it.
// The last cell column and row beyond them touch none.
inline constexpr int NODECELLCOLS = 2 * XCOUNT;
inline constexpr int NODECELLROWS = 2 * YCOUNT;

enum class TItemState : std::uint8_t { Empty = 0, Transition = 1, Place = 2 };

struct NodePos {
    int I; // column, 1..XCOUNT
    int J; // row, 1..YCOUNT
    friend constexpr bool operator==(NodePos, NodePos) = default;
};

struct CellPos {
    int c; // cell column, 1..CELLCOLS
    int r; // cell row, 1..CELLROWS
    friend constexpr bool operator==(CellPos, CellPos) = default;
};

constexpr bool isNode(NodePos n)
{
    return n.I >= 1 && n.I <= XCOUNT && n.J >= 1 && n.J <= YCOUNT;
}

constexpr CellPos cellOf(NodePos n)
{
    return {2 * n.I - 1, 2 * n.J - 1};
}

constexpr bool isArcCell(CellPos p)
{
    return p.c >= 1 && p.c <= CELLCOLS && p.r >= 1 && p.r <= CELLROWS && (p.c % 2 == 0 || p.r % 2 == 0);
}

// Top-left corner of a cell position inside the net area, in pixels.
constexpr int cellLeft(int c)
{
    return (c - 1) * XSIZE + XSTART;
}
constexpr int cellTop(int r)
{
    return (r - 1) * YSIZE + YSTART;
}

// The centre of node column I and of node row J inside the net area, in
// pixels: where the grid lines cross, and where a net file puts the node.
constexpr int nodeCentreX(int I)
{
    return cellLeft(cellOf({I, 1}).c) + XSIZE / 2;
}
constexpr int nodeCentreY(int J)
{
    return cellTop(cellOf({1, J}).r) + YSIZE / 2;
}

// The last node column and row whose nodes lie within cell columns 1..p.c
// and rows 1..p.r.
constexpr NodePos lastNodeWithin(CellPos p)
{
    return {(p.c + 1) / 2, (p.r + 1) / 2};
}

// ---- Arc codes -------------------------------------------------------------

enum class TCellClass { Vertical, Horizontal, Diagonal };

// A vertical cell joins a node to the one below it, a horizontal cell a node
// to the one on its right, a diagonal cell both diagonals of a 2 x 2 block.
constexpr TCellClass cellClass(CellPos p)
{
    if (p.c % 2 == 1)
        return TCellClass::Vertical;
    return p.r % 2 == 1 ? TCellClass::Horizontal : TCellClass::Diagonal;
}

namespace ArcCode {
inline constexpr int None = 0, Down = 1, Up = 2;
inline constexpr int NoneH = 5, Left = 6, Right = 7;
inline constexpr int NoneD = 10, DownRight = 11, DownLeft = 12, UpLeft = 13, UpRight = 14;
} // namespace ArcCode

constexpr int noArcCode(TCellClass k)
{
    switch (k) {
    case TCellClass::Vertical: return ArcCode::None;
    case TCellClass::Horizontal: return ArcCode::NoneH;
    case TCellClass::Diagonal: return ArcCode::NoneD;
    }
    return ArcCode::None;
}

constexpr bool isNoArc(int code)
{
    return code == ArcCode::None || code == ArcCode::NoneH || code == ArcCode::NoneD;
}

// One click turns an arrow to the next direction of its cell's class and
// back to no arrow: 0-1-2, 5-6-7, 10-11-12-13-14.
constexpr int nextArcCode(int code)
{
    ++code;
    switch (code) {
    case 3: return ArcCode::None;
    case 8: return ArcCode::NoneH;
    case 15: return ArcCode::NoneD;
    default: return code;
    }
}

// ---- Node kinds and token counts ------------------------------------------

constexpr TItemState nextKind(TItemState s)
{
    switch (s) {
    case TItemState::Empty: return TItemState::Place;
    case TItemState::Place: return TItemState::Transition;
    case TItemState::Transition: return TItemState::Empty;
    }
    return TItemState::Empty;
}

// Counts stop at the ends of the 32-bit range rather than wrap around.
constexpr int addTokens(int value, int delta)
{
    const long long sum = static_cast<long long>(value) + delta;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// A hand edit never takes a count below zero.
constexpr int takenByHand(int value)
{
    return value > 0 ? value - 1 : value;
}

// ---- Neighbour table -------------------------------------------------------

// One direction from a node. The arc cell lies half a step that way. The input
// code is the arrow from the neighbour to the node, the output code the arrow
// from the node to the neighbour.
struct TDirection {
    int dI, dJ;
    int inCode, outCode;
};

// Always visited in this order.
inline constexpr std::array<TDirection, 8> DIRECTIONS{{
    {-1, -1, ArcCode::DownRight, ArcCode::UpLeft}, // up-left
    {0, -1, ArcCode::Down, ArcCode::Up}, // up
    {-1, 0, ArcCode::Right, ArcCode::Left}, // left
    {-1, 1, ArcCode::UpRight, ArcCode::DownLeft}, // down-left
    {0, 1, ArcCode::Up, ArcCode::Down}, // down
    {1, 1, ArcCode::UpLeft, ArcCode::DownRight}, // down-right
    {1, 0, ArcCode::Left, ArcCode::Right}, // right
    {1, -1, ArcCode::DownLeft, ArcCode::UpRight}, // up-right
}};

struct TNeighbour {
    int row; // 1..8, the row of the table
    NodePos node;
    CellPos cell;
    int inCode, outCode;
};

// The neighbours of a node that lie on the lattice, in table order.
class TNeighbours {
public:
    constexpr TNeighbours() = default;
    constexpr explicit TNeighbours(NodePos n)
    {
        for (int k = 0; k < int(DIRECTIONS.size()); ++k) {
            const TDirection &d = DIRECTIONS[k];
            const NodePos m{n.I + d.dI, n.J + d.dJ};
            if (!isNode(m))
                continue;
            const CellPos home = cellOf(n);
            m_rows[m_count++] = {k + 1, m, {home.c + d.dI, home.r + d.dJ}, d.inCode, d.outCode};
        }
    }
    constexpr const TNeighbour *begin() const { return m_rows.data(); }
    constexpr const TNeighbour *end() const { return m_rows.data() + m_count; }
    constexpr int size() const { return m_count; }

private:
    std::array<TNeighbour, 8> m_rows{};
    int m_count = 0;
};

// Worked out once for the whole lattice: every marking pass asks for the
// neighbours of each transition, and a lookup is cheaper than the edge tests.
inline constexpr auto NEIGHBOUR_TABLE = [] {
    std::array<TNeighbours, XCOUNT * YCOUNT> table{};
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J)
            table[(I - 1) * YCOUNT + (J - 1)] = TNeighbours({I, J});
    return table;
}();

constexpr const TNeighbours &neighbours(NodePos n)
{
    return NEIGHBOUR_TABLE[(n.I - 1) * YCOUNT + (n.J - 1)];
}

// ---- Firing rule over any net ----------------------------------------------
// A net here is anything with state(NodePos), value(NodePos) and code(CellPos).

// Enabled when every input place holds at least one token. Only arcs between
// the transition and a neighbouring place count, and only with the code that
// points the right way through that very cell.
template <class Net> constexpr bool transitionEnabled(const Net &net, NodePos t)
{
    for (const TNeighbour &n : neighbours(t))
        if (net.state(n.node) == TItemState::Place && net.code(n.cell) == n.inCode && net.value(n.node) < 1)
            return false;
    return true;
}

// Takes one token from each input place, then gives one to each output place,
// through modify(place, delta).
template <class Net, class Modify> constexpr void fireTransition(const Net &net, NodePos t, Modify modify)
{
    for (const TNeighbour &n : neighbours(t))
        if (net.state(n.node) == TItemState::Place && net.code(n.cell) == n.inCode)
            modify(n.node, -1);
    for (const TNeighbour &n : neighbours(t))
        if (net.state(n.node) == TItemState::Place && net.code(n.cell) == n.outCode)
            modify(n.node, +1);
}
