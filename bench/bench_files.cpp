// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What net files cost, with no window: opening and saving a net that fills
// the whole visible lattice (a file on the disk the build lies on, saved
// through QSaveFile as the window saves), and refusing a 50 MiB file, in time
// and in memory; beside them the largest files that are read whole. Ends
// with the figures that have targets.
#include "pnml.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The window's part of the lattice: node columns 1..12, rows 1..7, as its view
// reports it in cell columns and rows.
const QSize WindowReach(24, 13);
constexpr int VisibleColumns = 12, VisibleRows = 7;

// Every visible node a place or a transition, places with large counts, every
// visible arc cell an arrow: the largest file the window makes.
TNet fullNet()
{
    TNet net;
    for (int I = 1; I <= VisibleColumns; ++I)
        for (int J = 1; J <= VisibleRows; ++J) {
            net.node({I, J}).setState((I + J) % 2 ? TItemState::Transition : TItemState::Place);
            if ((I + J) % 2 == 0)
                net.node({I, J}).setValue(1'000'000 + I * J);
        }
    for (int c = 1; c <= WindowReach.width(); ++c)
        for (int r = 1; r <= WindowReach.height(); ++r)
            if (isArcCell({c, r}))
                net.cell({c, r}).cycle();
    return net;
}

struct Files {
    explicit Files(const QString &folder)
        : dir(folder + "/bench-files-XXXXXX")
    {
    }
    QTemporaryDir dir; // beside the benchmark, on the build's disk
    QString full, large, justTooLarge, skipped;
    TNet net = fullNet();
};
std::unique_ptr<Files> theFiles;

// head, then unit(0), unit(1), ... for as long as they fit, then tail: at most
// size bytes.
template <class Unit>
bool writeFile(const QString &path, const QByteArray &head, Unit unit, qint64 size, const QByteArray &tail)
{
    QByteArray bytes = head;
    for (int k = 0;; ++k) {
        const QByteArray next = unit(k);
        if (bytes.size() + next.size() + tail.size() > size)
            break;
        bytes += next;
    }
    bytes += tail;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeFiles()
{
    theFiles = std::make_unique<Files>(QCoreApplication::applicationDirPath());
    Files &f = *theFiles;
    if (!f.dir.isValid())
        return false;
    f.full = f.dir.filePath("full.pnml");
    f.large = f.dir.filePath("large.pnml");
    f.justTooLarge = f.dir.filePath("just-too-large.pnml");
    f.skipped = f.dir.filePath("skipped.pnml");
    const QByteArray net = "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">";
    return !writePnmlFile(f.full, f.net)
        // 50 MiB of nested elements: read, it would be refused for its depth.
        && writeFile(
            f.large, "<pnml>", [](int) { return QByteArray("<a>"); }, 50 * 1024 * 1024, "")
        && writeFile(
            f.justTooLarge, "<pnml>", [](int) { return QByteArray("<a>"); }, PNML_MAX_BYTES + 1, "")
        // As much as the limit lets in of elements the reader skips (of
        // those it keeps, it takes no more than the lattice has room for):
        // what a file read whole costs at most.
        && writeFile(
            f.skipped, net, [](int k) { return "<x id=\"" + QByteArray::number(k) + "\"/>"; }, PNML_MAX_BYTES,
            "</net></pnml>");
}

void BM_openFullNet(benchmark::State &state)
{
    for (auto _ : state) {
        TPnmlResult read = readPnmlFile(theFiles->full, WindowReach);
        if (std::holds_alternative<TPnmlError>(read))
            return state.SkipWithError(qPrintable(std::get<TPnmlError>(read).message()));
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_openFullNet)->Unit(benchmark::kMicrosecond);

void BM_saveFullNet(benchmark::State &state)
{
    for (auto _ : state)
        if (const std::optional<TPnmlError> error = writePnmlFile(theFiles->full, theFiles->net))
            return state.SkipWithError(qPrintable(error->message()));
}
BENCHMARK(BM_saveFullNet)->Unit(benchmark::kMicrosecond);

void BM_writeDocumentOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pnmlFromNet(theFiles->net));
}
BENCHMARK(BM_writeDocumentOnly)->Unit(benchmark::kMicrosecond);

void BM_refuse50MiBFile(benchmark::State &state)
{
    for (auto _ : state) {
        TPnmlResult read = readPnmlFile(theFiles->large, WindowReach);
        if (!std::holds_alternative<TPnmlError>(read))
            return state.SkipWithError("it was opened");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_refuse50MiBFile)->Unit(benchmark::kMicrosecond);

void BM_read4MiBOfSkippedElements(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readPnmlFile(theFiles->skipped, WindowReach));
}
BENCHMARK(BM_read4MiBOfSkippedElements)->Unit(benchmark::kMillisecond);

// How far one open of the file raises the peak memory of a process, in KiB,
// once the code that opening it runs has run on another file (warmUp):
// measured in a fresh process of this program (--peak FILE WARMUP).
long peakGrowthKib(const QString &path, const QString &warmUp)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--peak", path, warmUp});
    if (!child.waitForFinished(60'000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const long growth = child.readAllStandardOutput().trimmed().toLong(&ok);
    return ok ? growth : -1;
}

// The peak resident memory of this process's own pages, in KiB (VmHWM: unlike
// getrusage's, not raised by the process that started it).
long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int printPeakGrowth(const QString &path, const QString &warmUp)
{
    benchmark::DoNotOptimize(readPnmlFile(warmUp, WindowReach));
    const long before = peakKib();
    benchmark::DoNotOptimize(readPnmlFile(path, WindowReach));
    const long after = peakKib();
    std::printf("%ld\n", before < 0 || after < 0 ? -1 : after - before);
    return 0;
}

// Each benchmark's wall and CPU time (the medians when repeated), in
// microseconds, for the summary.
struct Figure {
    double wallUs = -1, cpuUs = -1;
};
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) // colours only on a terminal
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            const double toUs = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median || !figures.count(run.run_name.function_name))
                figures[run.run_name.function_name]
                    = {run.GetAdjustedRealTime() * toUs, run.GetAdjustedCPUTime() * toUs};
        }
    }
    std::map<std::string, Figure> figures;
};

void printTarget(const char *what, Figure f, double targetUs)
{
    std::printf("target  %s: %.1f us wall, %.1f us CPU (target <= %g us): %s\n", what, f.wallUs, f.cpuUs, targetUs,
        f.wallUs >= 0 && f.wallUs <= targetUs     ? "met"
            : f.cpuUs >= 0 && f.cpuUs <= targetUs ? "met in CPU time, MISSED in wall time"
                                                  : "MISSED");
}

void printTarget(const char *what, long measuredKib, long targetKib)
{
    std::printf("target  %s: %ld KiB (target <= %ld KiB): %s\n", what, measuredKib, targetKib,
        measuredKib >= 0 && measuredKib <= targetKib ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return printPeakGrowth(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    if (!makeFiles()) {
        std::fprintf(stderr, "cannot write the files to read beside %s\n", qPrintable(app.applicationDirPath()));
        return 1;
    }
    std::printf("The full visible net's file: %lld bytes\n", QFile(theFiles->full).size());
    // The 50 MiB file after one just too large: a peak that grows with the
    // file's size would show here.
    const long largeKib = peakGrowthKib(theFiles->large, theFiles->justTooLarge);
    const long skippedKib = peakGrowthKib(theFiles->skipped, theFiles->full);
    const long fullKib = peakGrowthKib(theFiles->full, theFiles->full);
    std::printf("Peak memory of one open, past the code's first run: the full net %ld KiB, a 50 MiB file %ld KiB "
                "(after one of 4 MiB + 1 byte), 4 MiB of elements skipped %ld KiB\n",
        fullKib, largeKib, skippedKib);

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theFiles.reset();

    const auto figure = [&](const char *name) {
        const auto found = reporter.figures.find(name);
        return found == reporter.figures.end() ? Figure() : found->second;
    };
    // Well under one frame at 60 Hz (16.7 ms): a quarter of it. A save's wall
    // time holds the disk's flush of the new file (QSaveFile::commit).
    printTarget("opening the full visible net's file", figure("BM_openFullNet"), 4000);
    printTarget("saving the full visible net, through QSaveFile", figure("BM_saveFullNet"), 4000);
    // Refused before it is read: far under a second, the memory unchanged.
    printTarget("refusing a 50 MiB file", figure("BM_refuse50MiBFile"), 1000);
    printTarget("peak memory of refusing a 50 MiB file", largeKib, 256);
    // Bounded by the size limit: the file and Qt's decoding of it, no more.
    printTarget("peak memory of reading 4 MiB of elements that are skipped", skippedKib, 16 * 1024);
    return 0;
}
