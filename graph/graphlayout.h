// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A graph laid out by Graphviz's dot, as plain data in the drawing's own
// units (one unit a logical pixel, y downwards): where each box's centre is,
// each edge's curve and label. The layout module is loaded on first use, on
// the thread that asks, and one layout runs at a time: Graphviz keeps global
// state.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

struct TLayoutEdgeIn {
    int from = 0, to = 0;
    QSizeF label; // the box its label needs
    // Whether the edge puts its target a rank below its source; the others
    // are drawn between the ranks those set.
    bool ranks = true;
};

// What to lay out: the boxes' sizes and the edges between them.
struct TLayoutRequest {
    std::vector<QSizeF> boxes;
    std::vector<TLayoutEdgeIn> edges;
};

struct TLaidOutEdge {
    // Its curve: the start, then three points for each cubic Bézier piece.
    std::vector<QPointF> curve;
    // Where the arrow's tip is, past the curve's end.
    QPointF tip;
    QPointF labelCentre;
};

struct TLayout {
    QSizeF size; // everything lies within (0, 0) to here
    std::vector<QPointF> centres;
    std::vector<TLaidOutEdge> edges;
};

// Lays the graph out, or says why not ("the layout module ... cannot be
// loaded: ...").
std::variant<TLayout, QString> layOut(const TLayoutRequest &request);

// Where the layout module is looked for: beside the program's libraries, at
// the same place relative to the executable in the build tree and where the
// program is installed.
QString layoutModulePath();
// Whether the layout module has been loaded in this process.
bool layoutModuleLoaded();
