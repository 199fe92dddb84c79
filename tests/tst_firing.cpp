// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The firing rule on its own, over nets written as text pictures: which
// transitions are enabled, what firing moves, and the chance behind the
// automatic step.
#include "chance.h"
#include "lattice.h"
#include "netpicture.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(CellPos)

namespace {

using Picture = std::vector<std::string>;

void fire(TextNet &net, NodePos t)
{
    fireTransition(net, t, [&](NodePos p, int delta) { net.setValue(p, addTokens(net.value(p), delta)); });
}

// Every node on the lattice that holds a count other than zero, whatever its
// kind, so that a stray token anywhere shows in a comparison.
QString countsOf(const TextNet &net)
{
    QStringList counts;
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J)
            if (net.value({I, J}) != 0)
                counts << QString("(%1,%2): %3").arg(I).arg(J).arg(net.value({I, J}));
    return counts.join(", ");
}

// A node with room on every side, for looking in each direction.
constexpr NodePos Middle{5, 5};

} // namespace

Q_DECLARE_METATYPE(Picture)

class FiringTest : public QObject {
    Q_OBJECT

private slots:
    void onlyAnEmptyInputPlaceDisablesATransition_data();
    void onlyAnEmptyInputPlaceDisablesATransition();
    void eachDirectionTakesAndGivesThroughItsOwnCodes_data();
    void eachDirectionTakesAndGivesThroughItsOwnCodes();
    void cellsPastTheLatticeEdgeAreIgnored_data();
    void cellsPastTheLatticeEdgeAreIgnored();
    void firingTakesFromInputsThenGivesToOutputs();
    void transitionWithoutInputsFiresForever();
    void arcsToAnythingButAPlaceMoveNothing();
    void drawIsUniformBelowTheBound_data();
    void drawIsUniformBelowTheBound();
    void drawDependsOnlyOnTheSeed_data();
    void drawDependsOnlyOnTheSeed();
};

void FiringTest::onlyAnEmptyInputPlaceDisablesATransition_data()
{
    QTest::addColumn<Picture>("net");
    QTest::addColumn<NodePos>("transition");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no arcs") << Picture{"T"} << NodePos{1, 1} << true;
    QTest::newRow("input with a token") << Picture{"1>T"} << NodePos{2, 1} << true;
    QTest::newRow("input without a token") << Picture{"o>T"} << NodePos{2, 1} << false;
    QTest::newRow("output only") << Picture{"T>o"} << NodePos{1, 1} << true;
    QTest::newRow("arrow away from the transition") << Picture{"o<T"} << NodePos{2, 1} << true;
    QTest::newRow("one of two inputs empty") << Picture{"1>T<o"} << NodePos{2, 1} << false;
    QTest::newRow("both inputs with tokens") << Picture{"1>T<3"} << NodePos{2, 1} << true;
    QTest::newRow("diagonal input") << Picture{"o", " c", "  T"} << NodePos{2, 2} << false;
    QTest::newRow("other diagonal's arrow") << Picture{"o", " z", "  T"} << NodePos{2, 2} << true;
    QTest::newRow("from an empty node") << Picture{".>T"} << NodePos{2, 1} << true;
    QTest::newRow("from another transition") << Picture{"T>T"} << NodePos{2, 1} << true;
}

// A transition is enabled unless a neighbouring place with an arc into it
// holds no token; arrows from anything else, or pointing away, do not count.
void FiringTest::onlyAnEmptyInputPlaceDisablesATransition()
{
    QFETCH(Picture, net);
    QFETCH(NodePos, transition);
    QFETCH(bool, enabled);
    QCOMPARE(transitionEnabled(TextNet(net), transition), enabled);
}

void FiringTest::eachDirectionTakesAndGivesThroughItsOwnCodes_data()
{
    QTest::addColumn<NodePos>("neighbour");
    QTest::addColumn<CellPos>("cell");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("tokens");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("change");

    // For the node (I, J): the neighbour one step each way, the arc cell
    // between them, the arrow from the neighbour into the node (input), the
    // arrow out of the node (output), and the codes that join neither way:
    // no arrow, or a diagonal between the other two nodes of the block.
    struct Direction {
        const char *name;
        NodePos neighbour;
        CellPos cell;
        int input, output;
        std::vector<int> inert;
    };
    const int I = Middle.I, J = Middle.J;
    const Direction directions[] = {
        {"up-left", {I - 1, J - 1}, {2 * I - 2, 2 * J - 2}, 11, 13, {10, 12, 14}},
        {"up", {I, J - 1}, {2 * I - 1, 2 * J - 2}, 1, 2, {0}},
        {"left", {I - 1, J}, {2 * I - 2, 2 * J - 1}, 7, 6, {5}},
        {"down-left", {I - 1, J + 1}, {2 * I - 2, 2 * J}, 14, 12, {10, 11, 13}},
        {"down", {I, J + 1}, {2 * I - 1, 2 * J}, 2, 1, {0}},
        {"down-right", {I + 1, J + 1}, {2 * I, 2 * J}, 13, 11, {10, 12, 14}},
        {"right", {I + 1, J}, {2 * I, 2 * J - 1}, 6, 7, {5}},
        {"up-right", {I + 1, J - 1}, {2 * I, 2 * J - 2}, 12, 14, {10, 11, 13}},
    };
    for (const Direction &d : directions) {
        auto row = [&](const char *what, int code, int tokens, bool enabled, int change) {
            QTest::addRow("%s, %s", d.name, what) << d.neighbour << d.cell << code << tokens << enabled << change;
        };
        row("input, empty", d.input, 0, false, 0);
        row("input, one token", d.input, 1, true, -1);
        row("input, below zero", d.input, -1, false, 0);
        row("output", d.output, 0, true, +1);
        for (int code : d.inert)
            row(qPrintable(QString("code %1").arg(code)), code, 0, true, 0);
    }
}

// Seen from a transition in the middle, a neighbouring empty place disables
// it exactly when the cell between holds that direction's input code, and a
// firing moves a token through the input and the output code only.
void FiringTest::eachDirectionTakesAndGivesThroughItsOwnCodes()
{
    QFETCH(NodePos, neighbour);
    QFETCH(CellPos, cell);
    QFETCH(int, code);
    QFETCH(int, tokens);
    QFETCH(bool, enabled);
    QFETCH(int, change);
    TextNet net;
    net.setState(Middle, TItemState::Transition);
    net.setState(neighbour, TItemState::Place);
    net.setValue(neighbour, tokens);
    net.setCode(cell, code);
    QCOMPARE(transitionEnabled(net, Middle), enabled);
    if (!enabled)
        return;
    fire(net, Middle);
    QCOMPARE(net.value(neighbour), tokens + change);
}

void FiringTest::cellsPastTheLatticeEdgeAreIgnored_data()
{
    QTest::addColumn<bool>("intoTheCorner");
    QTest::newRow("arrows from past the edge") << true;
    QTest::newRow("arrows to past the edge") << false;
}

// The bottom-right node has five neighbours off the lattice: the cells toward
// them hold codes but join nothing. A TextNet keeps a slot for every cell
// position up to (CELLCOLS, CELLROWS), so places can sit at those nodes too;
// a rule that looked past the edge would find them empty, or fill them.
void FiringTest::cellsPastTheLatticeEdgeAreIgnored()
{
    QFETCH(bool, intoTheCorner);
    struct Beyond {
        NodePos node;
        CellPos cell;
        int input, output;
    };
    const NodePos corner{XCOUNT, YCOUNT};
    const Beyond beyond[] = {
        {{21, 9}, {40, 18}, 12, 14}, // up-right
        {{21, 10}, {40, 19}, 6, 7}, // right
        {{21, 11}, {40, 20}, 13, 11}, // down-right
        {{20, 11}, {39, 20}, 2, 1}, // down
        {{19, 11}, {38, 20}, 14, 12}, // down-left
    };
    TextNet net;
    net.setState(corner, TItemState::Transition);
    for (const Beyond &b : beyond) {
        QVERIFY(!isNode(b.node) && isArcCell(b.cell));
        net.setState(b.node, TItemState::Place);
        net.setValue(b.node, 0);
        net.setCode(b.cell, intoTheCorner ? b.input : b.output);
    }
    QVERIFY(transitionEnabled(net, corner));
    fire(net, corner);
    for (const Beyond &b : beyond)
        QCOMPARE(net.value(b.node), 0);
}

// One token leaves each input place, then one arrives in each output place.
void FiringTest::firingTakesFromInputsThenGivesToOutputs()
{
    TextNet net{"2>T>o", "  v  ", "  3  "};
    QVERIFY(transitionEnabled(net, {2, 1}));
    fire(net, {2, 1});
    QCOMPARE(net.value({1, 1}), 1);
    QCOMPARE(net.value({3, 1}), 1);
    QCOMPARE(net.value({2, 2}), 4);
}

// With no input arcs a transition is always enabled and fills its outputs.
void FiringTest::transitionWithoutInputsFiresForever()
{
    TextNet net{"T>o"};
    for (int k = 1; k <= 100; ++k) {
        QVERIFY(transitionEnabled(net, {1, 1}));
        fire(net, {1, 1});
        QCOMPARE(net.value({2, 1}), k);
    }
}

// Arcs to empty nodes and other transitions, and between places, are inert:
// the firing leaves every count but its input place's as it was.
void FiringTest::arcsToAnythingButAPlaceMoveNothing()
{
    TextNet net{"2>T>T>.", "v", "1"};
    fire(net, {2, 1});
    QCOMPARE(countsOf(net), countsOf({"1>T>T>.", "v", "1"}));
    fire(net, {3, 1});
    QCOMPARE(countsOf(net), countsOf({"1>T>T>.", "v", "1"}));
}

void FiringTest::drawIsUniformBelowTheBound_data()
{
    QTest::addColumn<int>("bound");
    for (int bound : {1, 2, 3, 5, 8, 84})
        QTest::addRow("%d", bound) << bound;
}

// Over consecutive tick counts every k in 0..M-1 comes up about as often
// (chi-square below its 99.9% point for M-1 degrees of freedom).
void FiringTest::drawIsUniformBelowTheBound()
{
    QFETCH(int, bound);
    const int draws = 2000 * bound;
    std::vector<int> seen(bound);
    for (std::uint32_t tick = 1000; tick < 1000u + draws; ++tick) {
        const int k = drawBelow(tick, bound);
        QVERIFY(k >= 0 && k < bound);
        ++seen[k];
    }
    double chi2 = 0;
    for (int n : seen)
        chi2 += (n - 2000.0) * (n - 2000.0) / 2000.0;
    const double dof = bound - 1;
    // Wilson-Hilferty approximation of the 99.9% point.
    const double limit = dof == 0 ? 0 : dof * std::pow(1 - 2 / (9 * dof) + 3.09 * std::sqrt(2 / (9 * dof)), 3);
    QVERIFY2(chi2 <= limit, qPrintable(QString("chi-square %1 over %2").arg(chi2).arg(limit)));
}

void FiringTest::drawDependsOnlyOnTheSeed_data()
{
    // The first output of mt19937 for the seed, scaled to the bound by
    // libstdc++'s multiply-and-shift (x * bound) >> 32, worked out by a
    // separate implementation of the generator.
    QTest::addColumn<uint>("tick");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("drawn");
    QTest::newRow("0 of 7") << 0u << 7 << 3;
    QTest::newRow("1 of 7") << 1u << 7 << 2;
    QTest::newRow("4 of 7") << 4u << 7 << 6;
    QTest::newRow("123456 of 7") << 123456u << 7 << 0;
    QTest::newRow("5489 of 84") << 5489u << 84 << 68;
    QTest::newRow("largest tick of 84") << 0xffffffffu << 84 << 8;
    QTest::newRow("5 of 1") << 5u << 1 << 0;
}

// The same tick count always draws the same number, whatever was drawn
// between: nothing of one draw is kept for the next.
void FiringTest::drawDependsOnlyOnTheSeed()
{
    QFETCH(uint, tick);
    QFETCH(int, bound);
    QFETCH(int, drawn);
    const int first = drawBelow(tick, bound);
#ifdef __GLIBCXX__
    QCOMPARE(first, drawn);
#else
    Q_UNUSED(drawn); // other libraries scale the generator's output their own way
#endif
    for (std::uint32_t other = 1; other <= 50; ++other)
        drawBelow(tick + other, 1 + int(other));
    QCOMPARE(drawBelow(tick, bound), first);
}

QTEST_APPLESS_MAIN(FiringTest)
#include "tst_firing.moc"
