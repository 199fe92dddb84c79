// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphlayout.h"

#include "graphvizmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::mutex layoutMutex; // Graphviz lays out one graph at a time
// Written under the mutex but atomic because layoutModuleLoaded() reads it without the lock, so
// that asking never waits for a layout in progress.
std::atomic<bool> loaded = false;

// Gathered in Graphviz's points; turned into ours once the bounds are known.
void addPoint(void *context, int edge, double x, double y)
{
    (*static_cast<std::vector<TLaidOutEdge> *>(context))[std::size_t(edge)].curve.emplace_back(x, y);
}

} // namespace

QString layoutModulePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QString::fromUtf8(PETRINET_LAYOUT_MODULE_FROM_BIN "/" PETRINET_LAYOUT_MODULE_FILE));
}

bool layoutModuleLoaded()
{
    return loaded;
}

std::variant<TLayout, QString> layOut(const TLayoutRequest &request)
{
    const std::lock_guard lock(layoutMutex);
    // Kept loaded once loaded: Graphviz's libraries stay for the next layout.
    static QLibrary module;
    // Stays null when loading fails, so the next call tries again.
    static PetrinetGraphvizLayout function = nullptr;
    if (!function) {
        module.setFileName(layoutModulePath());
        function = reinterpret_cast<PetrinetGraphvizLayout>(module.resolve(PETRINET_GRAPHVIZ_LAYOUT));
        if (!function)
            return QStringLiteral("the layout module %1 cannot be loaded: %2")
                .arg(QDir::toNativeSeparators(layoutModulePath()), module.errorString());
        loaded = true;
    }

    // The same arrays carry sizes in and positions out, in the request's order, so index e means
    // one edge throughout.
    std::vector<PetrinetLayoutNode> nodes;
    nodes.reserve(request.boxes.size());
    for (const QSizeF &box : request.boxes)
        nodes.push_back({box.width(), box.height(), 0, 0});
    std::vector<PetrinetLayoutEdge> edges;
    edges.reserve(request.edges.size());
    for (const TLayoutEdgeIn &edge : request.edges)
        edges.push_back(
            {edge.from, edge.to, edge.ranks ? 1 : 0, edge.label.width(), edge.label.height(), 0, 0, 0, 0, 0});

    TLayout layout;
    // Sized before the call because addPoint() indexes by edge number and adds no elements itself.
    layout.edges.resize(request.edges.size());
    double box[4] = {0, 0, 0, 0};
    char error[256] = {};
    // Any result but 0 drops the half-filled layout and returns the text in error instead.
    if (function(nodes.data(), int(nodes.size()), edges.data(), int(edges.size()), addPoint, &layout.edges, box, error,
            int(sizeof error))
        != 0)
        return QString::fromUtf8(error);

    // Graphviz's points, y upwards from the bottom of its box, become ours.
    const auto turned = [&](double x, double y) { return QPointF(x - box[0], box[3] - y); };
    // With a box of {10, 20, 110, 80} the size is 100 by 60; turned() takes (10, 80) to (0, 0) and
    // (110, 20) to (100, 60).
    layout.size = QSizeF(std::max(0.0, box[2] - box[0]), std::max(0.0, box[3] - box[1]));
    for (const PetrinetLayoutNode &node : nodes)
        layout.centres.push_back(turned(node.x, node.y));
    for (std::size_t e = 0; e < edges.size(); ++e) {
        TLaidOutEdge &out = layout.edges[e];
        for (QPointF &p : out.curve)
            p = turned(p.x(), p.y());
        out.labelCentre = turned(edges[e].labelX, edges[e].labelY);
        // Without a tip of its own the edge gets its curve's last point, which the loop above has
        // already turned; turning it again would misplace it. An empty curve gives (0, 0).
        out.tip = edges[e].hasTip ? turned(edges[e].tipX, edges[e].tipY)
                                  : (out.curve.empty() ? QPointF() : out.curve.back());
    }
    return layout;
}
