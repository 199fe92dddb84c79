// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing a net with the mouse: node kinds, place counts and arrows, with
// every button, double clicks, and presses released somewhere else.
#include "windowfixture.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// Counts the events of one type that a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, QEvent::Type type, int *count)
        : m_type(type)
        , m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        *m_count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private slots:
    void anyButtonCyclesTheKind_data();
    void anyButtonCyclesTheKind();
    void kindChangeAlwaysEmptiesTheNode();
    void valueModeLeftAddsRightTakesOthersOnlyRefresh_data();
    void valueModeLeftAddsRightTakesOthersOnlyRefresh();
    void valueModeLeavesTransitionsAndEmptyNodesAlone_data();
    void valueModeLeavesTransitionsAndEmptyNodesAlone();
    void everyReleaseOfADoubleClickCounts();
    void doubleClickTurnsAnArrowOnce();
    void releaseBelongsToPressNodeForLeftAndPointerNodeOtherwise_data();
    void releaseBelongsToPressNodeForLeftAndPointerNodeOtherwise();
    void clickOnCountDigitsChangesNothing();
    void arcCellTurnsThroughItsDirectionsShowingEachGlyph_data();
    void arcCellTurnsThroughItsDirectionsShowingEachGlyph();
    void countsThatGrowOrShrinkAreRepaintedWhole_data();
    void countsThatGrowOrShrinkAreRepaintedWhole();
    void eachButtonOfAChordFollowsItsOwnRule_data();
    void eachButtonOfAChordFollowsItsOwnRule();
    void hoverWorksRightAfterAClickOnANode_data();
    void hoverWorksRightAfterAClickOnANode();

private:
    static void chooseValueMode(WindowFixture &w)
    {
        w.click(w.at(w.control("RadioChangeValue"), {5, 8}));
        QVERIFY(w.control<QRadioButton>("RadioChangeValue")->isChecked());
    }
};

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(QList<int>)

void EditingTest::anyButtonCyclesTheKind_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
    QTest::newRow("extra") << Qt::ExtraButton1;
}

// In "Edit item types" any button moves empty -> place -> transition -> empty,
// and the node is redrawn as circle, square, invisible diamond.
void EditingTest::anyButtonCyclesTheKind()
{
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    const auto pixel = [&](QPoint p) { return w.nodePicture(3, 2).pixel(p); };

    w.clickNode(3, 2, button);
    QCOMPARE(w.state(3, 2), TItemState::Place);
    QCOMPARE(pixel({0, 10}), Black); // circle's left edge
    QCOMPARE(pixel({0, 0}), White);

    w.clickNode(3, 2, button);
    QCOMPARE(w.state(3, 2), TItemState::Transition);
    QCOMPARE(pixel({0, 0}), Black); // square's corner

    w.clickNode(3, 2, button);
    QCOMPARE(w.state(3, 2), TItemState::Empty);
    QCOMPARE(pixel({0, 0}), White);
    QCOMPARE(pixel({0, 10}), White);
    QVERIFY(w.messages.isEmpty());
}

// Every change of kind sets the count back to 0 and blanks its label.
void EditingTest::kindChangeAlwaysEmptiesTheNode()
{
    WindowFixture w;
    w.draw({"7"});
    for (TItemState next : {TItemState::Transition, TItemState::Empty, TItemState::Place}) {
        w.clickNode(1, 1);
        QCOMPARE(w.state(1, 1), next);
        QCOMPARE(w.value(1, 1), 0);
        QVERIFY(w.node(1, 1)->Lab().isEmpty());
    }
}

void EditingTest::valueModeLeftAddsRightTakesOthersOnlyRefresh_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("left on empty place") << Qt::LeftButton << 0 << 1;
    QTest::newRow("left") << Qt::LeftButton << 9 << 10;
    QTest::newRow("left at the largest count") << Qt::LeftButton << INT_MAX << INT_MAX;
    QTest::newRow("right") << Qt::RightButton << 3 << 2;
    QTest::newRow("right to zero") << Qt::RightButton << 1 << 0;
    QTest::newRow("right on zero") << Qt::RightButton << 0 << 0;
    QTest::newRow("middle") << Qt::MiddleButton << 3 << 3;
    QTest::newRow("extra") << Qt::ExtraButton1 << 3 << 3;
}

// In "Edit place values" a left click adds a token, a right click takes one
// while there is one, and the label always shows the count, blank for 0.
void EditingTest::valueModeLeftAddsRightTakesOthersOnlyRefresh()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, before);
    QFETCH(int, after);
    WindowFixture w;
    chooseValueMode(w);
    w.draw({"o"});
    w.setValue(1, 1, before);

    w.clickNode(1, 1, button);
    QCOMPARE(w.value(1, 1), after);
    QCOMPARE(w.state(1, 1), TItemState::Place);
    QCOMPARE(w.node(1, 1)->Lab(), after == 0 ? QString() : QString::number(after));
}

void EditingTest::valueModeLeavesTransitionsAndEmptyNodesAlone_data()
{
    QTest::addColumn<QString>("node"); // the net: one node, in text
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left on a transition") << "T" << Qt::LeftButton;
    QTest::newRow("right on a transition") << "T" << Qt::RightButton;
    QTest::newRow("middle on a transition") << "T" << Qt::MiddleButton;
    QTest::newRow("left on an empty node") << "." << Qt::LeftButton;
    QTest::newRow("right on an empty node") << "." << Qt::RightButton;
    QTest::newRow("middle on an empty node") << "." << Qt::MiddleButton;
}

// Counts belong to places only: one value click on anything else changes
// neither the node nor what the screen shows. One click a case, so a change
// that a click of another button would undo still shows.
void EditingTest::valueModeLeavesTransitionsAndEmptyNodesAlone()
{
    QFETCH(QString, node);
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    chooseValueMode(w);
    w.draw({node.toStdString()});
    const TItemState kind = w.state(1, 1);
    const QImage before = w.shownNetPicture();
    QVERIFY(!before.isNull());

    w.clickNode(1, 1, button);
    QCOMPARE(w.state(1, 1), kind);
    QCOMPARE(w.value(1, 1), 0);
    QVERIFY(w.node(1, 1)->Lab().isEmpty());
    QCOMPARE(w.shownNetPicture(), before);
}

// Both releases of a double click count: two kind steps, or two tokens.
void EditingTest::everyReleaseOfADoubleClickCounts()
{
    WindowFixture w;
    w.doubleClick(w.atNode(1, 1));
    QCOMPARE(w.state(1, 1), TItemState::Transition);
    w.doubleClick(w.atNode(2, 1), Qt::RightButton);
    QCOMPARE(w.state(2, 1), TItemState::Transition);

    chooseValueMode(w);
    w.draw({"o"});
    w.doubleClick(w.atNode(1, 1));
    QCOMPARE(w.value(1, 1), 2);
}

// The second press of a double click does not make a second click.
void EditingTest::doubleClickTurnsAnArrowOnce()
{
    WindowFixture w;
    w.doubleClick(w.atCell(2, 2));
    QCOMPARE(w.cell(2, 2)->Tag(), ArcCode::DownRight);
    w.doubleClick(w.atCell(2, 2), Qt::RightButton);
    QCOMPARE(w.cell(2, 2)->Tag(), ArcCode::DownRight);
}

void EditingTest::releaseBelongsToPressNodeForLeftAndPointerNodeOtherwise_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("from"); // node N, cell, label or bare area
    QTest::addColumn<NodePos>("changed");
    QTest::newRow("left, node to node") << Qt::LeftButton << "node" << NodePos{1, 1};
    QTest::newRow("left, node to outside the net") << Qt::LeftButton << "node outside" << NodePos{1, 1};
    QTest::newRow("left, cell to node") << Qt::LeftButton << "cell" << NodePos{};
    QTest::newRow("left, label to node") << Qt::LeftButton << "label" << NodePos{};
    QTest::newRow("left, bare area to node") << Qt::LeftButton << "bare" << NodePos{};
    QTest::newRow("right, node to node") << Qt::RightButton << "node" << NodePos{3, 1};
    QTest::newRow("right, node to outside the net") << Qt::RightButton << "node outside" << NodePos{};
    QTest::newRow("middle, node to node") << Qt::MiddleButton << "node" << NodePos{3, 1};
    QTest::newRow("right, cell to node") << Qt::RightButton << "cell" << NodePos{3, 1};
    QTest::newRow("right, label to node") << Qt::RightButton << "label" << NodePos{3, 1};
    QTest::newRow("right, bare area to node") << Qt::RightButton << "bare" << NodePos{3, 1};
    QTest::newRow("right, check box to node") << Qt::RightButton << "control" << NodePos{3, 1};
    QTest::newRow("right, window background to node") << Qt::RightButton << "window" << NodePos{3, 1};
    QTest::newRow("left, check box to node") << Qt::LeftButton << "control" << NodePos{};
    QTest::newRow("left, window background to node") << Qt::LeftButton << "window" << NodePos{};
}

// A left release acts on the node where the left button went down, wherever it
// ends; any other release acts on the node under the pointer, wherever it began.
void EditingTest::releaseBelongsToPressNodeForLeftAndPointerNodeOtherwise()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, from);
    QFETCH(NodePos, changed);

    WindowFixture w;
    w.draw({". o"}); // node (2, 1) is a place whose count label lies over it
    w.setValue(2, 1, 5);
    QPoint start;
    if (from.startsWith("node"))
        start = w.atNode(1, 1);
    else if (from == "cell")
        start = w.atCell(2, 2);
    else if (from == "label")
        start = w.atLabel(2, 1);
    else if (from == "control")
        start = w.at(w.control("ShowGridBox"), {5, 8});
    else if (from == "window")
        start = QPoint(3, 296); // between the two group boxes
    else
        start = w.inNet(QPoint(2, 2));
    const QPoint end = from == "node outside" ? w.at(w.control("ControlPanel")) : w.atNode(3, 1);

    w.drag(start, end, button);
    for (const TItem &n : w.form.net().Items) {
        const TItemState expected = n.X == 2 && n.Y == 1 ? TItemState::Place
            : NodePos{n.X, n.Y} == changed               ? TItemState::Place
                                                         : TItemState::Empty;
        QCOMPARE(n.State(), expected);
    }
    QCOMPARE(w.value(2, 1), 5);
    QCOMPARE(w.cell(2, 2)->Tag(), ArcCode::NoneD);
    QVERIFY(w.control<QCheckBox>("ShowGridBox")->isChecked());
}

// A release on a count's digits reaches the label and does nothing; beside
// them, on the circle, it reaches the place.
void EditingTest::clickOnCountDigitsChangesNothing()
{
    WindowFixture w;
    chooseValueMode(w);
    w.draw({"4"});
    const QPoint digits = w.atLabel(1, 1);
    w.click(digits, Qt::LeftButton);
    w.click(digits, Qt::RightButton);
    QCOMPARE(w.value(1, 1), 4);
    w.clickNode(1, 1);
    QCOMPARE(w.value(1, 1), 5);

    w.click(w.at(w.control("RadioButtonType"), {5, 8}));
    w.click(digits);
    QCOMPARE(w.state(1, 1), TItemState::Place);
}

void EditingTest::arcCellTurnsThroughItsDirectionsShowingEachGlyph_data()
{
    QTest::addColumn<CellPos>("cell");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("glyphs");
    QTest::newRow("vertical") << CellPos{1, 2} << QList<int>{1, 2, 0} << QStringList{"down", "up", ""};
    QTest::newRow("horizontal") << CellPos{2, 1} << QList<int>{6, 7, 5} << QStringList{"left", "right", ""};
    QTest::newRow("diagonal") << CellPos{2, 2} << QList<int>{11, 12, 13, 14, 10}
                              << QStringList{"down-right", "down-left", "up-left", "up-right", ""};
    QTest::newRow("last visible column") << CellPos{24, 4} << QList<int>{11, 12, 13, 14, 10}
                                         << QStringList{"down-right", "down-left", "up-left", "up-right", ""};
}

// Each click turns the arrow one step and the cell shows that arrow's glyph,
// or, back at no arc, the grid behind it.
void EditingTest::arcCellTurnsThroughItsDirectionsShowingEachGlyph()
{
    QFETCH(CellPos, cell);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, glyphs);
    WindowFixture w;
    const TArcCell *arc = w.cell(cell.c, cell.r);
    const QRect visible = w.cellRect(cell.c, cell.r) & w.netArea()->rect();
    const QImage empty = w.netPicture().copy(visible);
    for (int k = 0; k < codes.size(); ++k) {
        w.click(w.inNet(visible.topLeft() + QPoint(3, 3)));
        QCOMPARE(arc->Tag(), codes[k]);
        const QImage shown = w.netPicture().copy(visible);
        if (glyphs[k].isEmpty())
            QCOMPARE(shown, empty);
        else
            QCOMPARE(shown,
                QImage(":/resources/" + glyphs[k] + ".bmp")
                    .convertToFormat(QImage::Format_RGB32)
                    .copy(QRect(QPoint(0, 0), shown.size())));
    }
}

void EditingTest::countsThatGrowOrShrinkAreRepaintedWhole_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("9 to 10") << 9 << Qt::LeftButton;
    QTest::newRow("100 to 99") << 100 << Qt::RightButton;
    QTest::newRow("999999 to 1000000, over the next node") << 999999 << Qt::LeftButton;
    QTest::newRow("1000000 to 999999") << 1000000 << Qt::RightButton;
    QTest::newRow("1 to blank") << 1 << Qt::RightButton;
}

// The screen shows a count's new text whole and nothing of the old one, even
// where the text reaches past its node.
void EditingTest::countsThatGrowOrShrinkAreRepaintedWhole()
{
    QFETCH(int, before);
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    chooseValueMode(w);
    w.draw({"o . o"});
    w.setValue(1, 1, before);
    w.setValue(3, 1, 77);
    QCOMPARE(w.shownNetPicture(), w.netPicture());
    w.clickNode(1, 1, button);
    QCOMPARE(w.value(1, 1), button == Qt::LeftButton ? before + 1 : before - 1);
    QCOMPARE(w.shownNetPicture(), w.netPicture());
}

void EditingTest::eachButtonOfAChordFollowsItsOwnRule_data()
{
    // Steps: a button (L, R, M) then + for a press or - for a release, at a
    // place: A node (1, 1), B node (3, 1), K arc cell (2, 2), C the check box,
    // O outside the net. The pointer moves there first.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("stepsOfA"); // kind steps taken by node A
    QTest::addColumn<int>("stepsOfB");
    QTest::addColumn<int>("turnsOfK"); // arrow steps of the arc cell
    QTest::newRow("right held on A, left click on B") << "R+A L+B L-B R-B" << 0 << 2 << 0;
    QTest::newRow("left held on A, right click on B") << "L+A R+B R-B L-B" << 1 << 1 << 0;
    QTest::newRow("left held on A, right click on B, left let go outside") << "L+A R+B R-B L-O" << 1 << 1 << 0;
    QTest::newRow("right let go on A while left is held from B") << "L+B R+A R-A L-A" << 1 << 1 << 0;
    QTest::newRow("right held on the check box, left click on B, right let go on A")
        << "R+C L+B L-B R-A" << 1 << 1 << 0;
    QTest::newRow("left held on the check box, right click on A") << "L+C R+A R-A L-A" << 1 << 0 << 0;
    QTest::newRow("middle held on A, left from B let go on A") << "M+A L+B L-A M-A" << 1 << 1 << 0;
    QTest::newRow("three buttons, let go in another order") << "R+A M+B L+A R-B L-B M-A" << 2 << 1 << 0;
    QTest::newRow("left held on the arc cell, right click on B") << "L+K R+B R-B L-K" << 0 << 1 << 1;
    QTest::newRow("right held on A, left click on the arc cell") << "R+A L+K L-K R-A" << 1 << 0 << 1;
    QTest::newRow("right held on A, left from the arc cell let go on B") << "R+A L+K L-B R-B" << 0 << 1 << 0;
}

// Whatever other buttons are held: a left release acts on the node where the
// left button went down and an arc cell's click needs the left press and
// release on it; any other release acts on the node under the pointer.
void EditingTest::eachButtonOfAChordFollowsItsOwnRule()
{
    QFETCH(QString, steps);
    QFETCH(int, stepsOfA);
    QFETCH(int, stepsOfB);
    QFETCH(int, turnsOfK);

    WindowFixture w;
    const QMap<QChar, QPoint> places{{'A', w.atNode(1, 1)}, {'B', w.atNode(3, 1)}, {'K', w.atCell(2, 2)},
        {'C', w.at(w.control("ShowGridBox"), {5, 8})}, {'O', w.at(w.control("ControlPanel"))}};
    const QMap<QChar, Qt::MouseButton> buttons{{'L', Qt::LeftButton}, {'R', Qt::RightButton}, {'M', Qt::MiddleButton}};
    for (const QString &step : steps.split(' ')) {
        QVERIFY2(step.size() == 3 && buttons.contains(step[0]) && places.contains(step[2]), qPrintable(step));
        const QPoint at = places[step[2]];
        QTest::mouseMove(w.window(), at);
        if (step[1] == '+')
            QTest::mousePress(w.window(), buttons[step[0]], {}, at);
        else
            QTest::mouseRelease(w.window(), buttons[step[0]], {}, at);
    }
    const TItemState kinds[] = {TItemState::Empty, TItemState::Place, TItemState::Transition};
    QCOMPARE(w.state(1, 1), kinds[stepsOfA % 3]);
    QCOMPARE(w.state(3, 1), kinds[stepsOfB % 3]);
    QCOMPARE(w.cell(2, 2)->Tag(), ArcCode::NoneD + turnsOfK);
    QVERIFY(w.control<QCheckBox>("ShowGridBox")->isChecked());
    for (const TItem &n : w.form.net().Items)
        if (NodePos{n.X, n.Y} != NodePos{1, 1} && NodePos{n.X, n.Y} != NodePos{3, 1})
            QCOMPARE(n.State(), TItemState::Empty);
}

void EditingTest::hoverWorksRightAfterAClickOnANode_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Once the button is let go, the pointer is free: moving onto "Quit" makes it
// the control under the mouse, and it hears the pointer come in.
void EditingTest::hoverWorksRightAfterAClickOnANode()
{
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    QWidget *quit = w.control("BitBtn1");
    int enters = 0;
    EventCounter counter(quit, QEvent::Enter, &enters);
    w.clickNode(2, 2, button);
    QCOMPARE(w.state(2, 2), TItemState::Place);
    QTest::mouseMove(w.window(), w.at(quit));
    QVERIFY(quit->underMouse());
    QCOMPARE(enters, 1);
}

PETRINET_TEST_MAIN(EditingTest, 1)
#include "tst_editing.moc"
