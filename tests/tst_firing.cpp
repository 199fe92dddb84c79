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

namespace {

using Picture = std::vector<std::string>;

void fire(TextNet &net, NodePos t)
{
    fireTransition(net, t, [&](NodePos p, int delta) { net.setValue(p, addTokens(net.value(p), delta)); });
}

} // namespace

Q_DECLARE_METATYPE(Picture)

class FiringTest : public QObject {
    Q_OBJECT

private slots:
    void onlyAnEmptyInputPlaceDisablesATransition_data();
    void onlyAnEmptyInputPlaceDisablesATransition();
    void eachDirectionCountsWithItsOwnInputCode_data();
    void eachDirectionCountsWithItsOwnInputCode();
    void cellsPastTheLatticeEdgeAreIgnored();
    void firingTakesFromInputsThenGivesToOutputs();
    void transitionWithoutInputsFiresForever();
    void arcsToAnythingButAPlaceMoveNothing();
    void drawIsUniformBelowTheBound_data();
    void drawIsUniformBelowTheBound();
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

void FiringTest::eachDirectionCountsWithItsOwnInputCode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("tokens");
    QTest::addColumn<bool>("enabled");
    const char *names[] = {"up-left", "up", "left", "down-left", "down", "down-right", "right", "up-right"};
    for (int row = 1; row <= 8; ++row) {
        const TDirection &d = DIRECTIONS[row - 1];
        const CellPos cell{cellOf({5, 5}).c + d.dI, cellOf({5, 5}).r + d.dJ};
        const int none = noArcCode(cellClass(cell));
        QTest::addRow("%s, input, empty", names[row - 1]) << row << d.inCode << 0 << false;
        QTest::addRow("%s, input, one token", names[row - 1]) << row << d.inCode << 1 << true;
        QTest::addRow("%s, input, below zero", names[row - 1]) << row << d.inCode << -1 << false;
        QTest::addRow("%s, output", names[row - 1]) << row << d.outCode << 0 << true;
        for (int code = none + 1; code <= none + 4; ++code)
            if (code != d.inCode && code != d.outCode)
                QTest::addRow("%s, other arrow %d", names[row - 1], code) << row << code << 0 << true;
    }
}

// Seen from a transition in the middle, a neighbouring empty place disables
// it exactly when the cell between holds that direction's input code.
void FiringTest::eachDirectionCountsWithItsOwnInputCode()
{
    QFETCH(int, row);
    QFETCH(int, code);
    QFETCH(int, tokens);
    QFETCH(bool, enabled);
    TextNet net;
    const NodePos t{5, 5};
    net.setState(t, TItemState::Transition);
    for (const TNeighbour &n : neighbours(t))
        if (n.row == row) {
            net.setState(n.node, TItemState::Place);
            net.setValue(n.node, tokens);
            net.setCode(n.cell, code);
        }
    QCOMPARE(transitionEnabled(net, t), enabled);
}

// A transition on the last column ignores the cells that lie beyond it.
void FiringTest::cellsPastTheLatticeEdgeAreIgnored()
{
    TextNet net;
    const NodePos corner{XCOUNT, 1};
    net.setCode({CELLCOLS - 1, 1}, ArcCode::Left); // would be an input from a column 21
    net.setCode({CELLCOLS - 1, 2}, ArcCode::DownLeft);
    QVERIFY(transitionEnabled(net, corner));
    QCOMPARE(neighbours(corner).size(), 3);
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

// Arcs to empty nodes and other transitions, and between places, are inert.
void FiringTest::arcsToAnythingButAPlaceMoveNothing()
{
    TextNet net{"2>T>T>.", "v", "1"};
    fire(net, {2, 1});
    QCOMPARE(net.value({1, 1}), 1);
    QCOMPARE(net.value({1, 2}), 1); // the place-to-place arc below did nothing
    fire(net, {3, 1});
    QCOMPARE(net.value({1, 1}), 1);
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

// The same tick count always draws the same number.
void FiringTest::drawDependsOnlyOnTheSeed()
{
    for (std::uint32_t tick : {0u, 1u, 123456u, 0xffffffffu})
        QCOMPARE(drawBelow(tick, 7), drawBelow(tick, 7));
}

QTEST_APPLESS_MAIN(FiringTest)
#include "tst_firing.moc"
