// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The net area keeps its colours whatever the desktop's colour scheme.
const QColor Ground = Qt::white;
const QColor Ink = Qt::black;
const QColor Marked = Qt::blue;
const QColor GridGrey(128, 128, 128);
// The keyboard cursor: none of the net's own colours, and dark enough to
// stand out on white (contrast 4.3 : 1).
const QColor CursorColour(204, 85, 0);

// A logical rectangle of the lattice, with a pixel to spare all round: at a
// fractional ratio Qt may round the repainted area inwards.
QRect withMargin(const QRect &r)
{
    return r.adjusted(-1, -1, 1, 1);
}

} // namespace

TNetView::TNetView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted, white ground included
    // Tab reaches the net; a click acts on it without taking the keyboard from where it is.
    setFocusPolicy(Qt::TabFocus);
    m_widestLabel = labelSize(countText(INT_MIN)).width();
}

void TNetView::setNet(const TNet *net)
{
    m_net = net;
    update();
    emit netReplaced();
}

void TNetView::setGlyph(int code, const QPixmap &picture)
{
    m_glyphs.at(code) = picture;
    update();
}

void TNetView::setGridShown(bool shown)
{
    if (shown == m_gridShown)
        return;
    m_gridShown = shown;
    update();
}

void TNetView::updateNode(NodePos n)
{
    const CellPos at = cellOf(n);
    // The count label may reach well past the node's right edge.
    update(withMargin(QRect(cellLeft(at.c), cellTop(at.r), std::max(XSIZE, COUNT_INSET + m_widestLabel), YSIZE)));
    emit positionChanged(at);
}

void TNetView::updateCell(CellPos p)
{
    update(withMargin(QRect(cellLeft(p.c), cellTop(p.r), XSIZE, YSIZE)));
    emit positionChanged(p);
}

void TNetView::setMode(TNetMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

QSize TNetView::reach() const
{
    return QSize(reachableColumns(width()), reachableRows(height()));
}

void TNetView::moveCursorTo(CellPos p)
{
    if (p == m_cursor)
        return;
    updateCursorAt(m_cursor);
    m_cursor = p;
    updateCursorAt(m_cursor);
    emit cursorShown(m_cursor);
}

void TNetView::updateCursorAt(CellPos p)
{
    const TNetGeometry g(devicePixelRatioF());
    QRect ring;
    for (const QRect &band : g.cursorRing(p, deviceSize(g)))
        ring |= band;
    update(withMargin(g.logicalCover(ring)));
}

QSize TNetView::deviceSize(const TNetGeometry &g) const
{
    return QSize(g.pos(width()), g.pos(height()));
}

void TNetView::clickPosition(CellPos p, Qt::MouseButton button)
{
    if (!isArcCell(p))
        emit nodeReleased({(p.c + 1) / 2, (p.r + 1) / 2}, button);
    else if (button == Qt::LeftButton)
        emit cellClicked(p);
}

QSize TNetView::labelSize(const QString &text) const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

QColor TNetView::outlineColor(const TItem &node)
{
    switch (node.State()) {
    case TItemState::Empty: return Ground;
    case TItemState::Place: return Ink;
    case TItemState::Transition: return node.isMarked() ? Marked : Ink;
    }
    return Ink;
}

// ---- Painting --------------------------------------------------------------

// Back to front: white ground, grid lines, the keyboard cursor's ring, nodes,
// count labels, arrow glyphs. The ring is part of the ground: a node's or a
// glyph's white is ground with the ring in it, and every outline, digit and
// stroke is drawn over it, so the ring hides none of them. Shapes are drawn
// in device pixels from the lattice geometry of the ratio being painted at;
// text is drawn by Qt at that ratio.
void TNetView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The ratio of whatever is painted on: the screen, or a picture of another ratio.
    const TNetGeometry g(painter.deviceTransform().m11());
    const QRect dirty = g.deviceCover(event->rect());
    const TShapes &shapes = shapesAt(g);
    const QList<QRect> ring = hasFocus() ? g.cursorRing(m_cursor, deviceSize(g)) : QList<QRect>{};

    painter.save();
    painter.scale(1 / g.ratio(), 1 / g.ratio());
    painter.fillRect(dirty, Ground);
    if (m_gridShown) {
        for (int k = 1; k <= YCOUNT; ++k)
            painter.fillRect(g.rowLine(k) & dirty, GridGrey);
        for (int k = 1; k <= XCOUNT; ++k)
            painter.fillRect(g.columnLine(k) & dirty, GridGrey);
    }
    for (const QRect &band : ring)
        painter.fillRect(band & dirty, CursorColour);
    if (m_net)
        for (const TItem &node : m_net->Items)
            if (g.nodeRect({node.X, node.Y}).intersects(dirty))
                drawNode(painter, g, shapes, ring, node);
    painter.restore();
    if (!m_net)
        return;

    painter.setPen(Ink);
    for (const TItem &node : m_net->Items) {
        if (node.Lab().isEmpty())
            continue;
        const CellPos at = cellOf({node.X, node.Y});
        const QRect label(QPoint(cellLeft(at.c) + COUNT_INSET, cellTop(at.r) + COUNT_INSET), labelSize(node.Lab()));
        if (label.intersects(event->rect()))
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, node.Lab());
    }

    painter.scale(1 / g.ratio(), 1 / g.ratio());
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}) && !isNoArc(m_net->code({c, r})) && g.cellRect({c, r}).intersects(dirty))
                drawGlyph(painter, g, shapes, ring, {c, r}, m_net->code({c, r}));
}

// White, with the part of the cursor's ring that falls there.
void TNetView::fillGround(QPainter &painter, const QList<QRect> &ring, const QRect &area)
{
    painter.fillRect(area, Ground);
    for (const QRect &band : ring)
        painter.fillRect(band & area, CursorColour);
}

// The outlines and strokes are worked out once for each ratio painted at.
const TNetView::TShapes &TNetView::shapesAt(const TNetGeometry &g) const
{
    if (m_shapes.ratio != g.ratio()) {
        m_shapes.ratio = g.ratio();
        m_shapes.circle = g.circleOutline();
        for (int code = 0; code < int(m_shapes.glyphs.size()); ++code)
            m_shapes.glyphs[code] = g.glyph(code);
    }
    return m_shapes;
}

// Every node hides the grid lines in its square. An empty node is a white
// diamond on white, so that is all it shows.
void TNetView::drawNode(
    QPainter &painter, const TNetGeometry &g, const TShapes &shapes, const QList<QRect> &ring, const TItem &node) const
{
    const QRect box = g.nodeRect({node.X, node.Y});
    fillGround(painter, ring, box);
    const QColor outline = outlineColor(node);
    switch (node.State()) {
    case TItemState::Empty: break;
    case TItemState::Place:
        for (const QRect &run : shapes.circle)
            painter.fillRect(run.translated(box.topLeft()), outline);
        break;
    case TItemState::Transition: {
        const int w = g.lineWidth();
        painter.fillRect(box, outline);
        fillGround(painter, ring, box.adjusted(w, w, -w, -w));
        break;
    }
    }
}

// A glyph is opaque: it covers the grid line and any count text in its cell,
// but not the cursor's ring, which its strokes cross.
void TNetView::drawGlyph(QPainter &painter, const TNetGeometry &g, const TShapes &shapes, const QList<QRect> &ring,
    CellPos p, int code) const
{
    const QRect share = g.cellRect(p);
    const QRect square(share.topLeft(), QSize(g.nodeSize(), g.nodeSize()));
    const bool inRing = std::ranges::any_of(ring, [&](const QRect &band) { return band.intersects(share); });
    if (g.unit() && !m_glyphs.at(code).isNull() && !inRing) {
        painter.drawPixmap(square, m_glyphs.at(code)); // each pixel unit x unit, unsmoothed
        return;
    }
    fillGround(painter, ring, share);
    for (const QRect &run : shapes.glyphs.at(code))
        painter.fillRect(run.translated(square.topLeft()), Ink);
}

// ---- Mouse -----------------------------------------------------------------

THit TNetView::hitAt(QPointF windowPos) const
{
    if (!m_net)
        return {};
    const TNetGeometry g(devicePixelRatioF());
    // Device pixels counted from where this widget's first device pixel lies
    // on the window, with the rounding Qt applies when it paints there.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QPoint pixel(
        int(std::floor(windowPos.x() * g.ratio() + 1e-6)) - int(std::floor(origin.x() * g.ratio() + 0.5)),
        int(std::floor(windowPos.y() * g.ratio() + 1e-6)) - int(std::floor(origin.y() * g.ratio() + 0.5)));
    return whatIsAt(*m_net, g, deviceSize(g), pixel, [this](const QString &text) { return labelSize(text); });
}

void TNetView::routeMouseOf(QWindow *window)
{
    window->installEventFilter(this);
}

bool TNetView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: route(static_cast<const QMouseEvent *>(event)); break;
    default: break;
    }
    // Never swallowed: Qt's own delivery keeps hover, enter and leave working.
    return QWidget::eventFilter(watched, event);
}

// Each button by itself, whatever others are held: a left release belongs to
// what the left button went down on, any other release to what is under the
// pointer. A press that began outside the net counts as a press on nothing.
void TNetView::route(const QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    const THit hit = hitAt(event->position());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (left)
            m_leftDown = hit;
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click makes no click on an arc cell;
        // a node still counts its release.
        if (left && m_leftDown.kind == THit::Cell)
            m_leftDown = {};
        break;
    case QEvent::MouseButtonRelease:
        if (!left) {
            if (hit.kind == THit::Node)
                emit nodeReleased(hit.node, event->button());
            break;
        }
        if (const THit down = std::exchange(m_leftDown, {}); down.kind == THit::Node)
            emit nodeReleased(down.node, Qt::LeftButton);
        else if (down.kind == THit::Cell && hit == down)
            emit cellClicked(down.cell);
        break;
    default: break;
    }
}

// ---- Keyboard --------------------------------------------------------------

// Arrows, Home and End move the cursor over the positions a click can reach;
// Space and Plus act there as a left click does, Minus and Delete as a right
// click. Anything else, Enter and Escape among them, is the window's.
void TNetView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool control = modifiers == Qt::ControlModifier && (key == Qt::Key_Home || key == Qt::Key_End);
    if (modifiers != Qt::NoModifier && !control) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QSize last = reach();
    CellPos to = m_cursor;
    Qt::MouseButton button = Qt::NoButton;
    switch (key) {
    case Qt::Key_Left: to.c = std::max(1, to.c - 1); break;
    case Qt::Key_Right: to.c = std::min(last.width(), to.c + 1); break;
    case Qt::Key_Up: to.r = std::max(1, to.r - 1); break;
    case Qt::Key_Down: to.r = std::min(last.height(), to.r + 1); break;
    case Qt::Key_Home: to = control ? CellPos{1, 1} : CellPos{1, to.r}; break;
    case Qt::Key_End: to = control ? CellPos{last.width(), last.height()} : CellPos{last.width(), to.r}; break;
    case Qt::Key_Space:
    case Qt::Key_Plus: button = Qt::LeftButton; break;
    case Qt::Key_Minus:
    case Qt::Key_Delete: button = Qt::RightButton; break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    if (button == Qt::NoButton)
        moveCursorTo(to);
    else if (!event->isAutoRepeat() && !repeatsHeldKey(event)) // a held key acts once
        clickPosition(m_cursor, button);
}

void TNetView::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        m_releasedKey = event->key();
        m_releasedAt = event->timestamp();
    }
    QWidget::keyReleaseEvent(event);
}

// On X11 a held key repeats as release and press at one and the same moment,
// now and then without being marked as a repeat.
bool TNetView::repeatsHeldKey(const QKeyEvent *event) const
{
    return event->timestamp() != 0 && event->key() == m_releasedKey && event->timestamp() == m_releasedAt;
}

void TNetView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updateCursorAt(m_cursor);
    emit cursorShown(m_cursor);
}

void TNetView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    updateCursorAt(m_cursor);
}
