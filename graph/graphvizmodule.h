// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The one function of the layout module (petrinet-graphviz-layout), which
// alone links Graphviz: the program loads it at the first layout, so that
// nothing of Graphviz is loaded before. Plain C data crosses: boxes with their
// sizes, edges with their labels' sizes, and back the places Graphviz's dot
// gives them, in its own points and with y upwards.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// In: a node's box, in points. Out: its centre.
struct PetrinetLayoutNode {
    double width, height;
    double x, y;
};

// In: the nodes it joins, whether it sets their ranks (else it is drawn
// between ranks set otherwise), and its label's box, in points. Out: the
// label's centre, and where the arrow's tip is when the curve stops short of it.
struct PetrinetLayoutEdge {
    int from, to;
    int ranks;
    double labelWidth, labelHeight;
    double labelX, labelY;
    int hasTip;
    double tipX, tipY;
};

// Called for each point of an edge's curve in turn: its start, then three
// points for each cubic Bézier piece.
typedef void (*PetrinetCurvePoint)(void *context, int edge, double x, double y);

// Lays the graph out from top to bottom with dot. box receives the drawing's
// bounds: left, bottom, right, top. Returns 0, or else writes why into error.
typedef int (*PetrinetGraphvizLayout)(struct PetrinetLayoutNode *nodes, int nodeCount, struct PetrinetLayoutEdge *edges,
    int edgeCount, PetrinetCurvePoint point, void *context, double box[4], char *error, int errorSize);

#define PETRINET_GRAPHVIZ_LAYOUT "petrinet_graphviz_layout"

#ifdef __cplusplus
}
#endif
