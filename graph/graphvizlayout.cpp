// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The layout module: the program's only code that calls Graphviz. It lays a
// graph out with dot and reads back where each box, curve and label went.
// Graphviz's context is made with dot's plug-in alone and no plug-ins loaded
// on demand, so that no text layout library (Pango, Cairo) comes in: every
// box and label has the size the program gives it, measured in its own font.
#include "graphvizmodule.h"

#include <graphviz/gvc.h>

#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// dot's plug-in, opened once and kept: Graphviz keeps its plug-ins beside
// its libraries, out of the search path.
gvplugin_library_t *dotPlugin()
{
    static gvplugin_library_t *const library = []() -> gvplugin_library_t * {
        void *plugin = dlopen(GRAPHVIZ_DOT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        return plugin ? static_cast<gvplugin_library_t *>(dlsym(plugin, "gvplugin_dot_layout_LTX_library")) : nullptr;
    }();
    return library;
}

// Graphviz wants writable strings for names and values.
void set(void *object, const char *name, const std::string &value)
{
    agsafeset(object, const_cast<char *>(name), const_cast<char *>(value.c_str()), const_cast<char *>(""));
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// A label of exactly this size and nothing in it: an HTML-like table of one
// fixed cell, whole points.
void setEmptyLabel(Agraph_t *graph, Agedge_t *edge, double width, double height)
{
    const std::string table = "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR>"
                              "<TD FIXEDSIZE=\"TRUE\" WIDTH=\""
        + std::to_string(int(width + 0.999)) + "\" HEIGHT=\"" + std::to_string(int(height + 0.999))
        + "\"></TD></TR></TABLE>";
    char *html = agstrdup_html(graph, const_cast<char *>(table.c_str()));
    agsafeset(edge, const_cast<char *>("label"), html, const_cast<char *>(""));
    agstrfree(graph, html);
}

void fail(char *error, int errorSize, const char *why)
{
    if (error && errorSize > 0)
        std::snprintf(error, std::size_t(errorSize), "%s", why);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int petrinet_graphviz_layout(PetrinetLayoutNode *nodes, int nodeCount,
    PetrinetLayoutEdge *edges, int edgeCount, PetrinetCurvePoint point, void *context, double box[4], char *error,
    int errorSize)
{
    for (int e = 0; e < edgeCount; ++e)
        if (edges[e].from < 0 || edges[e].from >= nodeCount || edges[e].to < 0 || edges[e].to >= nodeCount) {
            fail(error, errorSize, "an edge joins a node that does not exist");
            return 1;
        }

    gvplugin_library_t *dot = dotPlugin();
    if (!dot) {
        fail(error, errorSize, "Graphviz's dot plug-in " GRAPHVIZ_DOT_PLUGIN " cannot be opened");
        return 1;
    }
    const lt_symlist_t builtins[] = {{"gvplugin_dot_layout_LTX_library", dot}, {nullptr, nullptr}};
    GVC_t *gvc = gvContextPlugins(builtins, 0);
    if (!gvc) {
        fail(error, errorSize, "Graphviz could not start");
        return 1;
    }
    Agraph_t *graph = agopen(const_cast<char *>("graph"), Agdirected, nullptr);
    set(graph, "rankdir", "TB");
    set(graph, "nodesep", "0.3");
    set(graph, "ranksep", "0.35");
    // Placing the boxes across their ranks is the costly part of dot on a
    // few hundred markings; a bounded search is good enough and keeps a
    // graph of 500 within a second.
    set(graph, "nslimit", "1");

    std::vector<Agnode_t *> made(std::size_t(nodeCount), nullptr);
    for (int n = 0; n < nodeCount; ++n) {
        made[std::size_t(n)] = agnode(graph, const_cast<char *>(("m" + std::to_string(n)).c_str()), 1);
        set(made[std::size_t(n)], "shape", "box");
        set(made[std::size_t(n)], "fixedsize", "true");
        set(made[std::size_t(n)], "label", "");
        set(made[std::size_t(n)], "width", number(nodes[n].width / 72));
        set(made[std::size_t(n)], "height", number(nodes[n].height / 72));
    }
    std::vector<Agedge_t *> joined(std::size_t(edgeCount), nullptr);
    for (int e = 0; e < edgeCount; ++e) {
        // Every edge its own, also two between the same markings.
        joined[std::size_t(e)] = agedge(graph, made[std::size_t(edges[e].from)], made[std::size_t(edges[e].to)],
            const_cast<char *>(("e" + std::to_string(e)).c_str()), 1);
        setEmptyLabel(graph, joined[std::size_t(e)], edges[e].labelWidth, edges[e].labelHeight);
        if (!edges[e].ranks)
            set(joined[std::size_t(e)], "constraint", "false");
    }

    if (gvLayout(gvc, graph, "dot") != 0) {
        agclose(graph);
        gvFreeContext(gvc);
        fail(error, errorSize, "Graphviz could not lay the graph out");
        return 1;
    }

    const boxf bounds = GD_bb(graph);
    box[0] = bounds.LL.x;
    box[1] = bounds.LL.y;
    box[2] = bounds.UR.x;
    box[3] = bounds.UR.y;
    for (int n = 0; n < nodeCount; ++n) {
        nodes[n].x = ND_coord(made[std::size_t(n)]).x;
        nodes[n].y = ND_coord(made[std::size_t(n)]).y;
    }
    for (int e = 0; e < edgeCount; ++e) {
        Agedge_t *edge = joined[std::size_t(e)];
        PetrinetLayoutEdge &out = edges[e];
        out.hasTip = 0;
        if (const textlabel_t *label = ED_label(edge)) {
            out.labelX = label->pos.x;
            out.labelY = label->pos.y;
        }
        const splines *curves = ED_spl(edge);
        if (!curves)
            continue;
        for (int b = 0; b < curves->size; ++b) {
            const bezier &piece = curves->list[b];
            // A later piece starts where the one before ended.
            for (int k = b == 0 ? 0 : 1; k < piece.size; ++k)
                point(context, e, piece.list[k].x, piece.list[k].y);
            if (piece.eflag) {
                out.hasTip = 1;
                out.tipX = piece.ep.x;
                out.tipY = piece.ep.y;
            }
        }
    }
    gvFreeLayout(gvc, graph);
    agclose(graph);
    gvFreeContext(gvc);
    return 0;
}
