// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphview.h"

#include <QMouseEvent>
#include <QPainter>

// Shows a graph drawing at its own size and reports the marking under a left click by its index.
// Setting a drawing fixes the widget's size and clears the present and selected markings, so these
// have to be set after it. The setters only store state and request a repaint; painting then joins
// that state with the palette's colours. Drawing and widget coordinates are the same, so mouse
// positions are looked up unscaled.
TGraphView::TGraphView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Drawing of the graph"));
    setAccessibleDescription(QStringLiteral("The list of markings holds the same markings"));
}

void TGraphView::setDrawing(std::shared_ptr<const TGraphDrawing> drawing)
{
    m_drawing = std::move(drawing);
    m_look.now.reset();
    m_look.selected.reset();
    // Reads the new m_drawing, so it has to follow the assignment; no drawing gives 0 by 0.
    const QSize size = sizeHint();
    setFixedSize(size);
    update();
}

void TGraphView::setNow(std::optional<quint32> now)
{
    if (m_look.now == now)
        return;
    // Both the box losing the fill and the one gaining it are repainted.
    for (const std::optional<quint32> &m : {m_look.now, now})
        if (m)
            update(boxRect(*m).adjusted(-2, -2, 2, 2));
    m_look.now = now;
}

void TGraphView::setSelected(std::optional<quint32> selected)
{
    if (m_look.selected == selected)
        return;
    m_look.selected = selected;
    // The ring lies outside the box: repainted whole, which costs little.
    update();
}

QRect TGraphView::boxRect(quint32 marking) const
{
    if (!m_drawing || marking >= m_drawing->boxes.size())
        return {};
    // Rounds outwards, so a box from 10.4 to 20.2 is covered from 10 to 21.
    return m_drawing->boxes[marking].rect.toAlignedRect();
}

TGraphLook TGraphView::look() const
{
    TGraphLook look = m_look;
    look.colours = graphColours(palette());
    return look;
}

QSize TGraphView::sizeHint() const
{
    return m_drawing ? m_drawing->size.toSize() : QSize(0, 0);
}

void TGraphView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TGraphLook now = look();
    if (!m_drawing) {
        painter.fillRect(event->rect(), now.colours.ground);
        return;
    }
    painter.setClipRect(event->rect());
    paintGraph(painter, *m_drawing, now);
}

void TGraphView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drawing)
        return QWidget::mousePressEvent(event);
    if (const std::optional<quint32> m = markingAt(*m_drawing, event->position()))
        emit clicked(*m);
}

void TGraphView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The left button must not reach the base handler, which calls mousePressEvent() and would
    // emit clicked() a second time.
    if (event->button() != Qt::LeftButton || !m_drawing)
        return QWidget::mouseDoubleClickEvent(event);
    if (const std::optional<quint32> m = markingAt(*m_drawing, event->position()))
        emit doubleClicked(*m);
}

void TGraphView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
