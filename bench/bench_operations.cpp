// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What single operations of the main window cost, on a net that fills the
// whole visible lattice: the marking pass, firing, the automatic step, a
// run-mode click on a node (and the repaint after it, apart), a key on the
// net from press to painted, building the window, exporting a picture of the
// net to each kind of file, and printing it to a PDF file through Qt's
// printer. Ends with the figures that have targets.
#include "figures.h"
#include "netexport.h"
#include "netview.h"
#include "quietdialogs.h"
#include "tform1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The part of the lattice the net area shows: nodes and arc cells there can be
// edited, all the others stay empty and without arcs.
constexpr int VisibleColumns = 12, VisibleRows = 7;
constexpr int VisibleCellColumns = 24, VisibleCellRows = 13;

constexpr int Tokens = 50; // per place: more than a refill period can take from one
constexpr int RefillPeriod = 256;

// A checkerboard of transitions and places; every arc points right, down or
// down-right, so each inner transition has two input and two output places.
bool isTransitionAt(int I, int J)
{
    return (I + J) % 2 == 0;
}

int fullNetCode(CellPos p)
{
    switch (cellClass(p)) {
    case TCellClass::Vertical: return ArcCode::Down;
    case TCellClass::Horizontal: return ArcCode::Right;
    case TCellClass::Diagonal: return ArcCode::DownRight;
    }
    return ArcCode::None;
}

// The shown window in run mode with the full net drawn through the model.
class FullNet {
public:
    FullNet()
    {
        form.useDialogs(&dialogs);
        form.chance.tickCount = [this] { return ++tick; }; // deterministic chance
        form.chance.draw = [](std::uint32_t seed, int bound) { return int(seed % std::uint32_t(bound)); };
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was never exposed");

        TNet net;
        for (int I = 1; I <= VisibleColumns; ++I)
            for (int J = 1; J <= VisibleRows; ++J) {
                net.Items(I, J).setState(isTransitionAt(I, J) ? TItemState::Transition : TItemState::Place);
                (isTransitionAt(I, J) ? transitions : places).push_back(&form.net().Items(I, J));
            }
        for (int c = 1; c <= VisibleCellColumns; ++c)
            for (int r = 1; r <= VisibleCellRows; ++r) {
                if (!isArcCell({c, r}))
                    continue;
                TArcCell &cell = net.Arrows(c, r);
                while (cell.Tag() != fullNetCode({c, r}))
                    cell.cycle();
            }
        form.document.replaceNet(net, {});
        refill();
        form.findChild<QPushButton *>(QStringLiteral("RunButton"))->click();
        QApplication::processEvents();
    }

    // Puts the net in place again, its places full and its history empty.
    void refill()
    {
        TNet net = form.net();
        for (const TItem *place : places)
            net.Items(place->X, place->Y).setValue(Tokens);
        form.document.replaceNet(net, {});
        if (form.document.inRun())
            form.colorTransitions(true);
    }

    // Where a user clicks a node: left of its count label, in window coordinates.
    QPoint pointOf(const TItem *node) const
    {
        const QWidget *area = form.findChild<QWidget *>(QStringLiteral("NetArea"));
        return area->mapTo(&form, QPoint((node->X - 1) * 40 + 5 + 2, (node->Y - 1) * 40 + 5 + 10));
    }

    // A left click through the window, routed by Qt as a real one is; a second
    // apart from the last, so that no two make a double click.
    void click(QPoint at)
    {
        QWindow *window = form.windowHandle();
        const QPointF global = window->mapToGlobal(QPointF(at));
        timestamp += 1000;
        qt_handleMouseEvent(
            window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, timestamp);
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
            Qt::NoModifier, timestamp + 100);
    }

    // A key pressed and let go on the window, as the platform hands it over.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, key, modifiers);
        qt_handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, key, modifiers);
    }
    // Space and Plus in turn: both act as a left click, and the same key again
    // at the same moment would count as held.
    Qt::Key firingKey() { return (firings++ % 2) ? Qt::Key_Space : Qt::Key_Plus; }
    // The net with the keyboard and its cursor on a node, through the view as
    // the keys move it.
    TNetView *keyboardOn(const TItem *node)
    {
        auto *area = form.findChild<TNetView *>(QStringLiteral("NetArea"));
        area->setFocus(Qt::TabFocusReason);
        area->moveCursorTo(cellOf({node->X, node->Y}));
        QApplication::processEvents();
        return area;
    }

    QuietDialogs dialogs; // first, as the window uses it to the end
    TForm1 form;
    std::vector<const TItem *> transitions, places;
    std::uint32_t tick = 0;
    int timestamp = 0;
    int firings = 0;
};

std::unique_ptr<FullNet> theNet;

FullNet &fullNet()
{
    if (!theNet)
        theNet = std::make_unique<FullNet>();
    return *theNet;
}

void BM_colorTransitions(benchmark::State &state)
{
    TForm1 &form = fullNet().form;
    for (auto _ : state)
        form.colorTransitions(true);
}
BENCHMARK(BM_colorTransitions);

// Each transition of the net in turn; the repaint its labels ask for happens
// between two firings, untimed.
void BM_fire(benchmark::State &state)
{
    FullNet &net = fullNet();
    Stopwatch watch(state);
    size_t k = 0;
    for (auto _ : state) {
        const TItem *t = net.transitions[k % net.transitions.size()];
        watch.start();
        net.form.fire(t->X, t->Y);
        watch.stop();
        if (++k % RefillPeriod == 0)
            net.refill();
        QApplication::processEvents();
    }
    net.refill();
}
BENCHMARK(BM_fire)->UseManualTime();

void BM_autoStep(benchmark::State &state)
{
    FullNet &net = fullNet();
    Stopwatch watch(state);
    size_t k = 0;
    for (auto _ : state) {
        watch.start();
        const bool fired = net.form.autoStep();
        watch.stop();
        if (!fired)
            state.SkipWithError("no marked transition");
        if (++k % RefillPeriod == 0)
            net.refill();
        QApplication::processEvents();
    }
    net.refill();
}
BENCHMARK(BM_autoStep)->UseManualTime();

// From the press to the end of the release's handler, which fires the
// transition and reruns the marking pass. The repaint is timed apart.
void BM_runModeClick(benchmark::State &state)
{
    FullNet &net = fullNet();
    size_t k = 0;
    const TItem *probe = net.transitions[net.transitions.size() / 2];
    const TItem *input = &net.form.net().Items(probe->X - 1, probe->Y);
    const int before = input->Value();
    net.click(net.pointOf(probe));
    QApplication::processEvents();
    if (input->Value() != before - 1) {
        state.SkipWithError("a click on a marked transition did not fire it");
        return;
    }
    Stopwatch watch(state);
    for (auto _ : state) {
        const QPoint at = net.pointOf(net.transitions[k % net.transitions.size()]);
        watch.start();
        net.click(at);
        watch.stop();
        if (++k % RefillPeriod == 0)
            net.refill();
        QApplication::processEvents();
    }
    net.refill();
}
BENCHMARK(BM_runModeClick)->UseManualTime();

// What painting the window costs after a run-mode click: the labels and
// outlines the click changed.
void BM_runModeClickRepaint(benchmark::State &state)
{
    FullNet &net = fullNet();
    Stopwatch watch(state);
    size_t k = 0;
    for (auto _ : state) {
        net.click(net.pointOf(net.transitions[k % net.transitions.size()]));
        if (++k % RefillPeriod == 0)
            net.refill();
        watch.start();
        QApplication::processEvents();
        watch.stop();
    }
    net.refill();
}
BENCHMARK(BM_runModeClickRepaint)->UseManualTime();

// A key on the net, from the press to the end of the repaint it asks for: a
// left-click key on a blue transition, firing it each time.
void BM_netKeyFires(benchmark::State &state)
{
    FullNet &net = fullNet();
    const TItem *probe = net.transitions[net.transitions.size() / 2];
    const TItem *input = &net.form.net().Items(probe->X - 1, probe->Y);
    net.keyboardOn(probe);
    const int before = input->Value();
    net.type(net.firingKey());
    if (input->Value() != before - 1) {
        state.SkipWithError("Space or Plus on a marked transition did not fire it");
        return;
    }
    Stopwatch watch(state);
    size_t k = 0;
    for (auto _ : state) {
        watch.start();
        net.type(net.firingKey());
        QApplication::processEvents();
        watch.stop();
        if (++k % (Tokens / 2) == 0) // the probe's inputs run dry first
            net.refill();
    }
    net.refill();
}
BENCHMARK(BM_netKeyFires)->UseManualTime();

// Ctrl+Z and Ctrl+Shift+Z in turn on a firing, from the press to the end of
// the repaint: the counts back and forth, the outlines after them.
void BM_undoRedoFiring(benchmark::State &state)
{
    FullNet &net = fullNet();
    const TItem *probe = net.transitions[net.transitions.size() / 2];
    const TItem *input = &net.form.net().Items(probe->X - 1, probe->Y);
    net.click(net.pointOf(probe));
    QApplication::processEvents();
    const int fired = input->Value();
    net.type(Qt::Key_Z, Qt::ControlModifier);
    if (input->Value() != fired + 1) {
        state.SkipWithError("Ctrl+Z did not take the firing back");
        return;
    }
    Stopwatch watch(state);
    bool undone = true;
    for (auto _ : state) {
        watch.start();
        net.type(Qt::Key_Z, undone ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QApplication::processEvents();
        watch.stop();
        undone = !undone;
    }
    net.refill();
}
BENCHMARK(BM_undoRedoFiring)->UseManualTime();

// An arrow key moving the cursor, from the press to the end of the repaint.
void BM_netKeyMoves(benchmark::State &state)
{
    FullNet &net = fullNet();
    TNetView *area = net.keyboardOn(net.transitions.front());
    const CellPos start = area->cursorPosition();
    net.type(Qt::Key_Right);
    if (area->cursorPosition() == start) {
        state.SkipWithError("Right did not move the cursor");
        return;
    }
    Stopwatch watch(state);
    size_t k = 0;
    for (auto _ : state) {
        watch.start();
        net.type(k++ % 2 ? Qt::Key_Right : Qt::Key_Left);
        QApplication::processEvents();
        watch.stop();
    }
}
BENCHMARK(BM_netKeyMoves)->UseManualTime();

// Construction of the window: its description, then FormCreate, which gives
// the net area its net. Destruction is left out.
void BM_FormCreate(benchmark::State &state)
{
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormCreate)->Unit(benchmark::kMillisecond);

// A picture of the whole net area, counts, blue outlines and grid included,
// from the view to the file closed in its place (QSaveFile, which flushes it to
// the disk), in a folder beside the benchmark, on the build's disk.
void BM_exportPicture(benchmark::State &state)
{
    FullNet &net = fullNet();
    const auto format = TPictureFormat(state.range(0));
    state.SetLabel(pictureSuffix(format).toStdString());
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/bench-export-XXXXXX");
    const QString path = dir.filePath("net." + pictureSuffix(format));
    const auto *view = net.form.findChild<TNetView *>(QStringLiteral("NetArea"));
    if (!dir.isValid() || !view) {
        state.SkipWithError("no folder to export to, or no net area");
        return;
    }
    Stopwatch watch(state);
    for (auto _ : state) {
        watch.start();
        const std::optional<QString> error = exportPicture(*view, path);
        watch.stop();
        if (error) {
            state.SkipWithError(error->toStdString().c_str());
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_exportPicture)
    ->Arg(int(TPictureFormat::Svg))
    ->Arg(int(TPictureFormat::Pdf))
    ->Arg(int(TPictureFormat::Png))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole net area printed as Ctrl+P prints it, on an A4 page across, to a
// PDF file (the print dialog's "Print to file") in a folder beside the
// benchmark: the printer made, the page painted and the file written.
void BM_printToPdf(benchmark::State &state)
{
    FullNet &net = fullNet();
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/bench-print-XXXXXX");
    const QString path = dir.filePath("net.pdf");
    const auto *view = net.form.findChild<TNetView *>(QStringLiteral("NetArea"));
    if (!dir.isValid() || !view) {
        state.SkipWithError("no folder to print to, or no net area");
        return;
    }
    Stopwatch watch(state);
    for (auto _ : state) {
        watch.start();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const bool printed = printNet(printer, *view, QStringLiteral("lab1.pnml"));
        watch.stop();
        if (!printed) {
            state.SkipWithError("the printer could not be painted on");
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_printToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theNet.reset();
    benchmark::Shutdown();

    std::printf("Medians per operation, wall time and CPU time of the thread:\n");
    for (const auto &[name, f] : reporter.figures)
        std::printf("  %-24s %10.2f us wall %10.2f us CPU\n", name.c_str(), f.wallUs, f.cpuUs);
    // No slower than when every node was a widget of its own (bench/README.md).
    printTarget(reporter, "BM_colorTransitions", "marking pass on the full visible net", 0.61);
    printTarget(reporter, "BM_runModeClick", "run-mode click handled, before painting", 46);
    // Well within one frame at 60 Hz (16.7 ms), painting included.
    printTarget(reporter, "BM_netKeyFires", "Space or Plus firing a transition, handled and painted", 1000);
    printTarget(reporter, "BM_netKeyMoves", "arrow key moving the cursor, handled and painted", 1000);
    printTarget(reporter, "BM_undoRedoFiring", "undo or redo of a firing, handled and painted", 1000);
    // Well below what a user notices after a dialog closes.
    for (const char *format : {"svg", "pdf", "png"})
        printTarget(reporter, std::string("BM_exportPicture ") + format,
            (std::string("exporting the full visible net to ") + format).c_str(), 50000);
    printTarget(reporter, "BM_printToPdf", "printing the full visible net to a PDF file", 50000);
    return 0;
}
