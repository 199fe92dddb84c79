// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the reachability graph's window costs: laying out and first painting
// a graph of 495 markings (the worker thread's part, and the first paint of
// the drawing), Go there along 100 firings until the net and the drawing are
// painted, and how long a key on the net waits while a million markings are
// explored. Ends with the figures that have targets.
#include "figures.h"
#include "graphlayout.h"
#include "graphpainting.h"
#include "graphview.h"
#include "graphwindow.h"
#include "netpicture.h"
#include "netview.h"
#include "quietdialogs.h"
#include "tform1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A ring of four places with 8 tokens (165 markings) beside a ring of two
// with 2 (3 markings): 495 markings, 1 320 edges.
const TextNet FiveHundred{"8>T>o   2>T", "^   v   ^ v", "T   T   T<o", "^   v", "o<T<o"};
// A ring of two places: 100 tokens go round, 101 markings in a row.
const TextNet Hundred{"1>T", "^ v", "T<o"};
// Three rings of four places with 9 tokens each: over ten million markings.
const TextNet Million{
    "9>T>o   9>T>o   9>T>o",
    "^   v   ^   v   ^   v",
    "T   T   T   T   T   T",
    "^   v   ^   v   ^   v",
    "o<T<o   o<T<o   o<T<o",
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The worker's part for a graph of 495 markings, then its first paint at the
// drawing's size: the layout request, Graphviz's layout, the drawing made of
// it, and every box and edge painted.
void BM_layOutAndFirstPaint500(benchmark::State &state)
{
    const TReachabilityGraph graph = explore(netOf(FiveHundred));
    if (graph.markingCount() != 495)
        state.SkipWithError("the net does not have 495 markings");
    double cpu = 0, layoutMs = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        std::variant<TLayout, QString> laid = layOut(layoutRequestFor(graph));
        if (!std::holds_alternative<TLayout>(laid)) {
            state.SkipWithError(qPrintable(std::get<QString>(laid)));
            break;
        }
        const TGraphDrawing drawing = drawingOf(graph, std::get<TLayout>(laid));
        const auto laidOut = Clock::now();
        QImage picture(drawing.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        TGraphLook look;
        look.colours = graphColours(QPalette());
        look.now = 0;
        paintGraph(painter, drawing, look);
        painter.end();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += threadCpuSeconds() - cpuBefore;
        layoutMs += std::chrono::duration<double, std::milli>(laidOut - start).count();
        state.counters["width"] = drawing.size.width();
        state.counters["height"] = drawing.size.height();
    }
    state.counters["thread_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    // The layout alone, without painting the whole drawing (the window
    // paints only what its scroll area shows).
    state.counters["layout_ms"] = benchmark::Counter(layoutMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_layOutAndFirstPaint500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The shown windows, the graph of a net explored and shown.
struct Windows {
    explicit Windows(const TNet &net)
    {
        form.useDialogs(&dialogs);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was never exposed");
        form.document.replaceNet(net, QString());
        QTest::keyClick(form.windowHandle(), Qt::Key_G, Qt::ControlModifier);
        graph = form.graphWindow();
        if (!graph || !QTest::qWaitFor([&] { return graph->graph() && !graph->exploring(); }, 60000))
            qFatal("the graph was never shown");
    }
    QuietDialogs dialogs; // first, as the window uses it to the end
    TForm1 form;
    TGraphWindow *graph = nullptr;
};

// Go there along 100 firings and back, in turn, each timed from the request
// until the net area and the drawing are painted.
void BM_goThere100Firings(benchmark::State &state)
{
    TNet net = netOf(Hundred);
    net.Items(1, 1).setValue(100);
    Windows w(net);
    const std::optional<quint32> ends[]
        = {w.graph->graph()->find(std::vector<int>{0, 100}), w.graph->graph()->find(std::vector<int>{100, 0})};
    if (!ends[0] || !ends[1]) {
        state.SkipWithError("the ring's ends are not in the graph");
        return;
    }
    auto *netArea = w.form.findChild<TNetView *>(QStringLiteral("NetArea"));
    int k = 0;
    double cpu = 0;
    for (auto _ : state) {
        w.graph->select(ends[k++ % 2]);
        const double cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        w.graph->goThere();
        QCoreApplication::sendPostedEvents(); // the graph learns where the net is
        netArea->repaint();
        w.graph->drawing()->repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += threadCpuSeconds() - cpuBefore;
        if (w.graph->now() != w.graph->selected())
            state.SkipWithError("Go there did not arrive");
    }
    state.counters["thread_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_goThere100Firings)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

// While a million markings are explored, a key on the net every 20 ms, as
// the platform hands it over: the time the event loop was late for it (what
// a key would wait before the loop sees it) and from there to the net area
// painted after it.
struct KeyDelays {
    std::vector<double> ms;
    int markingsFound = 0;
};

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

KeyDelays keyDelaysWhileExploring()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window was never exposed");
    form->document.replaceNet(netOf(Million), QString());
    auto *netArea = form->findChild<TNetView *>(QStringLiteral("NetArea"));
    // The keyboard on the net, as Tab from the last control gives it.
    netArea->setFocus();
    PaintWatch watch;
    netArea->installEventFilter(&watch);

    KeyDelays delays;
    QTest::keyClick(form->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    TGraphWindow *graph = form->graphWindow();
    form->activateWindow();
    QEventLoop loop;
    QObject::connect(graph, &TGraphWindow::explored, &loop, &QEventLoop::quit);
    constexpr int Interval = 20;
    QTimer keys;
    keys.setInterval(Interval);
    keys.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sent, sinceTick;
    bool right = true;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        const double late = sinceTick.isValid() ? std::max(0.0, double(sinceTick.nsecsElapsed()) / 1e6 - Interval) : 0;
        sinceTick.start();
        if (!graph->exploring())
            return;
        watch.painted = false;
        sent.start();
        // Right and Left in turn: the cursor moves, and the area repaints.
        const Qt::Key key = right ? Qt::Key_Right : Qt::Key_Left;
        right = !right;
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier);
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier);
        // Painted as the event loop gets to it, with the worker still busy.
        QTimer::singleShot(0, [&, late] {
            if (!watch.painted)
                netArea->repaint();
            delays.ms.push_back(late + double(sent.nsecsElapsed()) / 1e6);
        });
    });
    keys.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    keys.stop();
    if (graph->graph())
        delays.markingsFound = int(graph->graph()->markingCount());
    return delays;
}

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
    printTarget(reporter, "BM_layOutAndFirstPaint500", "laying out and first painting a graph of 495 markings", 2e6);
    printTarget(reporter, "BM_goThere100Firings", "Go there along 100 firings, painted", 1e5);

    KeyDelays delays = keyDelaysWhileExploring();
    std::sort(delays.ms.begin(), delays.ms.end());
    if (delays.ms.empty()) {
        std::printf("target  key on the net during a million-marking exploration: not measured\n");
        return 0;
    }
    const double median = delays.ms[delays.ms.size() / 2], worst = delays.ms.back();
    const double p99 = delays.ms[std::min(delays.ms.size() - 1, delays.ms.size() * 99 / 100)];
    std::printf("Keys on the net during the exploration of %d markings: %zu keys, median %.2f ms, 99th percentile "
                "%.2f ms, slowest %.2f ms\n",
        delays.markingsFound, delays.ms.size(), median, p99, worst);
    std::printf("target  key on the net handled and painted while a million markings are explored: %.2f ms slowest "
                "(target <= 50 ms): %s\n",
        worst, worst <= 50 ? "met" : "MISSED");
    return 0;
}
