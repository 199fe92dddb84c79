// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net area: one widget that paints the whole net from the model, evenly
// at any device pixel ratio, and turns the mouse and the keyboard into node
// releases and arc cell clicks.
#pragma once

#include "netgeometry.h"
#include "netmode.h"
#include "netpainting.h"

#include <QPixmap>
#include <QWidget>

#include <span>

class QKeyEvent;
class QMouseEvent;

// What a key does on the net.
enum class TNetKeyAction {
    Left,
    Right,
    Up,
    Down,
    RowStart,
    RowEnd,
    FirstPosition,
    LastPosition,
    LeftClick,
    RightClick
};
struct TNetKey {
    QKeyCombination keys; // Shift and the keypad aside: Plus is typed with Shift on many keyboards
    TNetKeyAction action;
};

class TNetView : public QWidget {
    Q_OBJECT

public:
    explicit TNetView(QWidget *parent = nullptr);

    // Every key the net acts on, in one place; any other key is the window's.
    static std::span<const TNetKey> keys();

    // The net to draw, whole, also after it was replaced; the view keeps no
    // copy of it.
    void setNet(const TNet *net);
    const TNet *net() const { return m_net; }
    // The picture of an arrow code's glyph, shown as it is at integer ratios.
    void setGlyph(int code, const QPixmap &picture);

    bool gridShown() const { return m_gridShown; }
    void setGridShown(bool shown);

    // Repaint what a change of the model touched.
    void updateNode(NodePos n);
    void updateCell(CellPos p);

    // What a click does: the window's mode, kept here for screen readers.
    TNetMode mode() const { return m_mode; }
    void setMode(TNetMode mode);

    // The lattice positions a click can reach: cell columns 1..width(), rows 1..height().
    QSize reach() const;
    // The keyboard cursor, a reachable position, shown while the view has the keyboard.
    CellPos cursorPosition() const { return m_cursor; }
    void moveCursorTo(CellPos p);
    // Acts on a position as a click of this button there does.
    void clickPosition(CellPos p, Qt::MouseButton button);

    // What a click at this point of the top-level window reaches.
    THit hitAt(QPointF windowPos) const;
    // The logical size of a count label showing this text.
    QSize labelSize(const QString &text) const;
    // What the view shows now, the keyboard cursor's ring included while it
    // has the keyboard; valid while the view and its net are.
    TNetScene scene() const;

    // Looks at every press and release the window receives, wherever the
    // press began, and lets Qt deliver them as usual.
    void routeMouseOf(QWindow *window);

signals:
    // A left release on the node where the left button went down, wherever the
    // pointer is; any other release on the node under the pointer.
    void nodeReleased(NodePos node, Qt::MouseButton button);
    // A left press and release on the same arc cell.
    void cellClicked(CellPos cell);
    // What is drawn at a position changed.
    void positionChanged(CellPos p);
    // The keyboard cursor moved, or showed again as the view took the keyboard.
    void cursorShown(CellPos p);
    // What a click does changed.
    void modeChanged(TNetMode mode);
    // The whole net changed at once.
    void netReplaced();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void route(const QMouseEvent *event);
    // Repaints a position with the cursor's ring around it.
    void updateCursorAt(CellPos p);
    // A press that only repeats one still held.
    bool repeatsHeldKey(const QKeyEvent *event) const;
    // The net area's size in device pixels at the ratio painted at.
    QSize deviceSize(const TNetGeometry &g) const;

    const TNet *m_net = nullptr;
    TGlyphPictures m_glyphs;
    bool m_gridShown = true;
    TNetMode m_mode = TNetMode::ItemTypes;
    int m_widestLabel = 0; // the widest count there can be
    THit m_leftDown; // what the left button went down on
    CellPos m_cursor{1, 1};
    // The last key let go, and when: a press of it at that very moment is a
    // held key repeating.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};
