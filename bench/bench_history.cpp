// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history's cost: with no window, the memory one step takes, a day of
// auto run (86 400 firings) kept whole and taken back step by step, the
// history's limit, and the time a step takes to do and to undo; with the
// history window open beside the main window, a step from the click or key
// to the end of the repaint, with 20 000 steps and at the limit of 100 000.
#include "figures.h"
#include "historywindow.h"
#include "netdocument.h"
#include "quietdialogs.h"
#include "tform1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <malloc.h>

#include <cstdio>

namespace {

constexpr int DayOfAutoRun = 24 * 60 * 60; // one firing a second

// A place with a token for every firing feeding a transition that feeds a
// place: the transition can fire all day.
TNet feedingNet()
{
    TNet net;
    net.Items(1, 1).setState(TItemState::Place);
    net.Items(1, 1).setValue(2 * TNetDocument::HISTORY_LIMIT);
    net.Items(2, 1).setState(TItemState::Transition);
    net.Items(3, 1).setState(TItemState::Place);
    net.cell({2, 1}) = TArcCell(ArcCode::Right);
    net.cell({4, 1}) = TArcCell(ArcCode::Right);
    return net;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void reportMemory()
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    document.beginRun();
    const std::size_t before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < DayOfAutoRun; ++k)
        document.fire({2, 1});
    const double fireMs = clock.nsecsElapsed() / 1e6;
    const std::size_t day = heapInUse() - before;
    const double perStep = double(day) / DayOfAutoRun;
    const bool whole = document.history()->index() == DayOfAutoRun;
    clock.restart();
    while (document.undo()) { }
    const double undoMs = clock.nsecsElapsed() / 1e6;
    const bool back = document.history()->index() == 0 && document.net().value({3, 1}) == 0;
    for (int k = 0; k < TNetDocument::HISTORY_LIMIT + 1000; ++k)
        document.fire({2, 1});
    const double atLimit = (heapInUse() - before) / 1048576.0;
    const bool limited = document.history()->count() == TNetDocument::HISTORY_LIMIT;

    std::printf("History of firings, no window:\n");
    std::printf("  one step: %.0f bytes\n", perStep);
    std::printf("  a day of auto run, %d firings: %.1f MiB, all kept: %s; pushed in %.0f ms, all undone in %.0f ms, "
                "back to the start: %s\n",
        DayOfAutoRun, day / 1048576.0, whole ? "yes" : "NO", fireMs, undoMs, back ? "yes" : "NO");
    std::printf("  at the limit of %d steps: %.1f MiB, no more steps kept: %s\n", TNetDocument::HISTORY_LIMIT, atLimit,
        limited ? "yes" : "NO");
    // A step is a small command with shared words: 256 bytes would be a
    // command with words of its own.
    std::printf("target  memory of one step: %.0f bytes (target <= 200 bytes): %s\n", perStep,
        perStep <= 200 ? "met" : "MISSED");
    std::printf("target  a day of auto run kept whole and undone to its start: %.1f MiB (target <= 20 MiB): %s\n",
        day / 1048576.0, whole && back && day <= 20u * 1048576 ? "met" : "MISSED");
}

// One firing pushed as a step; the history cleared, untimed, now and then.
void BM_fireStep(benchmark::State &state)
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    int k = 0;
    for (auto _ : state) {
        document.fire({2, 1});
        if (++k % 10000 == 0) {
            state.PauseTiming();
            document.replaceNet(feedingNet(), {});
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_fireStep);

// Undo and redo of a firing in turn, in a run: the counts and the marks.
void BM_undoRedoStep(benchmark::State &state)
{
    TNetDocument document;
    document.replaceNet(feedingNet(), {});
    document.beginRun();
    document.fire({2, 1});
    bool undone = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undone ? document.redo() : document.undo());
        undone = !undone;
    }
}
BENCHMARK(BM_undoRedoStep);

// The main window in a run of the feeding net, the given number of steps in
// its history, and the history window open beside it on the present step.
class OpenHistory {
public:
    explicit OpenHistory(int steps)
    {
        form.useDialogs(&dialogs);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was never exposed");
        form.document.replaceNet(feedingNet(), {});
        form.findChild<QPushButton *>(QStringLiteral("RunButton"))->click();
        for (int k = 0; k < steps; ++k)
            form.document.fire({2, 1});
        type(Qt::Key_H, Qt::ControlModifier);
        if (!form.historyWindow() || !QTest::qWaitForWindowExposed(form.historyWindow()))
            qFatal("Ctrl+H opened no history window");
        QApplication::processEvents();
    }

    // A left click on the transition, routed by Qt as a real one is; a second
    // apart from the last, so that no two make a double click. Near its
    // lower right corner: the place beside it writes its count far.
    void clickTransition()
    {
        QWindow *window = form.windowHandle();
        const QPoint at = form.findChild<QWidget *>(QStringLiteral("NetArea"))->mapTo(&form, QPoint(62, 22));
        const QPointF global = window->mapToGlobal(QPointF(at));
        m_timestamp += 1000;
        qt_handleMouseEvent(
            window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, m_timestamp);
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
            Qt::NoModifier, m_timestamp + 100);
    }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, key, modifiers);
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, key, modifiers);
    }
    int present() { return form.document.history()->index(); }
    int count() { return form.document.history()->count(); }

    QuietDialogs dialogs; // first, as the window uses it to the end
    TForm1 form;

private:
    int m_timestamp = 0;
};

// A firing by a click, from the press to the end of the repaint of both
// windows: a line more in the history window, selected, in sight. At the
// limit the oldest line goes at the same time.
void BM_firingWithHistoryOpen(benchmark::State &state)
{
    OpenHistory open(int(state.range(0)));
    state.SetLabel(std::to_string(state.range(0)) + " steps");
    open.clickTransition();
    QApplication::processEvents();
    const int expected = std::min(int(state.range(0)) + 1, TNetDocument::HISTORY_LIMIT);
    if (open.present() != expected || open.count() != expected || open.form.net().value({3, 1}) != state.range(0) + 1) {
        state.SkipWithError("a click on the transition made no step");
        return;
    }
    Stopwatch watch(state);
    for (auto _ : state) {
        watch.start();
        open.clickTransition();
        QApplication::processEvents();
        watch.stop();
    }
}
BENCHMARK(BM_firingWithHistoryOpen)->Arg(20000)->Arg(TNetDocument::HISTORY_LIMIT)->UseManualTime();

// Ctrl+Z and Ctrl+Shift+Z in turn, from the press to the end of the repaint:
// the present line moves up and down the history window's list.
void BM_undoRedoWithHistoryOpen(benchmark::State &state)
{
    OpenHistory open(int(state.range(0)));
    state.SetLabel(std::to_string(state.range(0)) + " steps");
    const int before = open.present();
    open.type(Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    if (open.present() != before - 1) {
        state.SkipWithError("Ctrl+Z did not go back a step");
        return;
    }
    Stopwatch watch(state);
    bool undone = true;
    for (auto _ : state) {
        watch.start();
        open.type(Qt::Key_Z, undone ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QApplication::processEvents();
        watch.stop();
        undone = !undone;
    }
}
BENCHMARK(BM_undoRedoWithHistoryOpen)->Arg(20000)->Arg(TNetDocument::HISTORY_LIMIT)->UseManualTime();

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reportMemory();
    // Within a tick of the auto run with room to spare, and below what a
    // user notices after a key.
    for (const int steps : {20000, TNetDocument::HISTORY_LIMIT}) {
        const std::string label = " " + std::to_string(steps) + " steps";
        const std::string words = " with the history window open, " + std::to_string(steps) + " steps";
        printTarget(
            reporter, "BM_firingWithHistoryOpen" + label, ("a firing, handled and painted" + words).c_str(), 1000);
        printTarget(reporter, "BM_undoRedoWithHistoryOpen" + label,
            ("undo or redo, handled and painted" + words).c_str(), 1000);
    }
    return 0;
}
