// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netgeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// A square of booleans, read out as runs of set pixels, row by row.
class TPixelMask {
public:
    explicit TPixelMask(int size)
        : m_size(size)
        , m_set(size * size)
    {
    }
    void set(int x, int y)
    {
        if (x >= 0 && x < m_size && y >= 0 && y < m_size)
            m_set[y * m_size + x] = true;
    }
    void fill(const QRect &r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                set(x, y);
    }
    QList<QRect> runs(int scale) const
    {
        QList<QRect> rows;
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size;) {
                if (!m_set[y * m_size + x]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < m_size && m_set[y * m_size + x])
                    ++x;
                rows << QRect(start * scale, y * scale, (x - start) * scale, scale);
            }
        return rows;
    }

private:
    int m_size;
    std::vector<bool> m_set;
};

// A circle inscribed in a square of the given side, drawn with lines of the
// given width: where the outline runs flatter than 45 degrees it is `width`
// pixels tall, elsewhere `width` pixels wide. Worked out for one eighth and
// mirrored, so all four sides come out the same.
TPixelMask circle(int side, int width)
{
    TPixelMask mask(side);
    const double centre = side / 2.0, radius = (side - width) / 2.0;
    const double flatPart = radius / std::sqrt(2.0);
    for (int i = 0; i < side; ++i) {
        const double u = i + 0.5 - centre;
        if (std::abs(u) > flatPart + 0.5)
            continue;
        const double v = std::sqrt(std::max(0.0, radius * radius - u * u));
        const int outer = roundHalfUp(centre - v - width / 2.0);
        for (int k = outer; k < outer + width; ++k) {
            const int far = side - 1 - k;
            mask.set(i, k); // top
            mask.set(i, far); // bottom
            mask.set(k, i); // left
            mask.set(far, i); // right
        }
    }
    return mask;
}

// The strokes of one arrow on a glyph square of the given side, each
// `width` pixels across, glyph pixel p covering [p * side / 20, (p + 1) * side / 20).
TPixelMask arrow(const QList<TStroke> &strokes, int side, int width)
{
    TPixelMask mask(side);
    const double k = side / 20.0;
    const auto edge = [&](int p) { return roundHalfUp(p * k); };
    // A run of `width` pixels about a line, kept inside the square: an even
    // width cannot sit exactly on a pixel centre, and would lose a pixel at one edge.
    const auto start = [&](double centre) { return std::clamp(roundHalfUp(centre - width / 2.0), 0, side - width); };
    const auto across = [&](int p) { return start((p + 0.5) * k); };
    for (const TStroke &s : strokes) {
        const int top = edge(std::min(s.y0, s.y1)), bottom = edge(std::max(s.y0, s.y1) + 1);
        const int left = edge(std::min(s.x0, s.x1)), right = edge(std::max(s.x0, s.x1) + 1);
        if (s.x0 == s.x1) {
            mask.fill(QRect(across(s.x0), top, width, bottom - top));
        } else if (s.y0 == s.y1) {
            mask.fill(QRect(left, across(s.y0), right - left, width));
        } else {
            // 45 degrees: one run per row, following the line through the end pixels' centres.
            const int slope = sign(s.x1 - s.x0) * sign(s.y1 - s.y0);
            const double x0 = (s.x0 + 0.5) * k, y0 = (s.y0 + 0.5) * k;
            for (int y = top; y < bottom; ++y) {
                const double x = x0 + slope * (y + 0.5 - y0);
                mask.fill(QRect(start(x), y, width, 1));
            }
        }
    }
    return mask;
}

} // namespace

QList<TStroke> glyphStrokes(int code)
{
    switch (code) {
    case ArcCode::Down: return {{10, 0, 10, 19}, {5, 14, 9, 18}, {15, 14, 11, 18}};
    case ArcCode::Up: return {{9, 0, 9, 19}, {4, 5, 8, 1}, {14, 5, 10, 1}};
    case ArcCode::Left: return {{0, 10, 19, 10}, {5, 5, 1, 9}, {5, 15, 1, 11}};
    case ArcCode::Right: return {{0, 10, 19, 10}, {14, 5, 18, 9}, {14, 15, 18, 11}};
    case ArcCode::DownRight: return {{0, 0, 19, 19}, {19, 11, 19, 19}, {11, 19, 19, 19}};
    case ArcCode::UpLeft: return {{0, 0, 19, 19}, {0, 0, 8, 0}, {0, 0, 0, 8}};
    case ArcCode::DownLeft: return {{19, 0, 0, 19}, {0, 11, 0, 19}, {0, 19, 8, 19}};
    case ArcCode::UpRight: return {{19, 0, 0, 19}, {11, 0, 19, 0}, {19, 0, 19, 8}};
    default: return {};
    }
}

TNetGeometry::TNetGeometry(double ratio)
    : m_ratio(ratio)
    , m_unit(std::abs(ratio - std::round(ratio)) < 1e-6 ? int(std::round(ratio)) : 0)
    , m_lineWidth(std::max(1, roundHalfUp(ratio)))
    // A node fits the narrowest share of the lattice that rounding leaves a cell.
    , m_nodeSize(m_unit ? XSIZE * m_unit : int(std::floor(XSIZE * ratio + 1e-6)))
{
}

int TNetGeometry::pos(int logical) const
{
    return roundHalfUp(logical * m_ratio);
}

QRect TNetGeometry::nodeRect(NodePos n) const
{
    const CellPos at = cellOf(n);
    return QRect(pos(cellLeft(at.c)), pos(cellTop(at.r)), m_nodeSize, m_nodeSize);
}

QRect TNetGeometry::cellRect(CellPos p) const
{
    const int left = pos(cellLeft(p.c)), top = pos(cellTop(p.r));
    return QRect(left, top, pos(cellLeft(p.c) + XSIZE) - left, pos(cellTop(p.r) + YSIZE) - top);
}

QList<QRect> TNetGeometry::cursorRing(CellPos p, QSize deviceArea) const
{
    const int w = ringWidth(), gap = ringGap();
    const QRect outer
        = (isArcCell(p) ? cellRect(p).adjusted(gap, gap, -gap, -gap)
                        : nodeRect({(p.c + 1) / 2, (p.r + 1) / 2}).adjusted(-gap - w, -gap - w, gap + w, gap + w))
        & QRect(QPoint(0, 0), deviceArea);
    return {QRect(outer.left(), outer.top(), outer.width(), w),
        QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w),
        QRect(outer.left(), outer.top() + w, w, outer.height() - 2 * w),
        QRect(outer.right() - w + 1, outer.top() + w, w, outer.height() - 2 * w)};
}

QRect TNetGeometry::rowLine(int k) const
{
    return QRect(pos(XSTART), pos(VERT_BARS[k - 1]), pos(XSTART + GRID_LINE_LENGTH) - pos(XSTART), m_lineWidth);
}

QRect TNetGeometry::columnLine(int k) const
{
    return QRect(pos(HORIZ_BARS[k - 1]), pos(YSTART), m_lineWidth, pos(YSTART + GRID_LINE_LENGTH) - pos(YSTART));
}

QRect TNetGeometry::labelRect(NodePos n, QSize text) const
{
    const CellPos at = cellOf(n);
    return QRect(pos(cellLeft(at.c) + COUNT_INSET), pos(cellTop(at.r) + COUNT_INSET),
        roundHalfUp(text.width() * m_ratio), roundHalfUp(text.height() * m_ratio));
}

QRect TNetGeometry::deviceCover(const QRect &logical) const
{
    return QRect(QPoint(pos(logical.left()) - 1, pos(logical.top()) - 1),
        QPoint(pos(logical.right() + 1) + 1, pos(logical.bottom() + 1) + 1));
}

QRect TNetGeometry::logicalCover(const QRect &device) const
{
    return QRect(QPoint(int(std::floor(device.left() / m_ratio)), int(std::floor(device.top() / m_ratio))),
        QPoint(
            int(std::ceil((device.right() + 1) / m_ratio)) - 1, int(std::ceil((device.bottom() + 1) / m_ratio)) - 1));
}

QList<QRect> TNetGeometry::circleOutline() const
{
    return m_unit ? circle(XSIZE, 1).runs(m_unit) : circle(m_nodeSize, m_lineWidth).runs(1);
}

QList<QRect> TNetGeometry::glyph(int code) const
{
    return m_unit ? arrow(glyphStrokes(code), XSIZE, 1).runs(m_unit)
                  : arrow(glyphStrokes(code), m_nodeSize, m_lineWidth).runs(1);
}

namespace {

// The lattice share (cell column or row, 1-based) holding device coordinate d;
// 0 in the margin before the first.
int shareAt(const TNetGeometry &g, int d, int start, int size)
{
    if (d < g.pos(start))
        return 0;
    int t = int((d / g.ratio() - start) / size) + 1;
    while (t > 1 && g.pos(start + (t - 1) * size) > d)
        --t;
    while (g.pos(start + t * size) <= d)
        ++t;
    return t;
}

} // namespace

THit whatIsAt(const TNet &net, const TNetGeometry &geometry, QSize deviceArea, QPoint pixel, const TTextSize &textSize)
{
    if (!QRect(QPoint(0, 0), deviceArea).contains(pixel))
        return {};
    const int c = shareAt(geometry, pixel.x(), XSTART, XSIZE), r = shareAt(geometry, pixel.y(), YSTART, YSIZE);
    if (c < 1 || r < 1 || c > NODECELLCOLS || r > NODECELLROWS)
        return {};
    if (isArcCell({c, r}))
        return {THit::Cell, {}, {c, r}};
    // A node's share: a count label may lie over it, its own or one reaching
    // across from a node further left in the row.
    const NodePos here{(c + 1) / 2, (r + 1) / 2};
    for (int I = here.I; I >= 1; --I) {
        const TItem &node = net.Items(I, here.J);
        if (!node.Lab().isEmpty() && geometry.labelRect({I, here.J}, textSize(node.Lab())).contains(pixel))
            return {THit::Label, {I, here.J}, {}};
    }
    if (geometry.nodeRect(here).contains(pixel))
        return {THit::Node, here, {}};
    return {};
}
