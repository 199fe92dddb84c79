// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "markinglist.h"

#include "graphwords.h"

// Serves a graph's markings to Qt views, with the row number as the marking's index and the text
// built by markingName on request. Without a graph the list is empty. A new graph forgets the
// marking named "now", so setNow has to come after setGraph.
void TMarkingList::setGraph(std::shared_ptr<const TReachabilityGraph> graph)
{
    beginResetModel();
    m_graph = std::move(graph);
    m_now.reset();
    endResetModel();
}

void TMarkingList::setNow(std::optional<quint32> now)
{
    if (now == m_now)
        return;
    const std::optional<quint32> was = m_now;
    m_now = now;
    // Both rows change their text, the old one losing "now" and the new one gaining it.
    for (const std::optional<quint32> &row : {was, now})
        if (row && int(*row) < rowCount())
            emit dataChanged(index(int(*row)), index(int(*row)), {Qt::DisplayRole});
}

int TMarkingList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_graph ? 0 : int(m_graph->markingCount());
}

QVariant TMarkingList::data(const QModelIndex &index, int role) const
{
    if (!m_graph || !index.isValid() || index.row() >= rowCount()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return markingName(*m_graph, quint32(index.row()), m_now);
}
