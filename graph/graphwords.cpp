// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphwords.h"

#include "analysiswords.h"
#include "netspeech.h"

#include <QStringList>

namespace {

// Puts a reachability graph into words for a legend and a list of markings. Positions are phrased
// by whereWords and only read from the graph, which stays unchanged. A marking's name is put
// together in a fixed order: the tokens held, then its marks, then what can fire there or that it
// is not explored.
QString tokensAt(const TReachabilityGraph &graph, quint32 marking, int place)
{
    const qint64 count = graph.count(marking, place);
    const QString where = whereWords(graph.net().places[std::size_t(place)]);
    // OMEGA is tested before any number is printed, so that it is spoken as ω and not as its
    // numeric value.
    if (count == OMEGA)
        return where + QStringLiteral(": ω tokens");
    return where + (count == 1 ? QStringLiteral(": 1 token") : QStringLiteral(": %1 tokens").arg(count));
}

QString capitalised(QString words)
{
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

} // namespace

QString transitionShortWords(NodePos t)
{
    return QStringLiteral("c%1 r%2").arg(t.I).arg(t.J);
}

QString legendWords(const TPlaceTransitionNet &net)
{
    QStringList places;
    for (NodePos p : net.places)
        places << whereWords(p);
    const QString counts = places.isEmpty() ? QStringLiteral("The net has no place.")
                                            : QStringLiteral("Counts of ") + places.join(QStringLiteral("; ")) + '.';
    if (net.transitions.empty())
        return counts;
    // The first transition serves as the example that ties the short label to the full words.
    // front() needs a non-empty list, which the return above ensures.
    const NodePos t = net.transitions.front();
    return counts
        + QStringLiteral(" Each edge names the transition that fires: %1 for %2.")
              .arg(transitionShortWords(t), whereWords(t));
}

QString markingName(const TReachabilityGraph &graph, quint32 marking, std::optional<quint32> now)
{
    // Places are named by the tokens they hold; an empty one is named only
    // when every place is empty, so that a long net stays short to hear.
    QStringList held;
    for (int p = 0; p < int(graph.net().places.size()); ++p)
        if (graph.count(marking, p) != 0)
            held << tokensAt(graph, marking, p);
    // The ending belongs to the second branch only, since + binds tighter than ?:. With 1 of 3
    // places holding tokens the name ends in "; others empty", with 3 of 3 it does not, and with
    // none it is just "No tokens".
    QString name = held.isEmpty() ? QStringLiteral("No tokens")
                                  : capitalised(held.join(QStringLiteral("; ")))
            + (int(held.size()) < int(graph.net().places.size()) ? QStringLiteral("; others empty") : QString());
    name += '.';

    QStringList marks;
    if (marking == graph.start())
        marks << QStringLiteral("start");
    if (graph.isDead(marking))
        marks << QStringLiteral("dead");
    // An empty now equals no marking, so the mark is then left out.
    if (now == marking)
        marks << QStringLiteral("now");
    if (!marks.isEmpty())
        name += ' ' + capitalised(marks.join(QStringLiteral(", "))) + '.';

    if (!graph.isExpanded(marking)) {
        name += QStringLiteral(" Not explored.");
    } else if (!graph.isDead(marking)) {
        std::vector<int> fireable;
        // The edges of a marking run from its own firstEdge up to that of the next marking. A
        // transition with several edges here is named once, at its first edge.
        for (quint64 e = graph.firstEdge(marking); e < graph.firstEdge(marking + 1); ++e)
            if (std::find(fireable.begin(), fireable.end(), graph.edgeTransition(e)) == fireable.end())
                fireable.push_back(graph.edgeTransition(e));
        name += QStringLiteral(" Can fire ") + transitionListWords(graph.net(), fireable) + '.';
    }
    return name;
}
