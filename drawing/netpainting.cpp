// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netpainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The net area keeps its colours whatever the desktop's colour scheme.
const QColor Ground = Qt::white;
const QColor Ink = Qt::black;
const QColor Marked = Qt::blue;
const QColor GridGrey(128, 128, 128);
// The keyboard cursor: none of the net's own colours, and dark enough to
// stand out on white (contrast 4.3 : 1).
const QColor CursorColour(204, 85, 0);

// A place's outline and the arrows' strokes in device pixels, worked out once
// for each ratio painted at rather than for every node and cell.
struct TShapes {
    double ratio = 0;
    QList<QRect> circle;
    std::array<QList<QRect>, ArcCode::UpRight + 1> glyphs;
};

const TShapes &shapesAt(const TNetGeometry &g)
{
    thread_local TShapes shapes;
    if (shapes.ratio != g.ratio()) {
        shapes.ratio = g.ratio();
        shapes.circle = g.circleOutline();
        for (int code = 0; code < int(shapes.glyphs.size()); ++code)
            shapes.glyphs[code] = g.glyph(code);
    }
    return shapes;
}

// Devices that keep shapes and text as such (SVG, PDF, a recorded QPicture,
// printers) rather than pixels.
bool keepsShapes(QPainter &painter)
{
    switch (painter.paintEngine()->type()) {
    case QPaintEngine::SVG:
    case QPaintEngine::Pdf:
    case QPaintEngine::Picture:
    case QPaintEngine::MacPrinter: return true;
    default: return false;
    }
}

// How each mark of the net reaches the device. Every mark is given as the
// device rectangle the lattice geometry puts it in. On pixels it is made of
// whole pixels there: the geometry's own runs, or a glyph's picture. On a
// vector device, where the geometry is that of ratio 1 (logical pixels), it is
// the shape it stands for, stroked a line's width wide along the inside of its
// rectangle, so that a renderer at the net area's size covers the same pixels.
class TMarks {
public:
    TMarks(QPainter &painter, const TGlyphPictures *pictures)
        : m_painter(painter)
        , m_vector(keepsShapes(painter))
        // The ratio of whatever is painted on: the screen, or a bitmap of another ratio.
        , m_geometry(m_vector ? 1.0 : painter.deviceTransform().m11())
        , m_pictures(pictures)
        , m_logical(painter.worldTransform())
    {
        painter.scale(1 / m_geometry.ratio(), 1 / m_geometry.ratio());
        m_devicePixels = painter.worldTransform();
    }
    ~TMarks() { m_painter.setWorldTransform(m_logical); }
    TMarks(const TMarks &) = delete;
    TMarks &operator=(const TMarks &) = delete;

    const TNetGeometry &geometry() const { return m_geometry; }

    void fill(const QRect &r, const QColor &colour)
    {
        if (!r.isEmpty())
            m_painter.fillRect(r, colour);
    }

    // A grid line across its band.
    void line(const QRect &band, const QColor &colour)
    {
        if (band.isEmpty())
            return;
        if (!m_vector)
            return fill(band, colour);
        const bool across = band.width() >= band.height();
        const double w = across ? band.height() : band.width();
        m_painter.setPen(QPen(colour, w, Qt::SolidLine, Qt::FlatCap));
        const QRectF r(band);
        m_painter.drawLine(across ? QLineF(r.left(), r.center().y(), r.right(), r.center().y())
                                  : QLineF(r.center().x(), r.top(), r.center().x(), r.bottom()));
    }

    // A place's outline, the circle inscribed in its node's square.
    void circle(const QRect &box, const QColor &colour)
    {
        if (!m_vector) {
            for (const QRect &run : shapesAt(m_geometry).circle)
                m_painter.fillRect(run.translated(box.topLeft()), colour);
            return;
        }
        stroke(colour, Qt::FlatCap);
        m_painter.drawEllipse(inside(box));
    }

    // A transition's outline, its node's square.
    void square(const QRect &box, const QColor &colour)
    {
        const int w = m_geometry.lineWidth();
        if (!m_vector) {
            fill(QRect(box.left(), box.top(), box.width(), w), colour);
            fill(QRect(box.left(), box.bottom() - w + 1, box.width(), w), colour);
            fill(QRect(box.left(), box.top() + w, w, box.height() - 2 * w), colour);
            fill(QRect(box.right() - w + 1, box.top() + w, w, box.height() - 2 * w), colour);
            return;
        }
        stroke(colour, Qt::FlatCap);
        m_painter.drawRect(inside(box));
    }

    // The arrow of a code on its glyph square. Its picture, where it is shown,
    // is opaque: not over a ground that shows more than white.
    void arrow(const QRect &square, int code, bool groundShows)
    {
        if (!m_vector) {
            const QPixmap *picture = m_pictures ? &m_pictures->at(code) : nullptr;
            if (m_geometry.unit() && picture && !picture->isNull() && !groundShows) {
                m_painter.drawPixmap(square, *picture); // each pixel unit x unit, unsmoothed
                return;
            }
            for (const QRect &run : shapesAt(m_geometry).glyphs.at(code))
                m_painter.fillRect(run.translated(square.topLeft()), Ink);
            return;
        }
        // Each stroke from the centre of its first glyph pixel to that of its last.
        const double k = square.width() / 20.0;
        QPainterPath path;
        for (const TStroke &s : glyphStrokes(code)) {
            path.moveTo(square.left() + (s.x0 + 0.5) * k, square.top() + (s.y0 + 0.5) * k);
            path.lineTo(square.left() + (s.x1 + 0.5) * k, square.top() + (s.y1 + 0.5) * k);
        }
        stroke(Ink, Qt::SquareCap);
        m_painter.drawPath(path);
    }

    // A count, in the logical rectangle of its label.
    void text(const QRect &label, const QString &text)
    {
        m_painter.setWorldTransform(m_logical);
        m_painter.setPen(Ink);
        m_painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
        m_painter.setWorldTransform(m_devicePixels);
    }

private:
    void stroke(const QColor &colour, Qt::PenCapStyle cap)
    {
        m_painter.setPen(QPen(colour, m_geometry.lineWidth(), Qt::SolidLine, cap, Qt::MiterJoin));
        m_painter.setBrush(Qt::NoBrush);
    }
    // The path a line's width wide stroke follows along the inside of a rectangle.
    QRectF inside(const QRect &box) const
    {
        const double half = m_geometry.lineWidth() / 2.0;
        return QRectF(box).adjusted(half, half, -half, -half);
    }

    QPainter &m_painter;
    bool m_vector;
    TNetGeometry m_geometry;
    const TGlyphPictures *m_pictures;
    QTransform m_logical, m_devicePixels;
};

} // namespace

QColor outlineColor(const TItem &node)
{
    switch (node.State()) {
    case TItemState::Empty: return Ground;
    case TItemState::Place: return Ink;
    case TItemState::Transition: return node.isMarked() ? Marked : Ink;
    }
    return Ink;
}

// Back to front: white ground, grid lines, the keyboard cursor's ring, nodes,
// count labels, arrow glyphs. The ring is part of the ground: a node's or a
// glyph's white is ground with the ring in it, and every outline, digit and
// stroke is drawn over it, so the ring hides none of them. Every node hides
// the grid lines in its square (an empty node is a white diamond on white, so
// that is all it shows), and a glyph covers the grid line and any count text
// in its cell, but not the cursor's ring, which its strokes cross.
void paintNet(QPainter &painter, const TNetScene &scene, const QRect &dirtyLogical)
{
    TMarks marks(painter, scene.glyphPictures);
    painter.setFont(scene.font);
    const TNetGeometry &g = marks.geometry();
    const QRect area(0, 0, g.pos(scene.size.width()), g.pos(scene.size.height()));
    const QRect dirty = g.deviceCover(dirtyLogical) & area;
    const QList<QRect> ring = scene.cursor ? g.cursorRing(*scene.cursor, area.size()) : QList<QRect>{};
    const auto ground = [&](const QRect &r) {
        marks.fill(r, Ground);
        for (const QRect &band : ring)
            marks.fill(band & r, CursorColour);
    };

    marks.fill(dirty, Ground);
    if (scene.gridShown) {
        for (int k = 1; k <= YCOUNT; ++k)
            marks.line(g.rowLine(k) & dirty, GridGrey);
        for (int k = 1; k <= XCOUNT; ++k)
            marks.line(g.columnLine(k) & dirty, GridGrey);
    }
    for (const QRect &band : ring)
        marks.fill(band & dirty, CursorColour);
    if (!scene.net)
        return;

    for (const TItem &node : scene.net->Items) {
        const QRect box = g.nodeRect({node.X, node.Y});
        if (!box.intersects(dirty))
            continue;
        ground(box);
        if (node.State() == TItemState::Place)
            marks.circle(box, outlineColor(node));
        else if (node.State() == TItemState::Transition)
            marks.square(box, outlineColor(node));
    }

    for (const TItem &node : scene.net->Items) {
        if (node.Lab().isEmpty())
            continue;
        const CellPos at = cellOf({node.X, node.Y});
        const QRect label(
            QPoint(cellLeft(at.c) + COUNT_INSET, cellTop(at.r) + COUNT_INSET), scene.textSize(node.Lab()));
        if (label.intersects(dirtyLogical) && g.deviceCover(label).intersects(area))
            marks.text(label, node.Lab());
    }

    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r) {
            const int code = isArcCell({c, r}) ? scene.net->code({c, r}) : ArcCode::None;
            const QRect share = g.cellRect({c, r});
            if (isNoArc(code) || !share.intersects(dirty))
                continue;
            ground(share);
            const bool inRing = std::ranges::any_of(ring, [&](const QRect &band) { return band.intersects(share); });
            marks.arrow(QRect(share.topLeft(), QSize(g.nodeSize(), g.nodeSize())), code, inRing);
        }
}
