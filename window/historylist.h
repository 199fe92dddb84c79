// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history window's list: one line a step, every line as tall as the
// others, so that where a line lies is one multiplication. A list view lays
// all its lines out again whenever one comes or goes, which with 100 000
// steps costs more than a step of the auto run may; this one only moves its
// scroll bar and repaints the lines that changed. It stays a QListView, so
// that screen readers find a list of named lines, and keeps its keys: the
// arrows, Page Up and Down, Home and End.
#pragma once

#include <QListView>

class THistoryList : public QListView {
    Q_OBJECT

public:
    explicit THistoryList(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void rowsGone(const QModelIndex &parent, int first, int last);
    int rows() const;
    int lineHeight() const;
    // Repaints the lines from this row down: those that moved or changed.
    void updateFrom(int row);

    mutable int m_lineHeight = 0; // 0 until measured, and after the font or style changes
    bool m_keepingPicture = false; // the scroll bar follows lines gone, the picture stays
};
