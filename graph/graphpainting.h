// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reachability graph painted on any QPainter: the window's drawing, a
// bitmap of any device pixel ratio, or a vector picture (SVG, PDF). What is
// drawn where is worked out once, on the worker thread, from Graphviz's
// layout (TGraphDrawing, plain data); the painting adds what changes without
// a new layout: the colours of the scheme, the marking the net shows now and
// the one selected.
//
// Each marking is a box of its counts in the order of places, with "start"
// under the start's counts (and a double border) and "dead" under a dead
// marking's (in red); each edge a curve with an arrow and its transition in
// short; the legend above says the order of places.
#pragma once

#include "graphlayout.h"
#include "reachability.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;
class QPalette;

// The faces the drawing is written in, in pixels so that every device shows
// them at the same size beside the boxes.
QFont countsFont(); // a box's counts, in columns
QFont wordsFont(); // the legend, edge labels, "start" and "dead"

// Everything the painting needs of one graph, laid out.
struct TGraphDrawing {
    QSizeF size; // of the whole drawing, legend and margins included
    QString legend;
    QRectF legendRect;
    struct Box {
        QRectF rect;
        QString counts; // "1 0 ω"
        bool start = false, dead = false;
    };
    std::vector<Box> boxes; // one for each marking, by index
    struct Edge {
        quint32 from = 0, to = 0;
        QPainterPath curve;
        QPolygonF arrow; // the head at the curve's end
        QRectF labelRect;
        QString label; // "c2 r1"
    };
    std::vector<Edge> edges; // in the graph's order of edges
};

// What the layout is asked: each box as large as its words, each edge label
// as its transition's short name.
TLayoutRequest layoutRequestFor(const TReachabilityGraph &graph);
// The drawing made from that layout.
TGraphDrawing drawingOf(const TReachabilityGraph &graph, const TLayout &layout);

// The colours of the drawing in a scheme: ground, ink, the "now" fill and
// the selection ring from the palette; dead markings red, light or dark as
// the ground asks.
struct TGraphColours {
    QColor ground, ink, now, selection, dead;
};
TGraphColours graphColours(const QPalette &palette);

struct TGraphLook {
    TGraphColours colours;
    std::optional<quint32> now, selected;
};

// Paints the drawing with its origin at the painter's origin.
void paintGraph(QPainter &painter, const TGraphDrawing &drawing, const TGraphLook &look);

// The marking whose box holds the point, if any.
std::optional<quint32> markingAt(const TGraphDrawing &drawing, QPointF point);
