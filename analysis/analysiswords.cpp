// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswords.h"

#include "netspeech.h"

#include <QJsonArray>

namespace {

// Puts the answers drawn from a reachability graph into three forms: sentences for a reader, a
// JSON object, and a DOT drawing of the graph itself. The sentences and the JSON both start from
// graph.answers(), whose places and transitions are indices into graph.net(). An answer that is an
// unset optional was not decided, and is told apart from false, zero or an empty list: it becomes
// a "not decided" sentence or a JSON null. A count equal to OMEGA has no bound and must be tested
// for before it is printed as a number.
QString capitalised(QString words)
{
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString placeWords(const TPlaceTransitionNet &net, int place)
{
    return whereWords(net.places[place]);
}

// "1 token", "2 tokens".
QString counted(qint64 count, const char *one, const char *many)
{
    // Only exactly 1 takes the singular, so zero reads "0 tokens".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString tokens(qint64 count)
{
    return counted(count, "token", "tokens");
}

QString markingsAndEdges(const TAnswers &a)
{
    return counted(a.markings, "marking", "markings") + QStringLiteral(" and ")
        + counted(qint64(a.edges), "edge", "edges");
}

// Says why the exploration ended early and how much it had found by then. A complete one gives an
// empty string; answerLines words that case itself and does not call this.
QString howFar(const TAnswers &a)
{
    const QString found = markingsAndEdges(a) + QStringLiteral(" found");
    switch (a.end) {
    case TExplorationEnd::Complete: return {};
    case TExplorationEnd::MarkingLimit:
        return QStringLiteral("The exploration stopped at its limit of %1: %2, and what it could not decide is left "
                              "open.")
            .arg(counted(a.markings, "marking", "markings"), found);
    case TExplorationEnd::MemoryLimit:
        return QStringLiteral("The exploration stopped at its limit of memory: %1, and what it could not decide is "
                              "left open.")
            .arg(found);
    case TExplorationEnd::Cancelled:
        return QStringLiteral("The exploration was cancelled: %1, and what it could not decide is left open.")
            .arg(found);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new way to end is not handled.
    return {};
}

// "I,J", column first.
QString position(NodePos n)
{
    return QStringLiteral("%1,%2").arg(n.I).arg(n.J);
}

// Keeps two cases apart: an unset list becomes null, while a list that is set but empty becomes
// []. For deadTransitions, [] says that every transition can fire, null that it is not known.
QJsonValue transitionArray(const TPlaceTransitionNet &net, const std::optional<std::vector<int>> &transitions)
{
    if (!transitions)
        return QJsonValue::Null;
    QJsonArray array;
    for (int t : *transitions)
        array.append(position(net.transitions[t]));
    return array;
}

QJsonValue optionalBool(std::optional<bool> answer)
{
    return answer ? QJsonValue(*answer) : QJsonValue(QJsonValue::Null);
}

// A DOT string, quoted.
QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    // Going byte by byte is sound in UTF-8: the bytes of a quote, a backslash or a newline never
    // occur inside a longer character, so "ω" passes through whole.
    for (const char ch : text.toUtf8()) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        // A real newline becomes a backslash and an n, which DOT shows as a line break in a label.
        if (ch == '\n')
            out += "\\n";
        else
            out += ch;
    }
    return out + '"';
}

// A transition at I 3, J 2 gives "T(3,2)".
QString shortName(const char *kind, NodePos n)
{
    return QStringLiteral("%1(%2,%3)").arg(QLatin1String(kind)).arg(n.I).arg(n.J);
}

} // namespace

QString countWords(qint64 count)
{
    return count == OMEGA ? QStringLiteral("ω") : QString::number(count);
}

// The counts stand in the order of net.places, such as "1 0 ω" for three places. The legend in
// graphDot names the places in the same order, which is what lets a reader match them; change both
// together.
QString markingWords(const TReachabilityGraph &graph, quint32 marking)
{
    QStringList counts;
    for (int p = 0; p < int(graph.net().places.size()); ++p)
        counts << countWords(graph.count(marking, p));
    return counts.join(QLatin1Char(' '));
}

// Keeps the order and any repeats, since answerLines also passes firing sequences, where both
// matter. An empty list reads "none".
QString transitionListWords(const TPlaceTransitionNet &net, const std::vector<int> &transitions)
{
    QStringList names;
    for (int t : transitions)
        names << whereWords(net.transitions[t]);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral("; "));
}

// One sentence per entry, from the size of the graph down to reversibility. a.bounds must hold an
// entry for each place of the net, as it is read by place index.
QStringList answerLines(const TReachabilityGraph &graph)
{
    const TAnswers &a = graph.answers();
    const TPlaceTransitionNet &net = graph.net();
    QStringList lines;
    if (a.complete())
        lines << (graph.isCoverability()
                ? QStringLiteral("Coverability graph: %1, where ω stands for a count that grows without bound.")
                : QStringLiteral("Reachability graph: %1, every marking the net can reach."))
                     .arg(markingsAndEdges(a));
    else
        lines << howFar(a);

    // This tests whether there is an answer at all; the answer itself is read by *a.bounded below.
    // The same goes for a.safe and a.reversible.
    if (!a.bounded)
        lines << QStringLiteral("Whether the net is bounded is not decided.");
    else
        lines << (*a.bounded ? QStringLiteral("The net is bounded.")
                             : QStringLiteral("The net is unbounded: a marking covers one on its way and has more "
                                              "somewhere."));
    // Undecided places get one shared sentence after the loop instead of one each. With bounds 2,
    // unset and OMEGA, the first place "holds at most 2 tokens", the third "is unbounded", and the
    // closing line speaks of "the other places"; with none set, it speaks of "the places".
    bool someUndecided = false;
    for (int p = 0; p < int(net.places.size()); ++p) {
        if (!a.bounds[p])
            someUndecided = true;
        else if (*a.bounds[p] == OMEGA)
            lines << capitalised(placeWords(net, p)) + QStringLiteral(" is unbounded.");
        else
            lines << capitalised(placeWords(net, p)) + QStringLiteral(" holds at most %1.").arg(tokens(*a.bounds[p]));
    }
    if (someUndecided)
        lines << (std::ranges::any_of(a.bounds, [](const auto &b) { return b.has_value(); })
                ? QStringLiteral("The bounds of the other places are not decided.")
                : QStringLiteral("The bounds of the places are not decided."));
    if (!a.safe)
        lines << QStringLiteral("Whether the net is safe is not decided.");
    else
        lines << (*a.safe ? QStringLiteral("The net is safe: no place ever holds more than 1 token.")
                          : QStringLiteral("The net is not safe: a place can hold more than 1 token."));

    // An unset optional is not equal to false, so a net whose boundedness is undecided goes to the
    // else branch, where partial findings can still be told.
    if (a.bounded == false) {
        lines << QStringLiteral("Deadlocks, liveness and reversibility are not decided for an unbounded net.");
    } else {
        // Built before it is known whether it will be used; only the lines that report a dead
        // marking append it. A set but empty sequence means that the start itself is dead. A
        // nonzero a.deadlocks must come with a sequence, because an unset one gets the same
        // wording as an empty one.
        const QString way = a.shortestToDeadlock && !a.shortestToDeadlock->empty()
            ? QStringLiteral("a shortest firing sequence to one: %1.")
                  .arg(transitionListWords(net, *a.shortestToDeadlock))
            : QStringLiteral("the start is one: nothing can fire there.");
        // The order of the tests matters: a count of zero, then any other known count, then a path
        // to a dead marking without a full count, and last nothing known.
        if (a.deadlocks && *a.deadlocks == 0)
            lines << QStringLiteral("No dead marking: something can always fire.");
        else if (a.deadlocks)
            lines << (*a.deadlocks == 1
                             ? QStringLiteral("1 dead marking, where nothing can fire; ")
                             : QStringLiteral("%1 dead markings, where nothing can fire; ").arg(*a.deadlocks))
                    + way;
        else if (a.shortestToDeadlock)
            lines << QStringLiteral("The net can die, though how many dead markings it has is not decided; ") + way;
        else
            lines << QStringLiteral("Whether the net can die is not decided.");
    }

    // Stands outside the test for boundedness, so it is told for an unbounded net too.
    if (a.deadTransitions)
        lines << QStringLiteral("Transitions that never fire: %1.").arg(transitionListWords(net, *a.deadTransitions));
    else
        lines << QStringLiteral("Which transitions never fire is not decided.");
    // True for bounded and for undecided nets. For an unbounded one, the sentence on deadlocks,
    // liveness and reversibility has already covered these.
    if (a.bounded != false) {
        if (a.liveTransitions)
            lines << QStringLiteral("Live transitions, which can always fire again: %1.")
                         .arg(transitionListWords(net, *a.liveTransitions));
        else
            lines << QStringLiteral("Which transitions are live is not decided.");
        if (!a.reversible)
            lines << QStringLiteral("Whether the net is reversible is not decided.");
        else
            lines << (*a.reversible
                    ? QStringLiteral("The net is reversible: the start can be reached again from every marking.")
                    : QStringLiteral("The net is not reversible: from some marking the start cannot be reached "
                                     "again."));
    }
    return lines;
}

// Mirrors answerLines for programs. An empty shortestToDeadlock array means that the start is
// dead; null means that no dead marking exists or none is known.
QJsonObject answersJson(const TReachabilityGraph &graph)
{
    const TAnswers &a = graph.answers();
    const TPlaceTransitionNet &net = graph.net();
    QJsonObject bounds;
    // Keyed by "I,J", each place has one of three values: null if undecided, the string
    // "unbounded" for OMEGA, or a number. A reader must be ready for all three types.
    for (int p = 0; p < int(net.places.size()); ++p)
        bounds.insert(position(net.places[p]),
            !a.bounds[p]                ? QJsonValue(QJsonValue::Null)
                : *a.bounds[p] == OMEGA ? QJsonValue(QStringLiteral("unbounded"))
                                        : QJsonValue(double(*a.bounds[p])));
    QJsonObject json;
    // JSON numbers are written from doubles here, which hold whole numbers exactly up to 2^53.
    json.insert(QStringLiteral("markings"), double(a.markings));
    json.insert(QStringLiteral("edges"), double(a.edges));
    json.insert(QStringLiteral("complete"), a.complete());
    json.insert(QStringLiteral("bounded"), optionalBool(a.bounded));
    json.insert(QStringLiteral("bounds"), bounds);
    json.insert(QStringLiteral("safe"), optionalBool(a.safe));
    json.insert(QStringLiteral("deadlocks"), a.deadlocks ? QJsonValue(double(*a.deadlocks)) : QJsonValue::Null);
    // A sequence only where a dead marking is known: none, or not decided, is null.
    json.insert(QStringLiteral("shortestToDeadlock"),
        a.deadlocks == 0u ? QJsonValue(QJsonValue::Null) : transitionArray(net, a.shortestToDeadlock));
    json.insert(QStringLiteral("deadTransitions"), transitionArray(net, a.deadTransitions));
    json.insert(QStringLiteral("liveTransitions"), transitionArray(net, a.liveTransitions));
    json.insert(QStringLiteral("reversible"), optionalBool(a.reversible));
    return json;
}

// Writes one node per marking, named m0, m1 and so on by its index, and one arrow per edge, so the
// text grows with the whole graph.
QByteArray graphDot(const TReachabilityGraph &graph)
{
    const TPlaceTransitionNet &net = graph.net();
    QStringList order;
    for (NodePos p : net.places)
        order << shortName("P", p);
    const QString legend
        = (graph.isCoverability() ? QStringLiteral("Coverability graph") : QStringLiteral("Reachability graph"))
        + QStringLiteral("\nCounts of ")
        + (order.isEmpty() ? QStringLiteral("no place") : order.join(QLatin1Char(' ')));

    QByteArray dot = "digraph reachability {\n";
    dot += "  graph [label=" + quoted(legend) + ", labelloc=t];\n";
    dot += "  node [shape=box, fontname=\"DejaVu Sans Mono\"];\n";
    for (quint32 m = 0; m < graph.markingCount(); ++m) {
        QString label = markingWords(graph, m);
        // Extra attributes follow the label inside the same brackets, so each piece begins with
        // its own comma.
        QByteArray style;
        if (m == graph.start()) {
            label += QStringLiteral("\nstart");
            style += ", penwidth=3";
        }
        // Tested before isExpanded, so a dead marking is never also labelled "not explored". A
        // marking can be both start and dead, and then carries both words and both styles.
        if (graph.isDead(m)) {
            label += QStringLiteral("\ndead");
            style += ", color=red, fontcolor=red";
        } else if (!graph.isExpanded(m)) {
            label += QStringLiteral("\nnot explored");
            style += ", style=dashed";
        }
        dot += "  m" + QByteArray::number(m) + " [label=" + quoted(label) + style + "];\n";
    }
    // The edges leaving m are numbered without gaps from firstEdge(m) up to, but not including,
    // firstEdge(m + 1). If firstEdge(0) is 0 and firstEdge(1) is 2, edges 0 and 1 leave m0. For
    // the last marking this asks for firstEdge(markingCount()), which must give the end of all
    // edges.
    for (quint32 m = 0; m < graph.markingCount(); ++m)
        for (quint64 e = graph.firstEdge(m); e < graph.firstEdge(m + 1); ++e)
            dot += "  m" + QByteArray::number(m) + " -> m" + QByteArray::number(graph.edgeTarget(e))
                + " [label=" + quoted(shortName("T", net.transitions[graph.edgeTransition(e)])) + "];\n";
    dot += "}\n";
    return dot;
}
