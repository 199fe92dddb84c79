// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing of the graph: one widget that paints it (graphpainting.h) in
// the colours of its palette, at its own size, and turns a click into the
// marking clicked. What is selected and what the net shows now are set from
// outside; the window walks the graph by keys.
#pragma once

#include "graphpainting.h"

#include <QWidget>

#include <memory>
#include <optional>

class TGraphView : public QWidget {
    Q_OBJECT

public:
    explicit TGraphView(QWidget *parent = nullptr);

    void setDrawing(std::shared_ptr<const TGraphDrawing> drawing);
    const TGraphDrawing *drawing() const { return m_drawing.get(); }
    void setNow(std::optional<quint32> now);
    void setSelected(std::optional<quint32> selected);
    std::optional<quint32> selected() const { return m_look.selected; }
    // Where a marking's box is drawn, in the widget's coordinates.
    QRect boxRect(quint32 marking) const;
    // The look painted now, and the colours it follows.
    TGraphLook look() const;

    QSize sizeHint() const override;

signals:
    void clicked(quint32 marking);
    void doubleClicked(quint32 marking);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::shared_ptr<const TGraphDrawing> m_drawing;
    TGraphLook m_look;
};
