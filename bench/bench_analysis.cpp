// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis's speed and memory on a ring of 17 places and 17 transitions
// round the visible lattice with 8 tokens in one place: C(24, 16) = 735 471
// markings and 17 x C(23, 16) = 4 167 669 edges. Markings explored a second
// on one thread, the bytes the graph holds for each marking, the peak memory
// of a fresh process that explores it, and the whole `petrinet --analyse`
// process on the ring's file.
//
//   bench_analysis [benchmark options]
//   bench_analysis --write-ring FILE   writes the ring's net file, to try it
#include "pnml.h"
#include "reachability.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr quint32 RingMarkings = 735'471;
constexpr quint64 RingEdges = 4'167'669;
// The visible lattice: node columns 1..12, rows 1..7.
constexpr int VisibleColumns = 12, VisibleRows = 7;

// Round the edge of the visible lattice clockwise from (1,1): 34 nodes,
// places and transitions in turn, each with an arrow to the next.
TNet ringNet()
{
    std::vector<NodePos> round;
    for (int I = 1; I <= VisibleColumns; ++I)
        round.push_back({I, 1});
    for (int J = 2; J <= VisibleRows; ++J)
        round.push_back({VisibleColumns, J});
    for (int I = VisibleColumns - 1; I >= 1; --I)
        round.push_back({I, VisibleRows});
    for (int J = VisibleRows - 1; J >= 2; --J)
        round.push_back({1, J});
    TNet net;
    for (std::size_t k = 0; k < round.size(); ++k)
        net.node(round[k]).setState(k % 2 == 0 ? TItemState::Place : TItemState::Transition);
    net.node(round[0]).setValue(8);
    for (std::size_t k = 0; k < round.size(); ++k) {
        const NodePos to = round[(k + 1) % round.size()];
        for (const TNeighbour &n : neighbours(round[k]))
            if (n.node == to)
                net.cell(n.cell) = TArcCell(n.outCode);
    }
    return net;
}

// On a machine shared with others, the CPU time this thread ran is the
// figure that says what the code costs.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// User and system time of the child processes ended and waited for.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKib(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void BM_exploreRing(benchmark::State &state)
{
    const TPlaceTransitionNet ring = placeTransitionNet(ringNet());
    std::size_t bytes = 0;
    // The last progress report comes once every marking is found, before
    // the answers are worked out: it splits the time in two.
    qint64 exploredNs = 0, totalNs = 0, startNs = 0;
    TExploreOptions options;
    options.progress = [&](quint32 markings) {
        if (markings == RingMarkings)
            exploredNs += threadCpuNs() - startNs;
    };
    for (auto _ : state) {
        startNs = threadCpuNs();
        const TReachabilityGraph graph = explore(ring, options);
        totalNs += threadCpuNs() - startNs;
        if (graph.markingCount() != RingMarkings || graph.edgeCount() != RingEdges || !graph.answers().complete()) {
            state.SkipWithError("the ring's graph is not 735 471 markings and 4 167 669 edges");
            return;
        }
        bytes = graph.bytesHeld();
    }
    state.counters["markings_per_s"]
        = benchmark::Counter(double(RingMarkings) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_marking"] = double(bytes) / RingMarkings;
    // CPU time of the thread: the graph alone, and the answers after it (strongly
    // connected components, dead markings).
    state.counters["graph_markings_per_s"]
        = double(RingMarkings) * double(state.iterations()) / (double(exploredNs) / 1e9);
    state.counters["answers_ms"] = double(totalNs - exploredNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_exploreRing)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole program, from its start to its end, on the ring's file.
QString theRingFile;
void BM_analyseProcess(benchmark::State &state)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../window/petrinet");
    const double cpuBefore = childrenCpuSeconds();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess analyse;
        analyse.start(program, {QStringLiteral("--analyse"), theRingFile});
        if (!analyse.waitForFinished(120'000) || analyse.exitCode() != 0
            || !analyse.readAllStandardOutput().startsWith("Reachability graph: 735471 markings and 4167669 edges")) {
            state.SkipWithError("petrinet --analyse did not print the ring's graph");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    // On a machine shared with others, what the program itself ran.
    state.counters["process_cpu_ms"] = (childrenCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_analyseProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Explores the ring once in this fresh process and prints what its memory
// came to: the peak resident memory before and after, and what the graph
// holds.
int printPeak()
{
    const TPlaceTransitionNet ring = placeTransitionNet(ringNet());
    const long before = statusKib("VmHWM:");
    const TReachabilityGraph graph = explore(ring);
    const long after = statusKib("VmHWM:");
    std::printf("%ld %ld %zu %u\n", before, after, graph.bytesHeld(), graph.markingCount());
    return 0;
}

struct Peak {
    long beforeKib = -1, afterKib = -1;
    double heldBytes = -1, markings = -1;
};

Peak peakOfAFreshProcess()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak")});
    Peak peak;
    if (!child.waitForFinished(120'000) || child.exitCode() != 0)
        return peak;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() == 4)
        peak = {figures[0].toLong(), figures[1].toLong(), figures[2].toDouble(), figures[3].toDouble()};
    return peak;
}

class CounterReporter : public benchmark::ConsoleReporter {
public:
    CounterReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            auto &figure = figures[run.run_name.function_name];
            if (!median && !figure.empty())
                continue;
            for (const auto &[name, counter] : run.counters)
                figure[name] = counter.value;
            figure["ms"] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
    }
    std::map<std::string, std::map<std::string, double>> figures;
};

double figureOf(const CounterReporter &reporter, const char *benchmark, const char *counter)
{
    const auto found = reporter.figures.find(benchmark);
    if (found == reporter.figures.end() || !found->second.count(counter))
        return -1;
    return found->second.at(counter);
}

void printTarget(const char *what, double measured, const char *unit, double target, bool atLeast)
{
    const bool met = measured >= 0 && (atLeast ? measured >= target : measured <= target);
    std::printf("target  %s: %.1f %s (target %s %g): %s\n", what, measured, unit, atLeast ? ">=" : "<=", target,
        met ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::string(argv[1]) == "--peak")
        return printPeak();
    if (argc == 3 && std::string(argv[1]) == "--write-ring") {
        QCoreApplication app(argc, argv);
        const auto error = writePnmlFile(QString::fromLocal8Bit(argv[2]), ringNet());
        if (error)
            std::fprintf(stderr, "%s\n", qPrintable(error->message()));
        return error ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder(app.applicationDirPath() + QStringLiteral("/ring-XXXXXX"));
    theRingFile = folder.filePath(QStringLiteral("ring.pnml"));
    if (!folder.isValid() || writePnmlFile(theRingFile, ringNet())) {
        std::fprintf(stderr, "cannot write the ring's file beside %s\n", qPrintable(app.applicationDirPath()));
        return 1;
    }

    const Peak peak = peakOfAFreshProcess();
    std::printf("A fresh process exploring the ring: peak resident memory %ld KiB before, %ld KiB after; the "
                "graph holds %.0f bytes, %.1f a marking\n",
        peak.beforeKib, peak.afterKib, peak.heldBytes, peak.heldBytes / peak.markings);

    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    printTarget("markings explored a second, one thread", figureOf(reporter, "BM_exploreRing", "markings_per_s"),
        "markings/s", 2e6, true);
    printTarget("bytes a marking, edges included, as the graph counts them",
        figureOf(reporter, "BM_exploreRing", "bytes_per_marking"), "bytes", 100, false);
    printTarget("bytes a marking, the whole process's peak resident memory",
        peak.afterKib < 0 ? -1 : peak.afterKib * 1024.0 / RingMarkings, "bytes", 100, false);
    std::printf("figure  petrinet --analyse on the ring's file, the whole process: %.0f ms wall, %.0f ms CPU\n",
        figureOf(reporter, "BM_analyseProcess", "ms"), figureOf(reporter, "BM_analyseProcess", "process_cpu_ms"));
    return 0;
}
