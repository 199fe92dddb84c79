// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history's steps as a list for a view: row 0 the net the history began
// with, row k the step done k-th. It follows the undo stack's every move and
// tells its views exactly which rows came, went or changed, never that the
// whole list is new: a view then redraws a row or two, and a screen reader
// keeps its place in the list.
#pragma once

#include <QAbstractListModel>

#include <deque>
#include <limits>

class QUndoCommand;
class QUndoStack;

class THistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    THistoryModel(QUndoStack *stack, QObject *parent = nullptr);

    // The words of row 0: "New net", "Opened lesson.pnml".
    void setStartName(const QString &name);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Compares the stack with the steps last seen and tells the views.
    void follow();

    QUndoStack *m_stack;
    QString m_startName;
    // The steps last seen, to tell which ones the stack let go: it drops
    // those ahead of a new step and, at its limit, the oldest.
    std::deque<const QUndoCommand *> m_steps;
    int m_index = 0;
    // While the views hear of lines going: the steps last seen that the stack
    // has let go, before these and from this one on.
    int m_goneAtStart = 0, m_goneFrom = std::numeric_limits<int>::max();
};
