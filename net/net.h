// The net model as the window holds it: every node is a shape control that
// carries its kind and token count, every arc cell an image control that
// carries its arc code, and two grids find them by lattice position.
#pragma once

#include "lattice.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <cassert>

class QPainter;

// The text of a count label: blank for no tokens.
QString countText(int value);

// A node's token count, shown as text only: sized to its text, without a
// background, and hidden while blank. Clicks on it do nothing.
class TCountLabel : public QWidget {
public:
    explicit TCountLabel(QWidget *area);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A node of the lattice, drawn as a diamond (empty), circle (place) or square
// (transition). Its count label belongs to the net area, not to the node.
class TItem : public QWidget {
    Q_OBJECT

public:
    TItem(int column, int row, QWidget *area);

    const int X; // column, 1..XCOUNT
    const int Y; // row, 1..YCOUNT

    TItemState State() const { return m_state; }
    int Value() const { return m_value; }
    TCountLabel *Lab() const { return m_lab; }

    // Any change of kind empties the node and clears its mark.
    void setState(TItemState state);
    // One step Empty -> Place -> Transition -> Empty.
    TItemState cycleKind();

    // Writes the count and its label together.
    void setValue(int value);

    // Set on a transition that the last marking pass found enabled.
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);
    QColor outlineColor() const;

signals:
    // A left release on the node where the left button went down. Other
    // buttons belong to the node under the pointer, which the window finds.
    void mouseUp(TItem *node, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawShape(QPainter &painter) const;

    TItemState m_state = TItemState::Empty;
    int m_value = 0;
    bool m_marked = false;
    TCountLabel *m_lab;
};

// An arc cell: shows the picture of its arrow, or nothing, and counts a left
// press and release on itself as a click.
class TArcCell : public QWidget {
    Q_OBJECT

public:
    TArcCell(int code, QWidget *area);

    int Tag() const { return m_tag; }
    // One step to the next direction of the cell's class.
    int cycle();

    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

signals:
    void clicked(TArcCell *cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_tag;
    bool m_leftDown = false;
    QPixmap m_picture;
};

// Controls by 1-based lattice position, column first.
template <class T, int Cols, int Rows> class TGrid {
public:
    T &operator()(int c, int r) { return m_cells[index(c, r)]; }
    T operator()(int c, int r) const { return m_cells[index(c, r)]; }

    // Column by column: every row of column 1, then column 2, and so on.
    auto begin() const { return m_cells.begin(); }
    auto end() const { return m_cells.end(); }

private:
    static constexpr int index(int c, int r)
    {
        assert(c >= 1 && c <= Cols && r >= 1 && r <= Rows);
        return (c - 1) * Rows + (r - 1);
    }
    std::array<T, Cols * Rows> m_cells{};
};

using TItems = TGrid<TItem *, XCOUNT, YCOUNT>;
using TArrows = TGrid<TArcCell *, CELLCOLS, CELLROWS>; // null at node positions

// The two grids, read by the firing rule as a net.
struct TNet {
    TItems Items;
    TArrows Arrows;

    TItem *node(NodePos n) const { return Items(n.I, n.J); }
    TArcCell *cell(CellPos p) const { return Arrows(p.c, p.r); }

    TItemState state(NodePos n) const { return node(n)->State(); }
    int value(NodePos n) const { return node(n)->Value(); }
    int code(CellPos p) const { return cell(p)->Tag(); }
};
