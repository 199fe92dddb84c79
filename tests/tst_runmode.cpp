// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Run mode: blue outlines for enabled transitions, firing by click, the auto
// run and its timer, the two messages, and the way back to editing.
#include "boxanswerer.h"
#include "platform.h"
#include "windowfixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <time.h>

namespace {

enum class Mode { Edit, Manual, Auto };

// How long to wait for what the real timer does: far beyond what a sanitized
// build on a busy machine needs, so that only a timer that stopped meets it.
// (A QTRY macro that fails waits three times as long, to say when the
// condition would have held: qWaitFor waits once.)
constexpr int TickDeadline = 10'000; // ms

// The system's monotonic clock in milliseconds since boot, read directly.
std::uint32_t millisecondsOfTheClock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(now.tv_sec * 1000LL + now.tv_nsec / 1000000);
}

} // namespace

Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(Qt::MouseButton)

class RunModeTest : public QObject {
    Q_OBJECT

private slots:
    void stateTableHoldsInEveryState();
    void runOutlinesEnabledTransitionsBlue();
    void anyButtonOnABlueTransitionFiresIt_data();
    void anyButtonOnABlueTransitionFiresIt();
    void blackTransitionCannotFire();
    void fullPlaceStaysAtTheLargestCount();
    void placesAndEmptyNodesIgnoreRunModeClicks();
    void radioButtonsAreOutOfReachWhileRunning();
    void tabFollowsTheControlsInSightThenTheNet_data();
    void tabFollowsTheControlsInSightThenTheNet();
    void coveredRadioButtonsNeitherTakeTheKeyboardNorChange();
    void runTakesTheKeyboardToTheRunPanel_data();
    void runTakesTheKeyboardToTheRunPanel();
    void doubleClickFiresOnceThenCannotFire();
    void sharedInputPlaceDisablesTheOthersOnceTaken();
    void autoStepFiresTheKthMarkedTransition_data();
    void autoStepFiresTheKthMarkedTransition();
    void autoStepWithOneMarkedAlwaysFiresIt();
    void autoStepWithNoneMarkedChangesNothing();
    void deadNetStopsTheAutoRunAndSaysSo();
    void sourceTransitionRunsForever();
    void blueTransitionFiresWhileTheAutoRunIsOn();
    void arcTurnedDuringARunUpdatesTheOutlinesAtOnce();
    void backToEditingKeepsCountsAndClearsOutlines();
    void realTimerReportsADeadNetAfterOneInterval();
    void ticksGoOnWhileCannotFireIsOpen();
    void rightClickMessageLeavesTheMouseFree();
    void autoRunKeepsTicking();
    void autoRunTicksAreNeverEarly();
    void autoRunWithTheRealChanceFiresEveryBlueTransition();
    void chanceIsSeededWithMillisecondsSinceBoot();

private:
    static void clickButton(WindowFixture &w, const char *name) { w.click(w.at(w.control(name))); }
    static void run(WindowFixture &w) { clickButton(w, "RunButton"); }
    static void tick(WindowFixture &w) { QMetaObject::invokeMethod(&w.form.Timer1, "timeout"); }
    static void checkMode(WindowFixture &w, Mode mode)
    {
        QCOMPARE(w.control("runPanel")->isHidden(), mode == Mode::Edit);
        QCOMPARE(w.control("RunButton")->isEnabled(), mode == Mode::Edit);
        QCOMPARE(w.form.Timer1.isActive(), mode == Mode::Auto);
        QCOMPARE(w.control<QPushButton>("Button1")->text(), QString(mode == Mode::Auto ? "Stop auto" : "Start auto"));
    }
    static QRgb outline(WindowFixture &w, int I, int J) { return w.nodePicture(I, J).pixel(0, 0); }
};

// runPanel, RunButton, Timer1 and Button1's caption agree in every state.
void RunModeTest::stateTableHoldsInEveryState()
{
    WindowFixture w;
    checkMode(w, Mode::Edit);
    run(w);
    checkMode(w, Mode::Manual);
    clickButton(w, "Button1");
    checkMode(w, Mode::Auto);
    clickButton(w, "Button1");
    checkMode(w, Mode::Manual);
    clickButton(w, "Button1");
    clickButton(w, "backToEditbutton");
    checkMode(w, Mode::Edit);
    run(w);
    clickButton(w, "Button1");
    tick(w); // nothing is drawn, so the net is dead
    checkMode(w, Mode::Manual);
    QCOMPARE(w.messages, QStringList{"Petri Net has died."});
}

// Entering run mode outlines exactly the enabled transitions in blue.
void RunModeTest::runOutlinesEnabledTransitionsBlue()
{
    WindowFixture w;
    w.draw({"1>T>o", "     ", "o>T  "});
    QCOMPARE(outline(w, 2, 1), Black);
    run(w);
    QVERIFY(w.node(2, 1)->isMarked());
    QVERIFY(!w.node(2, 2)->isMarked());
    QCOMPARE(outline(w, 2, 1), Blue);
    QCOMPARE(outline(w, 2, 2), Black);
}

void RunModeTest::anyButtonOnABlueTransitionFiresIt_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// A click on a blue transition takes and gives tokens, the labels follow, and
// the outlines are recomputed from the new counts.
void RunModeTest::anyButtonOnABlueTransitionFiresIt()
{
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    w.draw({"1>T>o"});
    w.setValue(3, 1, 149);
    run(w);
    w.clickNode(2, 1, button);
    QCOMPARE(w.value(1, 1), 0);
    QVERIFY(w.node(1, 1)->Lab().isEmpty());
    QCOMPARE(w.value(3, 1), 150);
    QCOMPARE(w.node(3, 1)->Lab(), QString("150"));
    QVERIFY(!w.node(2, 1)->isMarked());
    QCOMPARE(outline(w, 2, 1), Black);
    QVERIFY(w.messages.isEmpty());
}

// A click on a black transition says so and moves no token.
void RunModeTest::blackTransitionCannotFire()
{
    WindowFixture w;
    w.draw({"o>T>2"});
    run(w);
    w.clickNode(2, 1);
    QCOMPARE(w.messages, QStringList{"Transition cannot fire!"});
    QCOMPARE(w.value(1, 1), 0);
    QCOMPARE(w.value(3, 1), 2);
}

// Giving a token to a place at 2147483647 leaves it there.
void RunModeTest::fullPlaceStaysAtTheLargestCount()
{
    WindowFixture w;
    w.draw({"T>o"});
    w.setValue(2, 1, INT_MAX);
    run(w);
    w.clickNode(1, 1);
    QCOMPARE(w.value(2, 1), INT_MAX);
    QCOMPARE(w.node(2, 1)->Lab(), QString("2147483647"));
}

// In run mode clicks on places and empty nodes change nothing, and the radio
// buttons lie out of reach under the run panel.
void RunModeTest::placesAndEmptyNodesIgnoreRunModeClicks()
{
    WindowFixture w;
    w.draw({"3 ."});
    run(w);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        w.clickNode(1, 1, button);
        w.clickNode(2, 1, button);
    }
    QCOMPARE(w.state(1, 1), TItemState::Place);
    QCOMPARE(w.value(1, 1), 3);
    QCOMPARE(w.state(2, 1), TItemState::Empty);
    QVERIFY(w.messages.isEmpty());
}

// The radio buttons lie under the run panel: a click where only the panel
// covers one changes nothing, and the window stays in run mode.
void RunModeTest::radioButtonsAreOutOfReachWhileRunning()
{
    WindowFixture w;
    auto *types = w.control<QRadioButton>("RadioButtonType");
    w.click(w.at(w.control("RadioChangeValue"), {5, 8}));
    QVERIFY(!types->isChecked());
    run(w);
    // The top rows of "Edit item types", above the run panel's caption.
    const QPoint top = w.at(types, {20, 3});
    QCOMPARE(w.form.childAt(top), w.control("runPanel"));
    w.click(top);
    QVERIFY(!types->isChecked());
    checkMode(w, Mode::Manual);
}

void RunModeTest::tabFollowsTheControlsInSightThenTheNet_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("editing") << false
                             << QStringList{"RadioButtonType", "ShowGridBox", "RunButton", "BitBtn1", "NetArea"};
    QTest::newRow("running") << true << QStringList{"backToEditbutton", "Button1", "ShowGridBox", "BitBtn1", "NetArea"};
}

// Tab goes through the controls a user sees, left to right, the net last, and
// round again; Shift+Tab the other way. In run mode the run panel's buttons
// stand where the radio buttons they cover stood.
void RunModeTest::tabFollowsTheControlsInSightThenTheNet()
{
    QFETCH(bool, running);
    QFETCH(QStringList, chain);
    WindowFixture w;
    if (running)
        run(w);
    w.control(chain.first().toLatin1())->setFocus();
    for (int k = 1; k <= chain.size(); ++k) {
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QVERIFY(w.form.focusWidget());
        QCOMPARE(w.form.focusWidget()->objectName(), chain[k % chain.size()]);
    }
    for (int k = chain.size() - 1; k >= 0; --k) {
        QTest::keyClick(w.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.form.focusWidget());
        QCOMPARE(w.form.focusWidget()->objectName(), chain[k]);
    }
}

// While the run panel covers the radio buttons they cannot take the keyboard,
// so no key changes them unseen: after a run in which every key was tried on
// every control, "Edit place values" still holds and a click on a place adds
// a token, as it did before.
void RunModeTest::coveredRadioButtonsNeitherTakeTheKeyboardNorChange()
{
    WindowFixture w;
    w.draw({"3"});
    w.enter(WindowFixture::Mode::PlaceValues);
    run(w);
    for (const char *radio : {"RadioButtonType", "RadioChangeValue"}) {
        w.control(radio)->setFocus();
        QVERIFY(!w.control(radio)->hasFocus());
    }
    for (int stop = 0; stop < 6; ++stop) {
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(w.window(), key);
        QTest::keyClick(w.window(), Qt::Key_Tab);
    }
    QVERIFY(w.control<QRadioButton>("RadioChangeValue")->isChecked());
    clickButton(w, "backToEditbutton");
    QVERIFY(w.control<QRadioButton>("RadioChangeValue")->isChecked());
    w.clickNode(1, 1);
    QCOMPARE(w.state(1, 1), TItemState::Place);
    QCOMPARE(w.value(1, 1), 4);
}

void RunModeTest::runTakesTheKeyboardToTheRunPanel_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("how");
    QTest::newRow("Run Petri net clicked") << "RunButton"
                                           << "click";
    QTest::newRow("Space on Run Petri net") << "RunButton"
                                            << "space";
    QTest::newRow("Enter on Edit item types") << "RadioButtonType"
                                              << "enter";
}

// The keyboard on "Run Petri net", or on a radio button the run panel is about
// to cover, goes to "Back to editing"; and back to "Run Petri net" after it.
void RunModeTest::runTakesTheKeyboardToTheRunPanel()
{
    QFETCH(QString, from);
    QFETCH(QString, how);
    WindowFixture w;
    w.control(from.toLatin1())->setFocus();
    if (how == "click")
        run(w);
    else
        QTest::keyClick(w.window(), how == "space" ? Qt::Key_Space : Qt::Key_Return);
    checkMode(w, Mode::Manual);
    QCOMPARE(w.form.focusWidget(), w.control("backToEditbutton"));
    QTest::keyClick(w.window(), Qt::Key_Space);
    checkMode(w, Mode::Edit);
    QCOMPARE(w.form.focusWidget(), w.control("RunButton"));
}

// The second release of a double click finds the transition's input empty.
void RunModeTest::doubleClickFiresOnceThenCannotFire()
{
    WindowFixture w;
    w.draw({"1>T>o"});
    run(w);
    w.doubleClick(w.atNode(2, 1));
    QCOMPARE(w.value(1, 1), 0);
    QCOMPARE(w.value(3, 1), 1);
    QCOMPARE(w.messages, QStringList{"Transition cannot fire!"});
    QVERIFY(!w.node(2, 1)->isMarked());
}

// Two transitions sharing a one-token place are both enabled until one takes it.
void RunModeTest::sharedInputPlaceDisablesTheOthersOnceTaken()
{
    WindowFixture w;
    w.draw({"1>T", "v", "T"});
    run(w);
    QVERIFY(w.node(2, 1)->isMarked());
    QVERIFY(w.node(1, 2)->isMarked());
    w.clickNode(1, 2);
    QCOMPARE(w.value(1, 1), 0);
    QVERIFY(!w.node(2, 1)->isMarked());
    QVERIFY(!w.node(1, 2)->isMarked());
}

void RunModeTest::autoStepFiresTheKthMarkedTransition_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<NodePos>("filled"); // the output place of the k-th transition
    QTest::newRow("first") << 0 << NodePos{2, 1};
    QTest::newRow("second") << 1 << NodePos{2, 2};
    QTest::newRow("third") << 2 << NodePos{4, 1};
}

// The step seeds with the tick count and fires the k-th marked transition,
// counting column by column.
void RunModeTest::autoStepFiresTheKthMarkedTransition()
{
    QFETCH(int, k);
    QFETCH(NodePos, filled);
    WindowFixture w;
    w.draw({"T>o T>o", "", "T>o"});
    run(w);
    QList<std::uint32_t> seeds;
    w.form.chance.tickCount = [] { return 4242u; };
    w.form.chance.draw = [&](std::uint32_t seed, int bound) {
        seeds << seed;
        return bound == 3 ? k : -1;
    };
    QVERIFY(w.form.autoStep());
    QCOMPARE(seeds, QList<std::uint32_t>{4242u});
    for (NodePos p : {NodePos{2, 1}, NodePos{2, 2}, NodePos{4, 1}})
        QCOMPARE(w.value(p.I, p.J), p == filled ? 1 : 0);
}

// With one marked transition the step fires it whatever the tick count.
void RunModeTest::autoStepWithOneMarkedAlwaysFiresIt()
{
    WindowFixture w;
    w.draw({"o>T T>o"});
    run(w);
    std::uint32_t now = 0;
    w.form.chance.tickCount = [&] { return now += 977; };
    for (int k = 1; k <= 50; ++k) {
        QVERIFY(w.form.autoStep());
        QCOMPARE(w.value(4, 1), k);
    }
}

// With no marked transition the step reports it and changes nothing.
void RunModeTest::autoStepWithNoneMarkedChangesNothing()
{
    WindowFixture w;
    w.draw({"o>T>1"});
    run(w);
    bool drew = false;
    w.form.chance.draw = [&](std::uint32_t, int) { return drew = true, 0; };
    QVERIFY(!w.form.autoStep());
    QVERIFY(!drew);
    QCOMPARE(w.value(1, 1), 0);
    QCOMPARE(w.value(3, 1), 1);
}

// A tick that finds nothing to fire stops the auto run, then says so.
void RunModeTest::deadNetStopsTheAutoRunAndSaysSo()
{
    WindowFixture w;
    w.draw({"1>T>o"});
    run(w);
    QList<bool> timerRunningAtMessage;
    w.dialogs.watch = [&](const QString &) { timerRunningAtMessage << w.form.Timer1.isActive(); };
    clickButton(w, "Button1");
    tick(w);
    QCOMPARE(w.value(3, 1), 1);
    QVERIFY(w.messages.isEmpty());
    tick(w);
    QCOMPARE(w.messages, QStringList{"Petri Net has died."});
    QCOMPARE(timerRunningAtMessage, QList<bool>{false});
    checkMode(w, Mode::Manual);
}

// A transition without inputs keeps firing, one token a tick.
void RunModeTest::sourceTransitionRunsForever()
{
    WindowFixture w;
    w.draw({"T>o"});
    run(w);
    clickButton(w, "Button1");
    for (int k = 1; k <= 200; ++k)
        tick(w);
    QCOMPARE(w.value(2, 1), 200);
    checkMode(w, Mode::Auto);
    QVERIFY(w.messages.isEmpty());
}

// The user may still fire by hand during the auto run; outlines follow at once.
void RunModeTest::blueTransitionFiresWhileTheAutoRunIsOn()
{
    WindowFixture w;
    w.draw({"1>T>o"});
    run(w);
    clickButton(w, "Button1");
    w.clickNode(2, 1);
    QCOMPARE(w.value(3, 1), 1);
    QVERIFY(!w.node(2, 1)->isMarked());
    checkMode(w, Mode::Auto);
}

// Turning an arc during a run re-marks the transitions straight away, so a
// transition left blue never takes a token that is not there.
void RunModeTest::arcTurnedDuringARunUpdatesTheOutlinesAtOnce()
{
    WindowFixture w;
    w.draw({"o T"});
    run(w);
    QVERIFY(w.node(2, 1)->isMarked());
    w.clickCell(2, 1); // left: an output of the transition
    QVERIFY(w.node(2, 1)->isMarked());
    w.clickCell(2, 1); // right: an input from the empty place
    QCOMPARE(w.cell(2, 1)->Tag(), ArcCode::Right);
    QVERIFY(!w.node(2, 1)->isMarked());
    QCOMPARE(outline(w, 2, 1), Black);
    w.clickNode(2, 1);
    QCOMPARE(w.messages, QStringList{"Transition cannot fire!"});
    QCOMPARE(w.value(1, 1), 0);
}

// Leaving run mode keeps the counts reached, outlines every transition black,
// and the net can be edited again.
void RunModeTest::backToEditingKeepsCountsAndClearsOutlines()
{
    WindowFixture w;
    w.draw({"2>T>o"});
    run(w);
    clickButton(w, "Button1");
    w.clickNode(2, 1);
    clickButton(w, "backToEditbutton");
    checkMode(w, Mode::Edit);
    QCOMPARE(w.value(1, 1), 1);
    QCOMPARE(w.value(3, 1), 1);
    QVERIFY(!w.node(2, 1)->isMarked());
    QCOMPARE(outline(w, 2, 1), Black);

    w.clickNode(2, 1); // kinds change again: transition -> empty
    QCOMPARE(w.state(2, 1), TItemState::Empty);
    w.click(w.at(w.control("RadioChangeValue"), {5, 8}));
    w.clickNode(3, 1);
    QCOMPARE(w.value(3, 1), 2);
}

// On the real timer and message box: a dead net is reported about one second
// after the auto run starts, in an information box with one OK button.
void RunModeTest::realTimerReportsADeadNetAfterOneInterval()
{
    WindowFixture w;
    w.useRealBoxes();
    run(w);
    BoxAnswerer answerer;
    QElapsedTimer clock;
    clock.start();
    clickButton(w, "Button1");
    QVERIFY2(QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, TickDeadline), "no box within 10 s");
    QCOMPARE(answerer.texts, QStringList{"Petri Net has died."});
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(answerer.titles, QStringList{"tst_runmode"});
    QCOMPARE(answerer.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(answerer.buttonCounts, QList<int>{1});
    QCOMPARE(answerer.transientParents, QList<QWindow *>{w.window()}); // kept above the window it blocks
    QCOMPARE(answerer.timedOut, 0);
    checkMode(w, Mode::Manual);
    SKIP_UNLESS_PROGRAM_PLACES_WINDOWS();
    QVERIFY2(answerer.offCentre.first().manhattanLength() <= 2,
        qPrintable(QStringLiteral("the box is %1, %2 off the screen's middle")
                       .arg(answerer.offCentre.first().x())
                       .arg(answerer.offCentre.first().y())));
}

// On the real timer the auto run goes on firing tick after tick.
void RunModeTest::autoRunKeepsTicking()
{
    WindowFixture w;
    w.draw({"T>o"});
    run(w);
    w.form.Timer1.setInterval(20); // the real timer, only quicker
    clickButton(w, "Button1");
    QVERIFY2(QTest::qWaitFor([&] { return w.value(2, 1) >= 5; }, TickDeadline), "the auto run stopped firing");
    checkMode(w, Mode::Auto);
}

// The auto run's ticks come whole seconds after it starts, never sooner: a
// busy machine can only make them late. A coarse timer moves a 1000 ms tick
// by up to 5 % to meet a round fraction of the clock's second; started 60 to
// 240 ms into a half second, its first tick comes 50 ms early. The run starts
// there when it can, so such a timer fails; when it cannot, the bound still holds.
void RunModeTest::autoRunTicksAreNeverEarly()
{
    WindowFixture w;
    w.draw({"T>o"});
    run(w);
    QCOMPARE(w.form.Timer1.interval(), 1000);
    QElapsedTimer clock;
    QList<qint64> ticks; // ms from just before the start
    connect(&w.form.Timer1, &QTimer::timeout, &w.form, [&] { ticks << clock.elapsed(); });

    const auto wherePulledEarly = [] {
        const std::uint32_t phase = millisecondsOfTheClock() % 500;
        return phase >= 60 && phase < 240;
    };
    for (QDeadlineTimer phaseDeadline(2000); !wherePulledEarly() && !phaseDeadline.hasExpired();)
        QTest::qSleep(5);
    clock.start();
    clickButton(w, "Button1");
    QVERIFY2(QTest::qWaitFor([&] { return ticks.size() >= 2; }, TickDeadline), "the auto run stopped ticking");
    QVERIFY2(ticks[0] >= 1000, qPrintable(QStringLiteral("the first tick came after %1 ms").arg(ticks[0])));
    QVERIFY2(ticks[1] >= 2000, qPrintable(QStringLiteral("the second tick came after %1 ms").arg(ticks[1])));
    QCOMPARE(w.value(2, 1), int(ticks.size()));
}

// With the program's own chance (the tick count since boot and its draw) and
// the real timer, each of three transitions that stay blue gets its turns.
void RunModeTest::autoRunWithTheRealChanceFiresEveryBlueTransition()
{
    WindowFixture w;
    w.draw({"T>o", "", "T>o", "", "T>o"});
    run(w);
    w.form.Timer1.setInterval(10); // the real timer, only quicker
    const auto fired = [&] { return w.value(2, 1) + w.value(2, 2) + w.value(2, 3); };
    // A fair choice leaves one of the three out of 60 steps with a chance
    // below 3 * (2/3)^60, about 1 in 10^10.
    constexpr int Steps = 60;
    clickButton(w, "Button1");
    QVERIFY2(QTest::qWaitFor([&] { return fired() >= Steps; }, TickDeadline), "the auto run stopped firing");
    clickButton(w, "Button1");
    checkMode(w, Mode::Manual);
    const QString counts = QStringLiteral("%1, %2, %3").arg(w.value(2, 1)).arg(w.value(2, 2)).arg(w.value(2, 3));
    for (int J : {1, 2, 3})
        QVERIFY2(w.value(2, J) > 0, qPrintable("the three transitions fired " + counts + " times"));
}

// The automatic step's chance comes from the milliseconds since the system
// started: every tick count lies between two reads of the monotonic clock
// around it, however long the machine takes between them.
void RunModeTest::chanceIsSeededWithMillisecondsSinceBoot()
{
    WindowFixture w;
    const auto readBetween = [&](std::uint32_t &count) {
        const std::uint32_t before = millisecondsOfTheClock();
        count = w.form.chance.tickCount();
        const std::uint32_t after = millisecondsOfTheClock();
        // Differences, so a count that wraps round after 49 days still lies between.
        QVERIFY2(std::uint32_t(count - before) <= std::uint32_t(after - before),
            qPrintable(QStringLiteral("tick count %1 read between %2 and %3 ms since boot")
                           .arg(count)
                           .arg(before)
                           .arg(after)));
    };
    std::uint32_t first = 0, second = 0;
    readBetween(first);
    QTest::qSleep(200);
    readBetween(second);
    QVERIFY(second - first >= 200);
}

// While "Transition cannot fire!" is open the auto run goes on firing, and
// once it closes the outlines are recomputed from the counts then.
void RunModeTest::ticksGoOnWhileCannotFireIsOpen()
{
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"T>o", "", "o>T"});
    run(w);
    w.form.Timer1.setInterval(10); // the real timer, only quicker
    clickButton(w, "Button1");
    int countWhenOpened = -1;
    BoxAnswerer answerer([&] {
        if (countWhenOpened < 0)
            countWhenOpened = w.value(2, 1);
        return w.value(2, 1) >= countWhenOpened + 3;
    });
    w.clickNode(2, 2);
    QCOMPARE(answerer.texts, QStringList{"Transition cannot fire!"});
    QCOMPARE(answerer.timedOut, 0);
    QVERIFY(w.value(2, 1) >= countWhenOpened + 3);
    checkMode(w, Mode::Auto);
    QVERIFY(w.node(1, 1)->isMarked());
    QVERIFY(!w.node(2, 2)->isMarked());
}

// A right click on a black transition opens the real box while the release is
// being handled; once it closes, the window takes clicks as before.
void RunModeTest::rightClickMessageLeavesTheMouseFree()
{
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"1>T", "", "o>T"});
    run(w);
    BoxAnswerer answerer;
    w.clickNode(2, 2, Qt::RightButton);
    QCOMPARE(answerer.texts, QStringList{"Transition cannot fire!"});
    QCOMPARE(answerer.timedOut, 0);
    w.clickNode(2, 1);
    QCOMPARE(w.value(1, 1), 0);
    w.clickCell(4, 1);
    QCOMPARE(w.cell(4, 1)->Tag(), ArcCode::Left);
    QCOMPARE(answerer.texts.size(), 1);
}

PETRINET_TEST_MAIN(RunModeTest, 1)
#include "tst_runmode.moc"
