// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net as plain data: 200 nodes and the arc cells between them, found by
// lattice position through two 1-based grids. The window draws it and the
// firing rule reads and writes it; nothing else keeps a copy.
#pragma once

#include "lattice.h"

#include <QString>

#include <array>
#include <cassert>

// The text of a count label: blank for no tokens.
QString countText(int value);

// A node of the lattice: where it sits, its kind, its token count with the
// text of its count label, and on a transition the enabled mark.
class TItem {
public:
    int X = 0; // column, 1..XCOUNT
    int Y = 0; // row, 1..YCOUNT

    TItemState State() const { return m_state; }
    int Value() const { return m_value; }
    // The count label's text, rewritten with every write of the count.
    const QString &Lab() const { return m_lab; }
    // Set on a transition that the last marking pass found enabled.
    bool isMarked() const { return m_marked; }

    // Any change of kind empties the node and clears its mark.
    void setState(TItemState state);
    // One step Empty -> Place -> Transition -> Empty.
    TItemState cycleKind();
    void setValue(int value);
    void setMarked(bool marked);

private:
    TItemState m_state = TItemState::Empty;
    int m_value = 0;
    QString m_lab;
    bool m_marked = false;
};

// An arc cell: the code of the arrow it holds, or its class's no-arc code.
class TArcCell {
public:
    TArcCell() = default;
    explicit TArcCell(int code)
        : m_tag(code)
    {
    }

    int Tag() const { return m_tag; }
    // One step to the next direction of the cell's class.
    int cycle() { return m_tag = nextArcCode(m_tag); }

private:
    int m_tag = 0;
};

// Values by 1-based lattice position, column first.
template <class T, int Cols, int Rows> class TGrid {
public:
    T &operator()(int c, int r) { return m_cells[index(c, r)]; }
    const T &operator()(int c, int r) const { return m_cells[index(c, r)]; }

    // Column by column: every row of column 1, then column 2, and so on.
    auto begin() { return m_cells.begin(); }
    auto end() { return m_cells.end(); }
    auto begin() const { return m_cells.begin(); }
    auto end() const { return m_cells.end(); }

private:
    static constexpr int index(int c, int r)
    {
        assert(c >= 1 && c <= Cols && r >= 1 && r <= Rows);
        return (c - 1) * Rows + (r - 1);
    }
    std::array<T, Cols * Rows> m_cells{};
};

using TItems = TGrid<TItem, XCOUNT, YCOUNT>;
// Node positions hold no arc cell; their entries are never read.
using TArrows = TGrid<TArcCell, CELLCOLS, CELLROWS>;

// The whole net: all nodes empty and no arcs until the user draws them.
// Reads as a net for the firing rule (state, value, code).
struct TNet {
    TNet();

    TItems Items;
    TArrows Arrows;

    TItem &node(NodePos n) { return Items(n.I, n.J); }
    const TItem &node(NodePos n) const { return Items(n.I, n.J); }
    TArcCell &cell(CellPos p)
    {
        assert(isArcCell(p));
        return Arrows(p.c, p.r);
    }
    const TArcCell &cell(CellPos p) const
    {
        assert(isArcCell(p));
        return Arrows(p.c, p.r);
    }

    TItemState state(NodePos n) const { return node(n).State(); }
    int value(NodePos n) const { return node(n).Value(); }
    int code(CellPos p) const { return cell(p).Tag(); }
};

// The same kinds, counts and arrows everywhere. Run mode's outlines are no
// part of a net: they follow from the rest.
bool sameNet(const TNet &a, const TNet &b);
