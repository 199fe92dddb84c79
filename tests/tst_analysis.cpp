// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis without a window: the answers for small nets worked out by
// hand, the graph against the token game played at random, the rule the
// analysis compiles against the window's own, and an exploration that stops
// at its limits or when cancelled.
#include "analysiswords.h"
#include "netdocument.h"
#include "netpicture.h"
#include "reachability.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <random>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace {

using Picture = std::vector<std::string>;
// Counts a one-digit picture cannot show: below zero, or large.
using Counts = std::vector<std::pair<NodePos, int>>;

TNet netWith(const Picture &picture, const Counts &counts = {})
{
    TNet net = netOf(TextNet(picture));
    for (const auto &[n, count] : counts)
        net.node(n).setValue(count);
    return net;
}

QJsonObject jsonOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("A test's expected JSON does not parse: %s", qPrintable(error.errorString()));
    return document.object();
}

TExploreOptions limitedTo(quint32 markings, std::size_t bytes = DEFAULT_MEMORY_LIMIT)
{
    TExploreOptions options;
    options.markingLimit = markings;
    options.memoryLimit = bytes;
    return options;
}

// The net read with the counts of a marking in place of its own: the
// window's firing rule asks it what it asks the window's net.
struct MarkedNet {
    const TNet &net;
    const TPlaceTransitionNet &compiled;
    const std::vector<int> &marking;
    TItemState state(NodePos n) const { return net.state(n); }
    int code(CellPos p) const { return net.code(p); }
    int value(NodePos n) const
    {
        const int p = compiled.placeIndex(n);
        return p < 0 ? net.value(n) : marking[p];
    }
};

// A random net on a block of the lattice: each node empty, a place with up to
// maxTokens or a transition, each arc cell an arrow in any direction or none.
TNet randomNet(std::mt19937 &rng, int columns, int rows, int maxTokens)
{
    TNet net;
    std::uniform_int_distribution<int> kind(0, 2), tokens(0, maxTokens), percent(0, 99);
    for (int I = 1; I <= columns; ++I)
        for (int J = 1; J <= rows; ++J) {
            const TItemState k = TItemState(kind(rng));
            net.node({I, J}).setState(k);
            if (k == TItemState::Place)
                net.node({I, J}).setValue(tokens(rng));
        }
    for (int c = 1; c <= 2 * columns; ++c)
        for (int r = 1; r <= 2 * rows; ++r)
            if (isArcCell({c, r}) && percent(rng) < 60) {
                const int none = noArcCode(cellClass({c, r}));
                const int directions = cellClass({c, r}) == TCellClass::Diagonal ? 4 : 2;
                net.cell({c, r}) = TArcCell(none + 1 + std::uniform_int_distribution<int>(0, directions - 1)(rng));
            }
    return net;
}

QString markingText(const std::vector<int> &marking)
{
    QStringList counts;
    for (int count : marking)
        counts << QString::number(count);
    return counts.join(' ');
}

// Whether every count of the graph's marking is at least the marking's.
bool coveredBy(const TReachabilityGraph &graph, quint32 node, const std::vector<int> &marking)
{
    for (int p = 0; p < int(marking.size()); ++p)
        if (graph.count(node, p) < marking[p])
            return false;
    return true;
}

// A ring of four places and four transitions round a 3 x 3 block, its tokens
// in the first place; C(n + 3, 3) markings for n tokens.
const Picture Ring4 = {"1>T>o", "^   v", "T   T", "^   v", "o<T<o"};
// Two processes share one token: idle above and below, critical next to the
// shared place in the middle.
const Picture Mutex = {"    1", "   z q", "  T>o>T", "   q z", "    1", "   z q", "  T>o>T", "   q z", "    1"};

} // namespace

Q_DECLARE_METATYPE(Picture)
Q_DECLARE_METATYPE(Counts)

class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void answersAreThoseWorkedOutByHand_data();
    void answersAreThoseWorkedOutByHand();
    void compiledRuleIsTheTokenGamesRule();
    void everyPlayOfTheTokenGameIsAWalkInTheGraph();
    void graphLeadsFromAnyMarkingToAnyOther();
    void explorationStopsAtTheLimitAndDecidesOnlyWhatItReached_data();
    void explorationStopsAtTheLimitAndDecidesOnlyWhatItReached();
    void explorationStopsWhenCancelledOrOutOfMemory();
    void progressCountsUpToTheMarkingsFound();
};

// Each row's answers are worked out by hand (or, for rings, by the formula
// C(n + k - 1, k - 1) for n tokens on k places), in the JSON of the command
// line: places and transitions by column and row.
void AnalysisTest::answersAreThoseWorkedOutByHand_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a ring with 1 token") << Ring4 << Counts{} << QByteArray(R"({
        "markings": 4, "edges": 4, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 1, "1,3": 1, "3,3": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,1", "1,2", "3,2", "2,3"], "reversible": true})");
    // C(6, 3) = 20 markings; each of the 4 transitions fires wherever its
    // place holds a token: C(5, 3) = 10 markings each.
    QTest::newRow("a ring with 3 tokens") << Ring4 << Counts{{{1, 1}, 3}} << QByteArray(R"({
        "markings": 20, "edges": 40, "complete": true, "bounded": true,
        "bounds": {"1,1": 3, "3,1": 3, "1,3": 3, "3,3": 3}, "safe": false,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,1", "1,2", "3,2", "2,3"], "reversible": true})");
    QTest::newRow("a chain that dies") << Picture{"1>T>o>T>o"} << Counts{} << QByteArray(R"({
        "markings": 3, "edges": 2, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 1, "5,1": 1}, "safe": true,
        "deadlocks": 1, "shortestToDeadlock": ["2,1", "4,1"], "deadTransitions": [],
        "liveTransitions": [], "reversible": false})");
    // Idle A, critical A, shared, critical B, idle B: the start, A inside, B inside.
    QTest::newRow("mutual exclusion") << Mutex << Counts{} << QByteArray(R"({
        "markings": 3, "edges": 4, "complete": true, "bounded": true,
        "bounds": {"3,1": 1, "3,2": 1, "3,3": 1, "3,4": 1, "3,5": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,2", "4,2", "2,4", "4,4"], "reversible": true})");
    // Producer (ready 1,1; loaded 2,2), free slots 1,3 and buffer 2,3,
    // consumer (loaded 3,4; ready 2,5): 2 x 2 x 3 markings. Produce and
    // consume fire in the 6 markings where their process is ready; deliver
    // where the producer is loaded and the buffer not full (4), take where the
    // consumer is ready and the buffer not empty (4).
    QTest::newRow("a producer and a consumer with a buffer of 2")
        << Picture{"1>T", "^ v", "T<o", "^c", "2 o", " qv", "  T>o", "  ^ v", "  1<T"} << Counts{} << QByteArray(R"({
        "markings": 12, "edges": 20, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "2,2": 1, "1,3": 2, "2,3": 2, "3,4": 1, "2,5": 1}, "safe": false,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,1", "1,2", "2,4", "3,5"], "reversible": true})");
    // Start (0), then (ω), which the source keeps at ω.
    QTest::newRow("a source transition") << Picture{"T>o"} << Counts{} << QByteArray(R"({
        "markings": 2, "edges": 2, "complete": true, "bounded": false,
        "bounds": {"2,1": "unbounded"}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": null, "reversible": null})");
    // (0 1 0) -> (ω 1 0) and (0 0 1); (ω 1 0) -> itself and (ω 0 1);
    // (0 0 1) -> (1 0 1), which covers (0 0 1): (ω 0 1); (ω 0 1) -> itself.
    QTest::newRow("a source beside a bounded chain") << Picture{"T>o", "", "1>T>o"} << Counts{} << QByteArray(R"({
        "markings": 4, "edges": 6, "complete": true, "bounded": false,
        "bounds": {"2,1": "unbounded", "1,2": 1, "3,2": 1}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": null, "reversible": null})");
    QTest::newRow("a transition that never fires")
        << Picture{"1>T", "^ v", "T<o", "", "o>T"} << Counts{} << QByteArray(R"({
        "markings": 2, "edges": 2, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "2,2": 1, "1,3": 0}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": ["2,3"],
        "liveTransitions": ["2,1", "1,2"], "reversible": true})");
    QTest::newRow("a start where nothing fires") << Picture{"o>T>1"} << Counts{} << QByteArray(R"({
        "markings": 1, "edges": 0, "complete": true, "bounded": true,
        "bounds": {"1,1": 0, "3,1": 1}, "safe": true,
        "deadlocks": 1, "shortestToDeadlock": [], "deadTransitions": ["2,1"],
        "liveTransitions": [], "reversible": true})");
    // The first firing leads into a ring for good.
    QTest::newRow("a net that cannot get back to its start")
        << Picture{"1>T>o>T", "    ^ v", "    T<o"} << Counts{} << QByteArray(R"({
        "markings": 3, "edges": 3, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 1, "4,2": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["4,1", "3,2"], "reversible": false})");
    // The start chooses one of two rings for good: two terminal components
    // that share no transition, so none is live.
    QTest::newRow("a choice between two rings for good")
        << Picture{"  T<1>T", "  v   v", "T>o   o>T", "^ v   ^ v", "o<T   T<o"} << Counts{} << QByteArray(R"({
        "markings": 5, "edges": 6, "complete": true, "bounded": true,
        "bounds": {"3,1": 1, "2,2": 1, "4,2": 1, "1,3": 1, "5,3": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": [], "reversible": false})");
    // The answers of the mutual exclusion and the ring with 1 token.
    QTest::newRow("arrows between two places change nothing")
        << Picture{"    1", "   zvq", "  T>o>T", "   q^z", "    1", "   zvq", "  T>o>T", "   q z", "    1"} << Counts{}
        << QByteArray(R"({
        "markings": 3, "edges": 4, "complete": true, "bounded": true,
        "bounds": {"3,1": 1, "3,2": 1, "3,3": 1, "3,4": 1, "3,5": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,2", "4,2", "2,4", "4,4"], "reversible": true})");
    QTest::newRow("arrows between two transitions change nothing")
        << Picture{"1>T>o", "^z cv", "T   T", "^   v", "o<T<o"} << Counts{} << QByteArray(R"({
        "markings": 4, "edges": 4, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 1, "1,3": 1, "3,3": 1}, "safe": true,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,1", "1,2", "3,2", "2,3"], "reversible": true})");
    // 300 tokens need two bytes a count: 301 markings, the dead one 300
    // firings away.
    QTest::newRow("counts past one byte") << Picture{"1>T>o"} << Counts{{{1, 1}, 300}} << [] {
        QByteArray way;
        for (int k = 0; k < 300; ++k)
            way += k == 0 ? "\"2,1\"" : ", \"2,1\"";
        return R"({"markings": 301, "edges": 300, "complete": true, "bounded": true,
            "bounds": {"1,1": 300, "3,1": 300}, "safe": false, "deadlocks": 1,
            "shortestToDeadlock": [)"
            + way + R"(], "deadTransitions": [], "liveTransitions": [], "reversible": false})";
    }();
    // Below zero a place holds back its transition; it never becomes ω.
    QTest::newRow("a count below zero") << Picture{"o>T>o", "", "T>o>T>o"} << Counts{{{1, 1}, -3}, {{2, 2}, -2}}
                                        << QByteArray(R"({
        "markings": 3, "edges": 5, "complete": true, "bounded": false,
        "bounds": {"1,1": -3, "3,1": 0, "2,2": "unbounded", "4,2": "unbounded"}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": ["2,1"],
        "liveTransitions": null, "reversible": null})");
    QTest::newRow("a count that reaches 2147483647 is bounded")
        << Picture{"1>T>o"} << Counts{{{3, 1}, 2147483646}} << QByteArray(R"({
        "markings": 2, "edges": 1, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 2147483647}, "safe": false,
        "deadlocks": 1, "shortestToDeadlock": ["2,1"], "deadTransitions": [],
        "liveTransitions": [], "reversible": false})");
    // (2, 2147483646), (1, 2147483647), then one more would pass: ω.
    QTest::newRow("a count that would pass 2147483647 is unbounded")
        << Picture{"2>T>o"} << Counts{{{3, 1}, 2147483646}} << QByteArray(R"({
        "markings": 3, "edges": 2, "complete": true, "bounded": false,
        "bounds": {"1,1": 2, "3,1": "unbounded"}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": null, "reversible": null})");
    QTest::newRow("no net at all") << Picture{} << Counts{} << QByteArray(R"({
        "markings": 1, "edges": 0, "complete": true, "bounded": true, "bounds": {}, "safe": true,
        "deadlocks": 1, "shortestToDeadlock": [], "deadTransitions": [],
        "liveTransitions": [], "reversible": true})");
}

void AnalysisTest::answersAreThoseWorkedOutByHand()
{
    QFETCH(Picture, picture);
    QFETCH(Counts, counts);
    QFETCH(QByteArray, expected);
    const TReachabilityGraph graph = explore(netWith(picture, counts));
    const QJsonObject answers = answersJson(graph);
    const QJsonObject wanted = jsonOf(expected);
    for (const QString &key : wanted.keys())
        QVERIFY2(answers.value(key) == wanted.value(key),
            qPrintable(
                QStringLiteral("%1: %2, expected %3")
                    .arg(key,
                        QString::fromUtf8(
                            QJsonDocument(QJsonObject{{key, answers.value(key)}}).toJson(QJsonDocument::Compact)),
                        QString::fromUtf8(
                            QJsonDocument(QJsonObject{{key, wanted.value(key)}}).toJson(QJsonDocument::Compact)))));
    QCOMPARE(answers.keys(), wanted.keys());
}

// The analysis compiles the net once, by the window's firing rule; on random
// nets and markings its transitions fire where the window's rule says, and
// move what it moves.
void AnalysisTest::compiledRuleIsTheTokenGamesRule()
{
    std::mt19937 rng(20261218);
    int enabledSeen = 0, disabledSeen = 0;
    for (int round = 0; round < 200; ++round) {
        const TNet net = randomNet(rng, 6, 5, 2);
        const TPlaceTransitionNet compiled = placeTransitionNet(net);
        std::vector<int> marking(compiled.places.size());
        std::uniform_int_distribution<int> count(-1, 2);
        for (int &c : marking)
            c = count(rng);
        const MarkedNet marked{net, compiled, marking};
        for (int t = 0; t < int(compiled.transitions.size()); ++t) {
            const NodePos at = compiled.transitions[t];
            const bool enabled = transitionEnabled(marked, at);
            QCOMPARE(compiled.enabled(marking, t), enabled);
            (enabled ? enabledSeen : disabledSeen) += 1;
            std::vector<int> byRule = marking, byCompiled = marking;
            fireTransition(marked, at, [&](NodePos p, int delta) { byRule[compiled.placeIndex(p)] += delta; });
            for (int p : compiled.inputs[t])
                --byCompiled[p];
            for (int p : compiled.outputs[t])
                ++byCompiled[p];
            QCOMPARE(byCompiled, byRule);
        }
    }
    QVERIFY(enabledSeen > 100 && disabledSeen > 100);
}

// The token game played at random from the start, through the document as
// the window plays it: every marking it reaches is in the graph, and every
// firing is an edge. In a coverability graph every marking is covered.
void AnalysisTest::everyPlayOfTheTokenGameIsAWalkInTheGraph()
{
    std::mt19937 rng(18122026);
    int bounded = 0, unbounded = 0, firings = 0;
    for (int round = 0; round < 300; ++round) {
        const TNet net = randomNet(rng, 5, 4, 2);
        const TReachabilityGraph graph = explore(net, limitedTo(20000));
        if (!graph.answers().complete())
            continue;
        (graph.isCoverability() ? unbounded : bounded) += 1;
        TNetDocument document;
        document.replaceNet(net, {});
        quint32 at = graph.start();
        for (int step = 0; step < 60; ++step) {
            document.colorTransitions(true);
            std::vector<NodePos> enabled;
            for (const TItem &node : document.net().Items)
                if (node.isMarked())
                    enabled.push_back({node.X, node.Y});
            const std::vector<int> before = graph.net().markingOf(document.net());
            if (graph.isCoverability()) {
                QVERIFY2(std::ranges::any_of(std::views::iota(0u, graph.markingCount()),
                             [&](quint32 m) { return coveredBy(graph, m, before); }),
                    qPrintable(markingText(before)));
                if (enabled.empty())
                    break;
                document.fire(enabled[std::uniform_int_distribution<std::size_t>(0, enabled.size() - 1)(rng)]);
                continue;
            }
            QCOMPARE(graph.find(before), std::optional<quint32>(at));
            QCOMPARE(graph.isDead(at), enabled.empty());
            if (enabled.empty())
                break;
            const NodePos t = enabled[std::uniform_int_distribution<std::size_t>(0, enabled.size() - 1)(rng)];
            document.fire(t);
            ++firings;
            const std::optional<quint32> next = graph.find(graph.net().markingOf(document.net()));
            QVERIFY2(next, qPrintable(markingText(graph.net().markingOf(document.net()))));
            const TEdge edge{*next, graph.net().transitionIndex(t)};
            QVERIFY2(std::ranges::count(graph.edges(at), edge) == 1,
                qPrintable(QStringLiteral("no edge from %1 by (%2, %3)").arg(at).arg(t.I).arg(t.J)));
            at = *next;
        }
    }
    QVERIFY2(bounded >= 50 && unbounded >= 20 && firings >= 1000,
        qPrintable(QStringLiteral("%1 bounded, %2 unbounded, %3 firings").arg(bounded).arg(unbounded).arg(firings)));
}

// What the graph window asks of a graph: a marking found again, the way
// between two markings, the edges into each, and the way it was first found.
void AnalysisTest::graphLeadsFromAnyMarkingToAnyOther()
{
    const TReachabilityGraph chain = explore(netWith({"1>T>o>T>o"}));
    const std::optional<quint32> middle = chain.find(std::vector<int>{0, 1, 0});
    const std::optional<quint32> end = chain.find(std::vector<int>{0, 0, 1});
    QVERIFY(middle && end);
    QCOMPARE(chain.find(std::vector<int>{1, 1, 0}), std::nullopt);
    QCOMPARE(chain.find(std::vector<int>{1, 0}), std::nullopt);
    QCOMPARE(chain.shortestPath(chain.start(), *end), std::optional(std::vector<int>{0, 1}));
    QCOMPARE(chain.shortestPath(*middle, *middle), std::optional(std::vector<int>{}));
    QCOMPARE(chain.shortestPath(*end, chain.start()), std::nullopt);
    QCOMPARE(chain.cameFrom(*end), std::optional(TEdge{*middle, 1}));
    QCOMPARE(chain.cameFrom(chain.start()), std::nullopt);
    QVERIFY(chain.isDead(*end) && !chain.isDead(*middle));

    const TReachabilityGraph ring = explore(netWith(Ring4, {{{1, 1}, 3}}));
    const std::optional<quint32> last = ring.find(std::vector<int>{0, 0, 0, 3});
    QVERIFY(last);
    // The ring runs 1,1 -> 3,1 -> 3,3 -> 1,3 -> 1,1: each of the three tokens
    // takes two firings from 3,3 back to 1,1, and two from 1,1 to 3,3.
    QCOMPARE(ring.shortestPath(*last, ring.start())->size(), std::size_t(6));
    QCOMPARE(ring.shortestPath(ring.start(), *last)->size(), std::size_t(6));

    // Every edge appears once among the incoming edges of its target.
    const TIncomingEdges in = ring.incomingEdges();
    quint64 total = 0;
    for (quint32 m = 0; m < ring.markingCount(); ++m) {
        for (const TEdge &back : in.to(m))
            QCOMPARE(std::ranges::count(ring.edges(back.target), TEdge{m, back.transition}), 1);
        total += in.to(m).size();
    }
    QCOMPARE(total, ring.edgeCount());
    QCOMPARE(markingWords(ring, *last), QStringLiteral("0 0 0 3"));
    QCOMPARE(markingWords(explore(netWith({"T>o"})), 1), QStringLiteral("ω"));
}

// A limit of markings below what the net reaches stops the exploration: the
// answers that need every marking are left undecided, and what it proved on
// the way is kept.
void AnalysisTest::explorationStopsAtTheLimitAndDecidesOnlyWhatItReached_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<quint32>("limit");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a ring at exactly its 20 markings")
        << Ring4 << 20u << QByteArray(R"({"markings": 20, "complete": true, "bounded": true})");
    QTest::newRow("a ring one marking short") << Ring4 << 19u << QByteArray(R"({
        "markings": 19, "complete": false, "bounded": null,
        "bounds": {"1,1": null, "3,1": null, "1,3": null, "3,3": null}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": null,
        "liveTransitions": null, "reversible": null})");
    // Start (0 1 0 0 0), left dead end, right chain: the dead end is found
    // before the third marking of the chain would pass the limit.
    QTest::newRow("a dead end found before the limit") << Picture{"o<T<1>T>o>T>o>T>o"} << 3u << QByteArray(R"({
        "markings": 3, "edges": 2, "complete": false, "bounded": null, "safe": null,
        "deadlocks": null, "shortestToDeadlock": ["2,1"], "deadTransitions": null})");
    QTest::newRow("an unbounded net shown before the limit") << Picture{"T>o>T>o>T>o"} << 2u << QByteArray(R"({
        "markings": 2, "complete": false, "bounded": false,
        "bounds": {"2,1": "unbounded", "4,1": null, "6,1": null}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": null})");
}

void AnalysisTest::explorationStopsAtTheLimitAndDecidesOnlyWhatItReached()
{
    QFETCH(Picture, picture);
    QFETCH(quint32, limit);
    QFETCH(QByteArray, expected);
    const TReachabilityGraph graph
        = explore(netWith(picture, picture == Ring4 ? Counts{{{1, 1}, 3}} : Counts{}), limitedTo(limit));
    const QJsonObject answers = answersJson(graph);
    const QJsonObject wanted = jsonOf(expected);
    for (const QString &key : wanted.keys())
        QVERIFY2(answers.value(key) == wanted.value(key), qPrintable(key));
    QCOMPARE(graph.answers().end == TExplorationEnd::MarkingLimit, !answers.value("complete").toBool());
    // A marking found but not reached has no edges yet, and is not dead.
    for (quint32 m = 0; m < graph.markingCount(); ++m)
        if (!graph.isExpanded(m))
            QVERIFY(!graph.isDead(m) && graph.edges(m).empty());
}

// Cancelled from the progress callback, as a window's button would, the
// exploration ends at the next look at the flag; with too little memory at
// once.
void AnalysisTest::explorationStopsWhenCancelledOrOutOfMemory()
{
    // The ring of four with 60 tokens: C(63, 3) = 39 711 markings.
    const TNet big = netWith(Ring4, {{{1, 1}, 60}});
    QCOMPARE(explore(big).markingCount(), 39711u);

    std::atomic<bool> cancel = false;
    quint32 cancelledAt = 0;
    TExploreOptions cancelling;
    cancelling.progress = [&](quint32 markings) {
        if (!cancel) {
            cancel = true;
            cancelledAt = markings;
        }
    };
    cancelling.cancel = &cancel;
    const TReachabilityGraph cancelled = explore(big, cancelling);
    QCOMPARE(cancelled.answers().end, TExplorationEnd::Cancelled);
    QVERIFY(!cancelled.answers().bounded && !cancelled.answers().deadlocks && !cancelled.answers().reversible);
    // At most one round of markings between two looks at the flag, each
    // with its four successors.
    QVERIFY2(cancelled.markingCount() <= cancelledAt + 256 * 4,
        qPrintable(QStringLiteral("%1 after %2").arg(cancelled.markingCount()).arg(cancelledAt)));

    const TReachabilityGraph starved = explore(big, limitedTo(DEFAULT_MARKING_LIMIT, 1));
    QCOMPARE(starved.answers().end, TExplorationEnd::MemoryLimit);
    QCOMPARE(starved.markingCount(), 1u);
    QVERIFY(!starved.answers().bounded);
}

void AnalysisTest::progressCountsUpToTheMarkingsFound()
{
    std::vector<quint32> reported;
    TExploreOptions reporting;
    reporting.progress = [&](quint32 m) { reported.push_back(m); };
    const TReachabilityGraph graph = explore(netWith(Ring4, {{{1, 1}, 60}}), reporting);
    QVERIFY(reported.size() >= 2);
    QVERIFY(std::ranges::is_sorted(reported));
    QCOMPARE(reported.back(), graph.markingCount());
}

QTEST_GUILESS_MAIN(AnalysisTest)
#include "tst_analysis.moc"
