// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo, redo and the history window, driven as a user drives them: clicks and
// keys on the window, picks in the history's list. Every change to the net is
// a step; undone it leaves the net exactly as it was, redone exactly as it
// became, with the outlines the rule gives. A run reaches only its own steps,
// and the question before a net is let go follows the step last saved.
#include "boxanswerer.h"
#include "netdifference.h"
#include "referencerule.h"
#include "screenreader.h"
#include "windowfixture.h"

#include "historylist.h"
#include "placement.h"
#include <QAbstractItemView>
#include <QBackingStore>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <qpa/qwindowsysteminterface.h>

namespace {

using Mode = WindowFixture::Mode;

// What a user does to change the net.
enum class Change {
    NextKind,
    NextKindByRightButton,
    TokenAdded,
    TokenTaken,
    ArrowTurned,
    FiredByClick,
    FiredByKey,
    FiredByAutoRun
};

class History : public WindowFixture {
public:
    History()
    {
        form.Timer1.setInterval(std::numeric_limits<int>::max()); // ticks come from the test
        form.chance.tickCount = [] { return 0u; };
        form.chance.draw = [](std::uint32_t, int) { return 0; }; // the first marked transition
    }

    void key(QKeyCombination keys) { WindowFixture::key(keys.key(), keys.keyboardModifiers()); }
    void undo() { key(Qt::CTRL | Qt::Key_Z); }
    void redo() { key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); }
    void tick() { QMetaObject::invokeMethod(&form.Timer1, "timeout"); }
    void press(const char *button) { click(at(control(button))); }

    const QUndoStack &steps() { return *form.document.history(); }
    QStringList stepTexts()
    {
        QStringList texts;
        for (int k = 0; k < steps().count(); ++k)
            texts << steps().text(k);
        return texts;
    }

    // What a user does for each change: a click, a key on the net, a tick of the auto run.
    void make(Change change, NodePos at, CellPos cell)
    {
        switch (change) {
        case Change::NextKind:
        case Change::TokenAdded:
        case Change::FiredByClick: return clickNode(at.I, at.J);
        case Change::NextKindByRightButton:
        case Change::TokenTaken: return clickNode(at.I, at.J, Qt::RightButton);
        case Change::ArrowTurned: return clickCell(cell.c, cell.r);
        case Change::FiredByKey:
            if (!tabIntoNet())
                return failSetUp(QStringLiteral("the net never had the keyboard"));
            netArea()->moveCursorTo(cellOf(at));
            return QTest::keyClick(window(), Qt::Key_Space);
        case Change::FiredByAutoRun: press("Button1"); return tick();
        }
    }

    // Every transition of the visible lattice is outlined as the rule says:
    // blue where it can fire while the net runs, black otherwise.
    QString wrongOutlines(bool running)
    {
        const QImage picture = netPicture();
        const NetSnapshot now = NetSnapshot::of(form.net());
        QStringList wrong;
        for (int I = 1; I <= 12; ++I)
            for (int J = 1; J <= 6; ++J) {
                if (state(I, J) != TItemState::Transition)
                    continue;
                const QRgb expected = running && referenceEnabled(now, {I, J}) ? Blue : Black;
                if (picture.pixel(nodeRect(I, J).topLeft() + QPoint(10, 0)) != expected)
                    wrong << QStringLiteral("(%1, %2) should be %3")
                                 .arg(I)
                                 .arg(J)
                                 .arg(expected == Blue ? "blue" : "black");
            }
        return wrong.join(QStringLiteral("; "));
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(TextNet)

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void everyChangeIsUndoneAndRedoneExactly_data();
    void everyChangeIsUndoneAndRedoneExactly();
    void firingUndoneGivesBackACountThatStoppedAtTheTop();
    void whatChangesNothingMakesNoStep_data();
    void whatChangesNothingMakesNoStep();
    void heldUndoKeyGoesOnUndoing();
    void firingAfterSteppingBackDropsOnlyTheStepsAhead();
    void undoInRunModeStopsAtTheRunsFirstStep();
    void redoInRunModeReachesOnlyTheRunsSteps();
    void undoOrRedoDuringAnAutoRunStopsIt();
    void ctrlRGoesBackToTheMarkingTheRunBeganWith();
    void nothingMovesWhileAMessageBoxIsOpen();
    void questionFollowsTheStepLastSaved();
    void openingStartsAFreshHistory();
    void firingStepsNameTheTransitionFired_data();
    void firingStepsNameTheTransitionFired();
    void undoAndRedoAreSaid_data();
    void undoAndRedoAreSaid();
    void eachAnnouncementSaysAThingOnce_data();
    void eachAnnouncementSaysAThingOnce();
    void historyWindowListsEveryStepAndGoesWherePicked();
    void historyWindowKeepsToTheRunsSteps();
    void historyWindowGreysExactlyTheStepsOutOfReachAtOnce();
    void historyWindowOpensBesideTheMainWindow_data();
    void historyWindowOpensBesideTheMainWindow();
    void historyWindowIsFoundByScreenReaders();
};

void HistoryTest::everyChangeIsUndoneAndRedoneExactly_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Change>("change");
    QTest::addColumn<NodePos>("at");
    QTest::addColumn<CellPos>("cell");
    const TextNet feeding{"1>T>o", "", "    T"}; // (2, 1) can fire, (3, 2) has no arcs
    QTest::newRow("empty node made a place")
        << TextNet{} << Mode::ItemTypes << Change::NextKind << NodePos{1, 1} << CellPos{};
    QTest::newRow("place of 7 tokens made a transition, by the right button")
        << TextNet{"7"} << Mode::ItemTypes << Change::NextKindByRightButton << NodePos{1, 1} << CellPos{};
    QTest::newRow("transition made empty, its arcs kept")
        << feeding << Mode::ItemTypes << Change::NextKind << NodePos{2, 1} << CellPos{};
    QTest::newRow("token added") << TextNet{"9"} << Mode::PlaceValues << Change::TokenAdded << NodePos{1, 1}
                                 << CellPos{};
    QTest::newRow("last token taken") << TextNet{"1"} << Mode::PlaceValues << Change::TokenTaken << NodePos{1, 1}
                                      << CellPos{};
    QTest::newRow("arrow turned, editing")
        << feeding << Mode::ItemTypes << Change::ArrowTurned << NodePos{} << CellPos{2, 1};
    QTest::newRow("arrow turned in a run, an outline with it")
        << feeding << Mode::Run << Change::ArrowTurned << NodePos{} << CellPos{2, 1};
    QTest::newRow("diagonal arrow turned in a run")
        << TextNet{"o", " z", "  T"} << Mode::Run << Change::ArrowTurned << NodePos{} << CellPos{2, 2};
    QTest::newRow("fired by a click") << feeding << Mode::Run << Change::FiredByClick << NodePos{2, 1} << CellPos{};
    QTest::newRow("fired by a key") << feeding << Mode::Run << Change::FiredByKey << NodePos{2, 1} << CellPos{};
    QTest::newRow("fired by the auto run")
        << feeding << Mode::Run << Change::FiredByAutoRun << NodePos{2, 1} << CellPos{};
    QTest::newRow("fired without arcs: no token moves")
        << TextNet{"", "", "    T"} << Mode::Run << Change::FiredByClick << NodePos{3, 2} << CellPos{};
}

// Undone, the net is exactly as before the change; redone, exactly as after
// it, by either redo key; and after each step the outlines are the rule's.
void HistoryTest::everyChangeIsUndoneAndRedoneExactly()
{
    QFETCH(TextNet, net);
    QFETCH(Mode, mode);
    QFETCH(Change, change);
    QFETCH(NodePos, at);
    QFETCH(CellPos, cell);
    History w;
    w.draw(net);
    w.enter(mode);
    const bool running = mode == Mode::Run;
    const TNet before = w.form.net();
    w.make(change, at, cell);
    const TNet after = w.form.net();
    QCOMPARE(w.steps().count(), 1);
    QVERIFY2(!sameNet(before, after) || w.stepTexts().constFirst().startsWith("Fired"), "the change changed nothing");
    QVERIFY2(w.wrongOutlines(running).isEmpty(), qPrintable(w.wrongOutlines(running)));

    for (const QKeyCombination redo : {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
        w.undo();
        QVERIFY2(netDifference(w.form.net(), before).isEmpty(), qPrintable(netDifference(w.form.net(), before)));
        QVERIFY2(w.wrongOutlines(running).isEmpty(), qPrintable(w.wrongOutlines(running)));
        w.key(redo);
        QVERIFY2(netDifference(w.form.net(), after).isEmpty(), qPrintable(netDifference(w.form.net(), after)));
        QVERIFY2(w.wrongOutlines(running).isEmpty(), qPrintable(w.wrongOutlines(running)));
    }
    QCOMPARE(w.steps().count(), 1);
}

// A firing into a place at 2147483647 leaves it there; taken back, the place
// has its count as before, not one less.
void HistoryTest::firingUndoneGivesBackACountThatStoppedAtTheTop()
{
    History w;
    w.draw({"1>T>o"});
    w.setValue(3, 1, INT_MAX);
    w.enter(Mode::Run);
    w.clickNode(2, 1);
    QCOMPARE(w.value(3, 1), INT_MAX);
    w.undo();
    QCOMPARE(w.value(3, 1), INT_MAX);
    QCOMPARE(w.value(1, 1), 1);
}

void HistoryTest::whatChangesNothingMakesNoStep_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("right click on a place without tokens") << "right on empty place";
    QTest::newRow("middle click on a place") << "middle on place";
    QTest::newRow("click on a transition while place values are edited") << "values on transition";
    QTest::newRow("click on a place in a run") << "run on place";
    QTest::newRow("click on a transition that cannot fire") << "run on black transition";
    QTest::newRow("modes and the grid") << "modes and grid";
}

void HistoryTest::whatChangesNothingMakesNoStep()
{
    QFETCH(QString, what);
    History w;
    w.draw({"o>T 3"});
    if (what == "run on place" || what == "run on black transition")
        w.enter(Mode::Run);
    else if (what != "modes and grid")
        w.enter(Mode::PlaceValues);
    if (what == "right on empty place")
        w.clickNode(1, 1, Qt::RightButton);
    else if (what == "middle on place")
        w.clickNode(3, 1, Qt::MiddleButton);
    else if (what == "values on transition")
        w.clickNode(2, 1);
    else if (what == "run on place")
        w.clickNode(3, 1);
    else if (what == "run on black transition")
        w.clickNode(2, 1);
    else {
        w.enter(Mode::PlaceValues);
        w.click(w.at(w.control("ShowGridBox"), {5, 8}));
        w.click(w.at(w.control("RadioButtonType"), {5, 8}));
        w.enter(Mode::Run);
        w.press("backToEditbutton");
    }
    QCOMPARE(w.messages,
        QStringList(what == "run on black transition" ? QStringList{"Transition cannot fire!"} : QStringList{}));
    QCOMPARE(w.steps().count(), 0);
}

// Ctrl+Z held down undoes step after step, as the desktop repeats it.
void HistoryTest::heldUndoKeyGoesOnUndoing()
{
    History w;
    for (int k = 0; k < 3; ++k)
        w.clickNode(k + 1, 1);
    static ulong time = 1'000'000;
    const auto send = [&](QEvent::Type type, bool repeat) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            w.window(), time += 33, type, Qt::Key_Z, Qt::ControlModifier, QString(), repeat);
    };
    send(QEvent::KeyPress, false);
    for (int k = 0; k < 2; ++k) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(w.steps().index(), 0);
    QVERIFY(sameNet(w.form.net(), TNet()));
}

// Steps undone and then replaced by a new firing are gone; every step
// behind them stays, the edits before the run among them.
void HistoryTest::firingAfterSteppingBackDropsOnlyTheStepsAhead()
{
    History w;
    w.draw({"o>T>o", "", "  T"});
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.clickNode(1, 1);
    w.enter(Mode::Run);
    w.clickNode(2, 1);
    w.clickNode(2, 1);
    w.undo();
    w.undo();
    w.clickNode(2, 2);
    QCOMPARE(w.stepTexts(),
        QStringList(
            {"Place at column 1, row 1: 1 token", "Place at column 1, row 1: 2 tokens", "Fired column 2 row 2"}));
    QCOMPARE(w.steps().index(), 3);
    w.undo();
    QCOMPARE(w.value(1, 1), 2);
    w.press("backToEditbutton");
    w.undo();
    w.undo();
    QCOMPARE(w.value(1, 1), 0);
}

// Within a run, undo goes back to the marking the run began with and no
// further: the kinds and counts set before stay, also those undone ahead.
void HistoryTest::undoInRunModeStopsAtTheRunsFirstStep()
{
    History w;
    w.draw({"o>T>o"});
    w.enter(Mode::PlaceValues);
    for (int k = 0; k < 3; ++k)
        w.clickNode(1, 1);
    w.undo(); // one edit undone, ahead of the run
    w.enter(Mode::Run);
    const TNet atStart = w.form.net();
    w.clickNode(2, 1);
    w.clickNode(2, 1);
    for (int k = 0; k < 5; ++k)
        w.undo();
    QVERIFY2(netDifference(w.form.net(), atStart).isEmpty(), qPrintable(netDifference(w.form.net(), atStart)));
    QCOMPARE(w.value(1, 1), 2);
    QVERIFY(w.node(2, 1)->isMarked());
    w.press("backToEditbutton");
    w.undo();
    QCOMPARE(w.value(1, 1), 1);
}

// Redo within a run does only what the run did: an edit undone before the run
// comes back only after Back to editing.
void HistoryTest::redoInRunModeReachesOnlyTheRunsSteps()
{
    History w;
    w.draw({"o>T>o"});
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.clickNode(1, 1);
    w.undo();
    w.enter(Mode::Run);
    w.redo();
    QCOMPARE(w.value(1, 1), 1);
    w.clickNode(2, 1);
    w.undo();
    w.redo();
    w.redo();
    QCOMPARE(w.value(3, 1), 1);
    QCOMPARE(w.steps().index(), 2);
    w.press("backToEditbutton");
    w.undo();
    w.undo();
    w.redo();
    QCOMPARE(w.value(1, 1), 1);
}

void HistoryTest::undoOrRedoDuringAnAutoRunStopsIt()
{
    for (const bool undoing : {true, false}) {
        History w;
        w.draw({"1>T>o"});
        w.enter(Mode::Run);
        w.press("Button1");
        w.tick();
        if (!undoing)
            w.undo();
        QVERIFY(w.form.Timer1.isActive() || !undoing);
        if (!undoing)
            w.press("Button1");
        QVERIFY(w.form.Timer1.isActive());
        const int index = w.steps().index();
        if (undoing)
            w.undo();
        else
            w.redo();
        QVERIFY(!w.form.Timer1.isActive());
        QCOMPARE(w.control<QPushButton>("Button1")->text(), QStringLiteral("Start auto"));
        QCOMPARE(w.steps().index(), undoing ? index - 1 : index + 1);
    }
}

// Ctrl+R takes a run back to its first marking in one move, says what that
// changed once, and leaves every step of the run to redo; the edits before
// the run stay. Outside a run, and at its start, it says why nothing moves.
void HistoryTest::ctrlRGoesBackToTheMarkingTheRunBeganWith()
{
    History w;
    w.draw({"3>T>o"});
    w.key(Qt::CTRL | Qt::Key_R);
    QCOMPARE(w.steps().count(), 0);
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.enter(Mode::Run);
    const TNet atStart = w.form.net();
    w.press("Button1");
    for (int k = 0; k < 3; ++k)
        w.tick();
    ScreenReader reader;
    w.key(Qt::CTRL | Qt::Key_R);
    QVERIFY2(netDifference(w.form.net(), atStart).isEmpty(), qPrintable(netDifference(w.form.net(), atStart)));
    QVERIFY(!w.form.Timer1.isActive());
    QCOMPARE(w.steps().index(), 1);
    QCOMPARE(w.steps().count(), 4);
    w.key(Qt::CTRL | Qt::Key_R);
    w.redo();
    QCOMPARE(w.value(1, 1), 3);
    QCOMPARE(w.value(3, 1), 1);
    QCOMPARE(reader.said(),
        QStringList({"Auto run stopped",
            "Undone 3 steps. Column 1 row 1: 4 tokens. Column 3 row 1: no tokens. 1 transition can fire.",
            "At the start of the run already",
            "Redone: fired column 2 row 1. Column 1 row 1: 3 tokens. Column 3 row 1: 1 token. 1 transition can "
            "fire."}));
    w.press("backToEditbutton");
    reader.said().clear();
    w.key(Qt::CTRL | Qt::Key_R);
    QCOMPARE(w.steps().index(), 2);
    QCOMPARE(reader.said(), QStringList{"Not in run mode"});
}

// With "Transition cannot fire!" open over the window, Ctrl+Z and a pick in
// the history window do nothing; once it is closed they act again.
void HistoryTest::nothingMovesWhileAMessageBoxIsOpen()
{
    History w;
    w.useRealBoxes();
    w.draw({"1>T>o", "", "o>T"});
    w.enter(Mode::Run);
    w.clickNode(2, 1);
    w.key(Qt::CTRL | Qt::Key_H);
    QVERIFY(w.form.historyWindow());
    THistoryList *list = w.form.historyWindow()->steps();
    int indexWhileOpen = -1;
    BoxAnswerer answerer([&] {
        QTest::keyClick(w.window(), Qt::Key_Z, Qt::ControlModifier);
        list->setCurrentIndex(list->model()->index(0, 0));
        indexWhileOpen = w.steps().index();
        return true;
    });
    w.clickNode(2, 2);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{"Transition cannot fire!"}, 5000);
    QCOMPARE(indexWhileOpen, 1);
    QCOMPARE(w.steps().index(), 1);
    QCOMPARE(list->currentIndex().row(), 1);
    // A desktop gives the window back its activation as the box closes; offscreen does not.
    w.form.activateWindow();
    QVERIFY(waitForActiveWindow(&w.form));
    w.undo();
    QCOMPARE(w.steps().index(), 0);
}

// "Save changes?" is asked exactly when the present step is not the one
// saved: a change undone is no change, a change redone after the save is.
void HistoryTest::questionFollowsTheStepLastSaved()
{
    History w;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lab1.pnml");
    w.dialogs.saveNames << path;
    const auto closes = [&] {
        w.dialogs.log.clear();
        w.dialogs.saveAnswers = {TSaveAnswer::Cancel};
        w.form.close();
        const bool closed = !w.form.isVisible();
        if (closed)
            w.form.show();
        return closed;
    };
    const auto marked = [&] { return w.window()->title().startsWith("lab1.pnml*"); };

    w.clickNode(1, 1);
    w.key(Qt::CTRL | Qt::Key_S);
    QCOMPARE(w.window()->title(), "lab1.pnml — Petri net simulator");
    QVERIFY(closes());
    w.clickNode(2, 1);
    QVERIFY(marked());
    QVERIFY(!closes());
    QCOMPARE(w.dialogs.log, QStringList{"question: Save changes to lab1.pnml?"});
    w.undo();
    QVERIFY(!marked());
    QVERIFY(closes());
    w.undo(); // before the save
    QVERIFY(marked());
    QVERIFY(!closes());
    w.redo();
    QVERIFY(!marked());
    QVERIFY(closes());
    w.undo();
    w.clickNode(3, 1); // the saved step is no longer in the history
    w.undo();
    QVERIFY(marked());
    QVERIFY(!closes());
}

void HistoryTest::openingStartsAFreshHistory()
{
    History w;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lab1.pnml");
    w.dialogs.saveNames << path;
    w.dialogs.openNames << path;
    w.dialogs.saveAnswers << TSaveAnswer::Discard;
    w.clickNode(1, 1);
    w.key(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    w.clickNode(1, 1);
    w.key(Qt::CTRL | Qt::Key_O);
    QCOMPARE(w.steps().count(), 0);
    QCOMPARE(w.state(1, 1), TItemState::Place);
    w.undo();
    QCOMPARE(w.state(1, 1), TItemState::Place);
}

void HistoryTest::firingStepsNameTheTransitionFired_data()
{
    QTest::addColumn<NodePos>("first");
    QTest::addColumn<NodePos>("second");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("column and row adding up alike")
        << NodePos{2, 1} << NodePos{1, 2} << QStringList{"Fired column 2 row 1", "Fired column 1 row 2"};
    QTest::newRow("the same again, the other first")
        << NodePos{3, 5} << NodePos{5, 3} << QStringList{"Fired column 3 row 5", "Fired column 5 row 3"};
    QTest::newRow("a column past the rows' count beside a second row")
        << NodePos{11, 1} << NodePos{1, 2} << QStringList{"Fired column 11 row 1", "Fired column 1 row 2"};
    QTest::newRow("the lattice's corners")
        << NodePos{1, 1} << NodePos{20, 10} << QStringList{"Fired column 1 row 1", "Fired column 20 row 10"};
}

// Each firing's step names the transition it fired, also where another
// transition was named before it: two transitions never share a name.
void HistoryTest::firingStepsNameTheTransitionFired()
{
    QFETCH(NodePos, first);
    QFETCH(NodePos, second);
    QFETCH(QStringList, names);
    TNet net;
    for (const NodePos t : {first, second})
        net.Items(t.I, t.J).setState(TItemState::Transition);
    TNetDocument document;
    document.replaceNet(net, QString());
    document.beginRun();
    for (int round = 0; round < 2; ++round) {
        document.fire(first);
        document.fire(second);
    }
    QStringList texts;
    for (int k = 0; k < document.history()->count(); ++k)
        texts << document.history()->text(k);
    QCOMPARE(texts, names + names);
}

void HistoryTest::undoAndRedoAreSaid_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("said");
    const QString fired = "Fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 1 token. No transition "
                          "can fire.";
    const QString undone = "Undone: fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: no tokens. 1 "
                           "transition can fire.";
    const QString redone = "Redone: fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 1 token. No "
                           "transition can fire.";
    QTest::newRow("a firing undone and redone")
        << QStringList{"fire", "undo", "redo"} << QStringList{fired, undone, redone};
    QTest::newRow("nothing more in this run") << QStringList{"fire", "undo", "undo", "redo",
        "redo"} << QStringList{fired, undone, "Nothing more to undo in this run", redone, "Nothing to redo"};
    QTest::newRow("an edit ahead of the run")
        << QStringList{"undo", "run", "redo"}
        << QStringList{"Undone: place at column 1, row 1: 1 token. Column 1 row 1: no tokens.",
               "Run mode, no transition can fire", "Nothing more to redo in this run"};
    QTest::newRow("edits, and nothing to undo")
        << QStringList{"edit", "undo", "undo", "undo"}
        << QStringList{"Undone: place at column 1, row 1: 2 tokens. Column 1 row 1: 1 token.",
               "Undone: place at column 1, row 1: 1 token. Column 1 row 1: no tokens.", "Nothing to undo"};
}

// Each row begins with a token added to the place by hand, a step before any run.
void HistoryTest::undoAndRedoAreSaid()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, said);
    History w;
    w.draw({"o>T>o"});
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    ScreenReader reader;
    for (const QString &k : keys) {
        if (k == "fire") {
            w.enter(Mode::Run);
            reader.said().clear();
            w.clickNode(2, 1);
        } else if (k == "run") {
            w.enter(Mode::Run);
        } else if (k == "edit") {
            w.clickNode(1, 1);
            reader.said().clear();
        } else {
            k == "undo" ? w.undo() : w.redo();
        }
    }
    QCOMPARE(reader.said(), said);
}

void HistoryTest::eachAnnouncementSaysAThingOnce_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Change>("change");
    QTest::addColumn<NodePos>("at");
    QTest::addColumn<CellPos>("cell");
    QTest::addColumn<QStringList>("said"); // after Ctrl+Z, then Ctrl+Shift+Z
    const TextNet feeding{"1>T o"};
    QTest::newRow("an arrow") << feeding << Mode::ItemTypes << Change::ArrowTurned << NodePos{} << CellPos{4, 1}
                              << QStringList{
                                     "Undone: arrow left, columns 3 to 2, row 1. No arrow, columns 2 and 3, row 1.",
                                     "Redone: arrow left, columns 3 to 2, row 1."};
    QTest::newRow("an arrow in a run")
        << feeding << Mode::Run << Change::ArrowTurned << NodePos{} << CellPos{4, 1}
        << QStringList{"Undone: arrow left, columns 3 to 2, row 1. No arrow, columns 2 and 3, row 1. 1 transition can "
                       "fire.",
               "Redone: arrow left, columns 3 to 2, row 1. No transition can fire."};
    QTest::newRow("a kind") << feeding << Mode::ItemTypes << Change::NextKind << NodePos{4, 1} << CellPos{}
                            << QStringList{"Undone: place at column 4, row 1. Column 4 row 1: empty node.",
                                   "Redone: place at column 4, row 1."};
    QTest::newRow("a kind that empties a place")
        << feeding << Mode::ItemTypes << Change::NextKind << NodePos{1, 1} << CellPos{}
        << QStringList{"Undone: transition at column 1, row 1. Column 1 row 1: place, 1 token.",
               "Redone: transition at column 1, row 1."};
    QTest::newRow("tokens") << feeding << Mode::PlaceValues << Change::TokenAdded << NodePos{1, 1} << CellPos{}
                            << QStringList{"Undone: place at column 1, row 1: 2 tokens. Column 1 row 1: 1 token.",
                                   "Redone: place at column 1, row 1: 2 tokens."};
    QTest::newRow("a firing") << TextNet{"1>T>o"} << Mode::Run << Change::FiredByClick << NodePos{2, 1} << CellPos{}
                              << QStringList{
                                     "Undone: fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: no "
                                     "tokens. 1 transition can fire.",
                                     "Redone: fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 1 "
                                     "token. No transition can fire."};
}

// What undo and redo say names each position once: the words of a step
// redone already say what it made there.
void HistoryTest::eachAnnouncementSaysAThingOnce()
{
    QFETCH(TextNet, net);
    QFETCH(Mode, mode);
    QFETCH(Change, change);
    QFETCH(NodePos, at);
    QFETCH(CellPos, cell);
    QFETCH(QStringList, said);
    History w;
    w.draw(net);
    w.enter(mode);
    w.make(change, at, cell);
    ScreenReader reader;
    w.undo();
    w.redo();
    QCOMPARE(reader.said(), said);
}

// Ctrl+H opens the history in a window of its own beside the main one, which
// keeps its place and size. Its list names every step in words, the present
// one selected; the arrow keys, Home and a click there go straight to a step.
void HistoryTest::historyWindowListsEveryStepAndGoesWherePicked()
{
    History w;
    w.draw({"1>T>o"});
    const QRect frame = w.form.frameGeometry();
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.enter(Mode::ItemTypes);
    w.clickCell(4, 1);
    w.enter(Mode::Run);
    for (int k = 0; k < 2; ++k)
        w.clickNode(2, 1);
    w.press("backToEditbutton");
    w.key(Qt::CTRL | Qt::Key_H);
    THistoryWindow *history = w.form.historyWindow();
    QVERIFY(history);
    QVERIFY(QTest::qWaitForWindowExposed(history));
    QCOMPARE(w.form.frameGeometry(), frame);
    QCOMPARE(history->windowTitle(), QStringLiteral("History"));
    THistoryList *list = history->steps();
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, 0).data().toString();
    QCOMPARE(rows,
        QStringList({"New net", "Place at column 1, row 1: 2 tokens", "No arrow, columns 2 and 3, row 1",
            "Fired column 2 row 1", "Fired column 2 row 1"}));
    QCOMPARE(list->currentIndex().row(), 4);

    waitForActiveWindow(history);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(w.steps().index(), 3);
    QCOMPARE(w.value(1, 1), 1);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(w.steps().index(), 0);
    QCOMPARE(w.value(1, 1), 1);
    QCOMPARE(w.cell(4, 1)->Tag(), ArcCode::Right);
    const QRect last = list->visualRect(list->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.center());
    QCOMPARE(w.steps().index(), 4);
    QCOMPARE(w.value(1, 1), 0);
    QCOMPARE(w.cell(4, 1)->Tag(), ArcCode::NoneH);
    QTest::keyClick(history, Qt::Key_Escape);
    QVERIFY(!history->isVisible());
}

// In a run the history window reaches only the run's steps: its first is the
// marking the run began with, one pick away, and those before are greyed.
void HistoryTest::historyWindowKeepsToTheRunsSteps()
{
    History w;
    w.draw({"3>T>o"});
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.enter(Mode::Run);
    for (int k = 0; k < 4; ++k)
        w.clickNode(2, 1);
    w.key(Qt::CTRL | Qt::Key_H);
    THistoryList *list = w.form.historyWindow()->steps();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(w.steps().index(), 1);
    QCOMPARE(w.value(1, 1), 4);
    QCOMPARE(w.value(3, 1), 0);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(w.steps().index(), 1);
    QCOMPARE(list->currentIndex().row(), 1);
    // The darkest pixel of each row's words: those out of reach are lighter.
    const QImage shown = list->viewport()->grab().toImage();
    const auto darkest = [&](int row) {
        const QRect words = list->visualRect(list->model()->index(row, 0)) & shown.rect();
        int least = 255;
        for (int y = words.top(); y <= words.bottom(); ++y)
            for (int x = words.left(); x <= words.right(); ++x)
                least = std::min(least, qGray(shown.pixel(x, y)));
        return least;
    };
    QVERIFY2(darkest(0) > darkest(2) + 40, qPrintable(QStringLiteral("%1, %2").arg(darkest(0)).arg(darkest(2))));
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(w.steps().index(), 5);
    QCOMPARE(w.value(3, 1), 4);
}

// Each line of the history window as the screen shows it, once every pending
// repaint is done: the window's backing store, so a line left unpainted after
// a change shows its old picture.
QList<QImage> shownLines(THistoryWindow *history)
{
    QCoreApplication::processEvents();
    QList<QImage> lines;
    QBackingStore *store = history->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return lines;
    const QImage window = *static_cast<const QImage *>(store->paintDevice());
    THistoryList *list = history->steps();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect line = list->visualRect(list->model()->index(row, 0));
        lines << window.copy(QRect(list->viewport()->mapTo(history, line.topLeft()), line.size()));
    }
    return lines;
}

// The lines that look different in two pictures of the same list.
QList<int> differing(const QList<QImage> &one, const QList<QImage> &other)
{
    QList<int> rows;
    for (int row = 0; row < std::max(one.size(), other.size()); ++row)
        if (row >= one.size() || row >= other.size() || one[row] != other[row])
            rows << row;
    return rows;
}

// With the history window already open, Run greys the steps before the run
// at once, and Back to editing shows them again at once; the run's own steps,
// the first and the present one among them, are never greyed. Every line is
// compared with the same line outside the run.
void HistoryTest::historyWindowGreysExactlyTheStepsOutOfReachAtOnce()
{
    History w;
    w.draw({"3>T>o"});
    w.enter(Mode::PlaceValues);
    w.clickNode(1, 1);
    w.clickNode(1, 1);
    w.key(Qt::CTRL | Qt::Key_H);
    THistoryWindow *history = w.form.historyWindow();
    QVERIFY(history);
    QVERIFY(QTest::qWaitForWindowExposed(history));
    w.form.activateWindow(); // back to the main window, as a click on it does
    QVERIFY(waitForActiveWindow(&w.form));
    const QList<QImage> editing = shownLines(history);
    QCOMPARE(editing.size(), 3);
    w.enter(Mode::Run); // the run begins at line 2, the present one
    QCOMPARE(differing(editing, shownLines(history)), QList<int>({0, 1}));
    w.clickNode(2, 1);
    w.clickNode(2, 1);
    w.undo();
    w.undo(); // lines 3 and 4 are ahead, still the run's, and alike
    const QList<QImage> running = shownLines(history);
    QCOMPARE(running.size(), 5);
    QVERIFY2(running[3] == running[4], "the run's last step looks unlike the one before it");
    w.press("backToEditbutton");
    QCOMPARE(differing(running, shownLines(history)), QList<int>({0, 1}));
}

void HistoryTest::historyWindowOpensBesideTheMainWindow_data()
{
    // A main window's frame of 520 x 480 whose net lies 10 pixels in from its
    // left and 30 down, 484 x 263; a history window's frame of 310 x 480.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("window"); // the main window's frame
    QTest::addColumn<QPoint>("history"); // where the history window's frame goes
    QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << QPoint(100, 100) << QPoint(628, 100);
    QTest::newRow("room on the left only") << QRect(0, 0, 1920, 1080) << QPoint(1400, 100) << QPoint(1082, 100);
    QTest::newRow("kept on the screen's height") << QRect(0, 0, 1920, 1080) << QPoint(100, 700) << QPoint(628, 600);
    QTest::newRow("a screen beside another") << QRect(1920, 0, 1280, 1024) << QPoint(1930, 40) << QPoint(2458, 40);
    QTest::newRow("room below only") << QRect(0, 0, 1000, 1100) << QPoint(240, 40) << QPoint(240, 528);
    QTest::newRow("room above only") << QRect(0, 0, 1000, 1100) << QPoint(240, 600) << QPoint(240, 112);
    // No room anywhere: the right edge of an 800 x 600 screen covers 4
    // columns of the net, the left edge all 310.
    QTest::newRow("no room: at the edge that hides least of the net")
        << QRect(0, 0, 800, 600) << QPoint(0, 60) << QPoint(490, 60);
    QTest::newRow("no room: the net on the right, the history window on the left")
        << QRect(0, 0, 800, 600) << QPoint(280, 60) << QPoint(0, 60);
}

// Beside the main window where the screen has room, and never on the net
// where it has none but the net leaves room: the frames are compared, and
// the place with a table worked out by hand.
void HistoryTest::historyWindowOpensBesideTheMainWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, window);
    QFETCH(QPoint, history);
    const QRect frame(window, QSize(520, 480));
    const QRect net(window + QPoint(10, 30), QSize(484, 263));
    const QPoint place = besideFramePlace(frame, net, QSize(310, 480), screen);
    QCOMPARE(place, history);
    const QRect placed(place, QSize(310, 480));
    QVERIFY(screen.contains(placed));
    const bool room = screen.width() >= 520 + 8 + 310 || screen.height() >= 480 + 8 + 480;
    QVERIFY2(!room || !placed.intersects(frame), "the history window lies on the main window");
}

// Screen readers find the history window as a dialog named "History" with a
// list of the steps, each named with its words.
void HistoryTest::historyWindowIsFoundByScreenReaders()
{
    History w;
    w.clickNode(1, 1);
    w.key(Qt::CTRL | Qt::Key_H);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w.form.historyWindow());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("History"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.form.historyWindow()->steps());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Steps"));
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Place at column 1, row 1"));
}

PETRINET_TEST_MAIN(HistoryTest, 1)
#include "tst_history.moc"
