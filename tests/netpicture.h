// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Nets for tests, written as short text pictures of the lattice's upper-left
// corner. Every character is one cell position, column by column, row by row:
//
//   node positions   .  empty      T  transition     o  place without tokens
//                    1..9  place with that many tokens
//   vertical cells   v  down       ^  up
//   horizontal cells <  left       >  right
//   diagonal cells   the keys around S on a keyboard point the way:
//                    q  up-left    e  up-right       z  down-left   c  down-right
//
// A space is a cell without an arc (or an empty node); whatever the picture
// leaves out is empty too. So "1>T>o" is a place with one token feeding a
// transition that feeds an empty place.
#pragma once

#include "lattice.h"
#include "net.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TextNet {
public:
    TextNet()
    {
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r)
                if (isArcCell({c, r}))
                    m_codes[index(c, r)] = noArcCode(cellClass({c, r}));
    }
    TextNet(std::initializer_list<std::string_view> picture)
        : TextNet()
    {
        readLines(picture);
    }
    explicit TextNet(const std::vector<std::string> &picture)
        : TextNet()
    {
        readLines(picture);
    }

    TItemState state(NodePos n) const { return m_states[index(cellOf(n))]; }
    int value(NodePos n) const { return m_values[index(cellOf(n))]; }
    int code(CellPos p) const { return m_codes[index(p)]; }

    void setState(NodePos n, TItemState state) { m_states[index(cellOf(n))] = state; }
    void setValue(NodePos n, int value) { m_values[index(cellOf(n))] = value; }
    void setCode(CellPos p, int code) { m_codes[index(p)] = code; }

private:
    static int index(CellPos p) { return index(p.c, p.r); }
    static int index(int c, int r) { return (c - 1) * CELLROWS + (r - 1); }

    template <class Lines> void readLines(const Lines &lines)
    {
        int r = 1;
        for (std::string_view line : lines) {
            for (int c = 1; c <= int(line.size()); ++c)
                read(line[c - 1], c, r);
            ++r;
        }
    }

    void read(char ch, int c, int r)
    {
        const int i = index(c, r);
        if (!isArcCell({c, r})) {
            if (ch == 'T')
                m_states[i] = TItemState::Transition;
            else if (ch == 'o' || (ch >= '1' && ch <= '9')) {
                m_states[i] = TItemState::Place;
                m_values[i] = ch == 'o' ? 0 : ch - '0';
            } else if (ch != '.' && ch != ' ')
                throw std::invalid_argument(std::string("not a node: ") + ch);
            return;
        }
        const std::string_view arrows = [&] {
            switch (cellClass({c, r})) {
            case TCellClass::Vertical: return std::string_view(" v^");
            case TCellClass::Horizontal: return std::string_view(" <>");
            case TCellClass::Diagonal: return std::string_view(" czqe");
            }
            return std::string_view();
        }();
        const auto k = arrows.find(ch);
        if (k == std::string_view::npos)
            throw std::invalid_argument(std::string("not an arrow for this cell: ") + ch);
        m_codes[i] = noArcCode(cellClass({c, r})) + int(k);
    }

    std::array<TItemState, CELLCOLS * CELLROWS> m_states{};
    std::array<int, CELLCOLS * CELLROWS> m_values{};
    std::array<int, CELLCOLS * CELLROWS> m_codes{};
};

// The net a picture shows, as plain data.
inline TNet netOf(const TextNet &picture)
{
    TNet net;
    for (TItem &n : net.Items) {
        n.setState(picture.state({n.X, n.Y}));
        n.setValue(picture.value({n.X, n.Y}));
    }
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}))
                net.cell({c, r}) = TArcCell(picture.code({c, r}));
    return net;
}
