// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net.h"

// Keeps the parts of a net in step as it is built and edited: the label text follows the count,
// and a change of kind clears both count and mark. Two nets are compared by what the user draws,
// not by marks.
QString countText(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

void TItem::setState(TItemState state)
{
    // Goes through setValue so that the label text is cleared with the count.
    setValue(0);
    m_state = state;
    m_marked = false;
}

TItemState TItem::cycleKind()
{
    setState(nextKind(m_state));
    return m_state;
}

void TItem::setValue(int value)
{
    m_value = value;
    m_lab = countText(value);
}

void TItem::setMarked(bool marked)
{
    assert(!marked || m_state == TItemState::Transition); // only transitions carry a mark
    m_marked = marked;
}

TNet::TNet()
{
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J) {
            Items(I, J).X = I;
            Items(I, J).Y = J;
        }
    // The default code 0 suits vertical cells only. A horizontal cell must start at 5, or its
    // first click would give 1, an arrow down.
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}))
                Arrows(c, r) = TArcCell(noArcCode(cellClass({c, r})));
}

bool sameNet(const TNet &a, const TNet &b)
{
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J)
            if (a.state({I, J}) != b.state({I, J}) || a.value({I, J}) != b.value({I, J}))
                return false;
    // Node positions are skipped because code() asserts an arc cell.
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}) && a.code({c, r}) != b.code({c, r}))
                return false;
    return true;
}
