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

// A logical rectangle of the lattice, with a pixel to spare all round: at a
// fractional ratio Qt may round the repainted area inwards.
QRect withMargin(const QRect &r)
{
    return r.adjusted(-1, -1, 1, 1);
}

constexpr TNetKey NetKeys[] = {
    {Qt::Key_Left, TNetKeyAction::Left},
    {Qt::Key_Right, TNetKeyAction::Right},
    {Qt::Key_Up, TNetKeyAction::Up},
    {Qt::Key_Down, TNetKeyAction::Down},
    {Qt::Key_Home, TNetKeyAction::RowStart},
    {Qt::Key_End, TNetKeyAction::RowEnd},
    {Qt::CTRL | Qt::Key_Home, TNetKeyAction::FirstPosition},
    {Qt::CTRL | Qt::Key_End, TNetKeyAction::LastPosition},
    {Qt::Key_Space, TNetKeyAction::LeftClick},
    {Qt::Key_Plus, TNetKeyAction::LeftClick},
    {Qt::Key_Minus, TNetKeyAction::RightClick},
    {Qt::Key_Delete, TNetKeyAction::RightClick},
};

} // namespace

std::span<const TNetKey> TNetView::keys()
{
    return NetKeys;
}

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

// ---- Painting --------------------------------------------------------------

TNetScene TNetView::scene() const
{
    TNetScene scene;
    scene.net = m_net;
    scene.size = size();
    scene.gridShown = m_gridShown;
    scene.font = font();
    scene.textSize = [this](const QString &text) { return labelSize(text); };
    scene.glyphPictures = &m_glyphs;
    if (hasFocus())
        scene.cursor = m_cursor;
    return scene;
}

void TNetView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintNet(painter, scene(), event->rect());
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
// click (keys()). Anything else, Enter and Escape among them, is the window's.
void TNetView::keyPressEvent(QKeyEvent *event)
{
    const QKeyCombination pressed(
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier), Qt::Key(event->key()));
    const auto key = std::ranges::find(NetKeys, pressed, &TNetKey::keys);
    if (key == std::ranges::end(NetKeys)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QSize last = reach();
    CellPos to = m_cursor;
    Qt::MouseButton button = Qt::NoButton;
    switch (key->action) {
    case TNetKeyAction::Left: to.c = std::max(1, to.c - 1); break;
    case TNetKeyAction::Right: to.c = std::min(last.width(), to.c + 1); break;
    case TNetKeyAction::Up: to.r = std::max(1, to.r - 1); break;
    case TNetKeyAction::Down: to.r = std::min(last.height(), to.r + 1); break;
    case TNetKeyAction::RowStart: to = CellPos{1, to.r}; break;
    case TNetKeyAction::RowEnd: to = CellPos{last.width(), to.r}; break;
    case TNetKeyAction::FirstPosition: to = CellPos{1, 1}; break;
    case TNetKeyAction::LastPosition: to = CellPos{last.width(), last.height()}; break;
    case TNetKeyAction::LeftClick: button = Qt::LeftButton; break;
    case TNetKeyAction::RightClick: button = Qt::RightButton; break;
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
