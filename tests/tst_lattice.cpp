// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The lattice on its own: cell classes, arc and kind cycling, counts, and the
// neighbour table that ties every node to its arcs.
#include "lattice.h"
#include "net.h"

#include <QTest>

#include <map>
#include <set>
#include <utility>

Q_DECLARE_METATYPE(TCellClass)
Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(QList<int>)

class LatticeTest : public QObject {
    Q_OBJECT

private slots:
    void arcCellsComeInThreeClassesOfFixedNumber();
    void arcCodeCyclesWithinItsClass_data();
    void arcCodeCyclesWithinItsClass();
    void kindCyclesEmptyPlaceTransition();
    void handEditsNeverLeaveTheCountRange_data();
    void handEditsNeverLeaveTheCountRange();
    void countLabelIsBlankForZero_data();
    void countLabelIsBlankForZero();
    void neighbourTableKeepsOnlyRowsOnTheLattice_data();
    void neighbourTableKeepsOnlyRowsOnTheLattice();
    void neighbourRowsGiveCellAndCodesOfEachDirection();
    void everyArcJoinsItsTwoNodesFromBothEnds();
    void cellsPastTheLastNodeAreNeverReached();
};

// 630 arc cells: 210 vertical at 0, 220 horizontal at 5, 200 diagonal at 10.
void LatticeTest::arcCellsComeInThreeClassesOfFixedNumber()
{
    std::map<TCellClass, int> count;
    std::map<TCellClass, std::set<int>> noArc;
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r) {
            if (!isArcCell({c, r}))
                continue;
            ++count[cellClass({c, r})];
            noArc[cellClass({c, r})].insert(noArcCode(cellClass({c, r})));
        }
    QCOMPARE(count[TCellClass::Vertical], 210);
    QCOMPARE(count[TCellClass::Horizontal], 220);
    QCOMPARE(count[TCellClass::Diagonal], 200);
    QCOMPARE(noArc[TCellClass::Vertical], std::set<int>{0});
    QCOMPARE(noArc[TCellClass::Horizontal], std::set<int>{5});
    QCOMPARE(noArc[TCellClass::Diagonal], std::set<int>{10});
}

void LatticeTest::arcCodeCyclesWithinItsClass_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("vertical") << QList<int>{0, 1, 2, 0};
    QTest::newRow("horizontal") << QList<int>{5, 6, 7, 5};
    QTest::newRow("diagonal") << QList<int>{10, 11, 12, 13, 14, 10};
}

// One click turns an arrow to the next direction and finally back to none.
void LatticeTest::arcCodeCyclesWithinItsClass()
{
    QFETCH(QList<int>, codes);
    for (int k = 0; k + 1 < codes.size(); ++k)
        QCOMPARE(nextArcCode(codes[k]), codes[k + 1]);
}

// Empty becomes a place, a place a transition, a transition empty again.
void LatticeTest::kindCyclesEmptyPlaceTransition()
{
    static_assert(sizeof(TItemState) == 1);
    static_assert(int(TItemState::Empty) == 0 && int(TItemState::Transition) == 1 && int(TItemState::Place) == 2);
    QCOMPARE(nextKind(TItemState::Empty), TItemState::Place);
    QCOMPARE(nextKind(TItemState::Place), TItemState::Transition);
    QCOMPARE(nextKind(TItemState::Transition), TItemState::Empty);
}

void LatticeTest::handEditsNeverLeaveTheCountRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("taken");
    QTest::newRow("empty") << 0 << 1 << 0;
    QTest::newRow("one") << 1 << 2 << 0;
    QTest::newRow("seven") << 7 << 8 << 6;
    QTest::newRow("largest") << INT_MAX << INT_MAX << INT_MAX - 1;
}

// Adding stops at the largest count; taking by hand stops at zero.
void LatticeTest::handEditsNeverLeaveTheCountRange()
{
    QFETCH(int, value);
    QFETCH(int, added);
    QFETCH(int, taken);
    QCOMPARE(addTokens(value, 1), added);
    QCOMPARE(takenByHand(value), taken);
}

void LatticeTest::countLabelIsBlankForZero_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("three digits") << 150 << "150";
    QTest::newRow("negative") << -1 << "-1";
}

// A count shows in decimal, with nothing at all for no tokens.
void LatticeTest::countLabelIsBlankForZero()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(countText(value), text);
}

void LatticeTest::neighbourTableKeepsOnlyRowsOnTheLattice_data()
{
    QTest::addColumn<NodePos>("node");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("top-left corner") << NodePos{1, 1} << QList<int>{5, 6, 7};
    QTest::newRow("bottom-right corner") << NodePos{20, 10} << QList<int>{1, 2, 3};
    QTest::newRow("top-right corner") << NodePos{20, 1} << QList<int>{3, 4, 5};
    QTest::newRow("bottom-left corner") << NodePos{1, 10} << QList<int>{2, 7, 8};
    QTest::newRow("top edge") << NodePos{7, 1} << QList<int>{3, 4, 5, 6, 7};
    QTest::newRow("left edge") << NodePos{1, 4} << QList<int>{2, 5, 6, 7, 8};
    QTest::newRow("right edge") << NodePos{20, 4} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("bottom edge") << NodePos{7, 10} << QList<int>{1, 2, 3, 7, 8};
    QTest::newRow("inside") << NodePos{7, 4} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
}

// A row applies only where its neighbour lies on the lattice, in table order.
void LatticeTest::neighbourTableKeepsOnlyRowsOnTheLattice()
{
    QFETCH(NodePos, node);
    QFETCH(QList<int>, rows);
    QList<int> found;
    for (const TNeighbour &n : neighbours(node))
        found << n.row;
    QCOMPARE(found, rows);
}

// Each direction names its neighbour, the cell between, and the two codes.
void LatticeTest::neighbourRowsGiveCellAndCodesOfEachDirection()
{
    struct Row {
        NodePos node;
        CellPos cell;
        int in, out;
    };
    const int I = 7, J = 4;
    const Row expected[] = {
        {{I - 1, J - 1}, {2 * I - 2, 2 * J - 2}, 11, 13}, // up-left
        {{I, J - 1}, {2 * I - 1, 2 * J - 2}, 1, 2}, // up
        {{I - 1, J}, {2 * I - 2, 2 * J - 1}, 7, 6}, // left
        {{I - 1, J + 1}, {2 * I - 2, 2 * J}, 14, 12}, // down-left
        {{I, J + 1}, {2 * I - 1, 2 * J}, 2, 1}, // down
        {{I + 1, J + 1}, {2 * I, 2 * J}, 13, 11}, // down-right
        {{I + 1, J}, {2 * I, 2 * J - 1}, 6, 7}, // right
        {{I + 1, J - 1}, {2 * I, 2 * J - 2}, 12, 14}, // up-right
    };
    int k = 0;
    for (const TNeighbour &n : neighbours({I, J})) {
        QCOMPARE(n.node, expected[k].node);
        QCOMPARE(n.cell, expected[k].cell);
        QCOMPARE(n.inCode, expected[k].in);
        QCOMPARE(n.outCode, expected[k].out);
        ++k;
    }
    QCOMPARE(k, 8);
}

// Seen from the other end, the same cell holds the same arc with input and
// output swapped, and the cell's class can carry both codes.
void LatticeTest::everyArcJoinsItsTwoNodesFromBothEnds()
{
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J)
            for (const TNeighbour &n : neighbours({I, J})) {
                const int none = noArcCode(cellClass(n.cell));
                QVERIFY(n.inCode > none && n.inCode <= none + 4);
                QVERIFY(n.outCode > none && n.outCode <= none + 4);
                int seen = 0;
                for (const TNeighbour &back : neighbours(n.node))
                    if (back.node == NodePos{I, J}) {
                        QCOMPARE(back.cell, n.cell);
                        QCOMPARE(back.inCode, n.outCode);
                        QCOMPARE(back.outCode, n.inCode);
                        ++seen;
                    }
                QCOMPARE(seen, 1);
            }
}

// The 89 cells in cell column 40 or 41 or cell row 20 or 21 join no two nodes.
void LatticeTest::cellsPastTheLastNodeAreNeverReached()
{
    std::set<std::pair<int, int>> reached;
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J)
            for (const TNeighbour &n : neighbours({I, J}))
                reached.insert({n.cell.c, n.cell.r});
    int unreached = 0;
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}) && !reached.count({c, r})) {
                QVERIFY(c >= CELLCOLS - 1 || r >= CELLROWS - 1);
                ++unreached;
            }
    QCOMPARE(unreached, 89);
    QCOMPARE(int(reached.size()), 630 - 89);
}

QTEST_APPLESS_MAIN(LatticeTest)
#include "tst_lattice.moc"
