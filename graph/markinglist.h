// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The markings of a graph as a list, one row each by index, named as a
// screen reader says them (graphwords.h). The names are made when asked,
// so that a list of a million markings costs no more than a few rows.
#pragma once

#include "reachability.h"

#include <QAbstractListModel>

#include <memory>
#include <optional>

class TMarkingList : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setGraph(std::shared_ptr<const TReachabilityGraph> graph);
    // The marking the net shows now, named "now".
    void setNow(std::optional<quint32> now);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::shared_ptr<const TReachabilityGraph> m_graph;
    std::optional<quint32> m_now;
};
