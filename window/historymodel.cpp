// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historymodel.h"

#include <QUndoStack>

#include <algorithm>
#include <limits>

THistoryModel::THistoryModel(QUndoStack *stack, QObject *parent)
    : QAbstractListModel(parent)
    , m_stack(stack)
    , m_index(stack->index())
{
    for (int k = 0; k < stack->count(); ++k)
        m_steps.push_back(stack->command(k));
    // Every move of the stack ends with this signal: a push, an undo or redo,
    // a merge (at the same index), and clear().
    connect(stack, &QUndoStack::indexChanged, this, &THistoryModel::follow);
}

void THistoryModel::setStartName(const QString &name)
{
    if (name == m_startName)
        return;
    m_startName = name;
    emit dataChanged(index(0), index(0));
}

// The rows the views were last told of, whatever the stack holds meanwhile.
int THistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_steps.size()) + 1;
}

// Read from the stack, never through a step last seen: that one may be gone.
// While lines are on their way out, each line keeps its words and those
// going have none.
QVariant THistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    if (index.row() == 0)
        return m_startName;
    const int seen = index.row() - 1;
    if (seen < m_goneAtStart || seen >= m_goneFrom)
        return {};
    return m_stack->text(seen - m_goneAtStart);
}

// The stack lets go of steps at its two ends only, and adds at its end: the
// oldest at its limit (or all, on clear()), those ahead of a new step. So the
// steps kept are found from the first step the stack still has, and from the
// last one it shares with those last seen.
void THistoryModel::follow()
{
    const int count = m_stack->count();
    int dropped = 0;
    if (count == 0)
        dropped = int(m_steps.size());
    else
        while (dropped < int(m_steps.size()) && m_steps[dropped] != m_stack->command(0))
            ++dropped;
    int kept = std::min(int(m_steps.size()) - dropped, count);
    while (kept > 0 && m_steps[dropped + kept - 1] != m_stack->command(kept - 1))
        --kept;

    m_goneAtStart = dropped;
    m_goneFrom = dropped + kept;
    if (dropped > 0) {
        beginRemoveRows({}, 1, dropped);
        m_steps.erase(m_steps.begin(), m_steps.begin() + dropped);
        m_goneAtStart = 0;
        m_goneFrom = kept;
        endRemoveRows();
    }
    if (kept < int(m_steps.size())) {
        beginRemoveRows({}, kept + 1, int(m_steps.size()));
        m_steps.resize(kept);
        endRemoveRows();
    }
    m_goneFrom = std::numeric_limits<int>::max();
    const bool added = kept < count;
    if (added) {
        beginInsertRows({}, kept + 1, count);
        for (int k = kept; k < count; ++k)
            m_steps.push_back(m_stack->command(k));
        endInsertRows();
    }

    // A step merged into the one before it adds none, leaves the index where
    // it was and changes that step's words.
    const int present = m_stack->index();
    if (!added && present == m_index && present > 0)
        emit dataChanged(index(present), index(present));
    m_index = present;
}
