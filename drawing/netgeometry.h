// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the net lies in the pixels of a screen of any density, the outlines
// and arrow strokes drawn there, and what a click at a pixel reaches. Pure
// arithmetic on the net and a device pixel ratio: no window needed.
#pragma once

#include "net.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <array>
#include <functional>

// The grid lines run through the centres of the node rows (VERT_BARS, one
// above the other) and of the node columns (HORIZ_BARS, side by side), from
// the lattice's margin past the edge of the net area. Each entry is the
// line's top or left in logical pixels of the net area.
inline constexpr int GRID_LINE_LENGTH = 1000;
inline constexpr auto VERT_BARS = [] {
    std::array<int, YCOUNT> tops{};
    for (int k = 1; k <= YCOUNT; ++k)
        tops[k - 1] = nodeCentreY(k);
    return tops;
}();
inline constexpr auto HORIZ_BARS = [] {
    std::array<int, XCOUNT> lefts{};
    for (int k = 1; k <= XCOUNT; ++k)
        lefts[k - 1] = nodeCentreX(k);
    return lefts;
}();

// A count label sits this far right of and below its node's corner.
inline constexpr int COUNT_INSET = 5;

// How many cell columns (rows) of the lattice a net area of this logical width
// (height) shows, the last one perhaps only in part: those a click can reach.
// However large the area, never past the positions that touch a node.
constexpr int reachableColumns(int width)
{
    return std::clamp((width - 1 - XSTART) / XSIZE + 1, 1, NODECELLCOLS);
}
constexpr int reachableRows(int height)
{
    return std::clamp((height - 1 - YSTART) / YSIZE + 1, 1, NODECELLROWS);
}

// One arrow stroke: a straight horizontal, vertical or 45-degree run of glyph
// pixels from one end to the other, both included, on the 20 x 20 glyph.
struct TStroke {
    int x0, y0, x1, y1;
};
// The strokes of the arrow that an arc code shows; empty for no arc.
QList<TStroke> glyphStrokes(int code);

// The lattice in device pixels at one device pixel ratio. Every lattice
// position is rounded by one rule, every line is one width, and every node is
// one size, so the net looks even at 125 % as at 100 %. At an integer ratio n
// everything is the ratio-1 picture with each pixel n x n.
class TNetGeometry {
public:
    explicit TNetGeometry(double ratio = 1);

    double ratio() const { return m_ratio; }
    // n when the ratio is the integer n, else 0.
    int unit() const { return m_unit; }
    // A logical lattice position in device pixels: the one rounding rule.
    int pos(int logical) const;
    // Grid lines, node outlines and arrow strokes: round(ratio), at least one.
    int lineWidth() const { return m_lineWidth; }
    // Nodes and arrow glyphs are squares of this side.
    int nodeSize() const { return m_nodeSize; }
    // The keyboard cursor's ring, twice a line, so it stands out from outlines.
    int ringWidth() const { return 2 * m_lineWidth; }
    // A line's width of ground between the ring and every node, so that an
    // outline, blue or black, keeps its colour beside the ring.
    int ringGap() const { return m_lineWidth; }

    QRect nodeRect(NodePos n) const;
    // The position's share of the lattice; a glyph or a node fills the
    // top-left nodeSize() square of it.
    QRect cellRect(CellPos p) const;
    // The keyboard cursor's ring at a position, as four bands: round a node,
    // the gap outside its square; in an arc cell, whose sides or corners meet
    // nodes, the gap in from its share. It stays inside a net area of this
    // device size. Where the area's edge cuts a node (the last node row shows
    // in part), no ring can go round the node: it closes along the edge,
    // across the node.
    QList<QRect> cursorRing(CellPos p, QSize deviceArea) const;
    // VERT_BARS entry k (1..YCOUNT) and HORIZ_BARS entry k (1..XCOUNT).
    QRect rowLine(int k) const;
    QRect columnLine(int k) const;
    // A count label of the given logical text size.
    QRect labelRect(NodePos n, QSize text) const;
    // The device pixels a logical rectangle touches, and one more all round.
    QRect deviceCover(const QRect &logical) const;
    // The logical pixels that a device rectangle touches.
    QRect logicalCover(const QRect &device) const;

    // A place's circle outline, as rows of pixels in its node's square.
    QList<QRect> circleOutline() const;
    // The arrow of a code drawn at device resolution, in its glyph square.
    QList<QRect> glyph(int code) const;

private:
    double m_ratio;
    int m_unit;
    int m_lineWidth;
    int m_nodeSize;
};

// What a click at a device pixel of the net area reaches, front to back: an
// arc cell position (with or without an arrow), else the text of a count
// label (which does nothing with it), else a node, else nothing.
struct THit {
    enum Kind { Nothing, Cell, Label, Node };
    Kind kind = Nothing;
    NodePos node{}; // the node, or the label's node
    CellPos cell{};
    friend bool operator==(const THit &, const THit &) = default;
};

// textSize gives a count label's logical size for its text.
using TTextSize = std::function<QSize(const QString &)>;
THit whatIsAt(const TNet &net, const TNetGeometry &geometry, QSize deviceArea, QPoint pixel, const TTextSize &textSize);
