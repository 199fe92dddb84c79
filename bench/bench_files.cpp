// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What net files cost, with no window: opening and saving a net that fills
// the whole visible lattice (a file on the disk the build lies on, saved
// through QSaveFile as the window saves), and refusing a 50 MiB file, in time
// and in memory; beside them the largest files that are read whole, and
// files of at most 4 MiB shaped to keep a reader busy, each read or refused,
// those of an encoding declared at the end of a long declaration among them.
// Ends with the figures that have targets.
#include "pnml.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A file shaped to keep a reader busy, and whether it is to be read or refused.
struct Hostile {
    Hostile(std::string name, bool read)
        : name(std::move(name))
        , read(read)
    {
    }
    std::string name; // the benchmark's, after BM_hostile/
    bool read;
    QString path;
    qint64 bytes = 0;
};

struct Files {
    explicit Files(const QString &folder)
        : dir(folder + "/bench-files-XXXXXX")
    {
    }
    QTemporaryDir dir; // beside the benchmark, on the build's disk
    QString full, large, justTooLarge, skipped, skippedUtf16;
    std::vector<Hostile> hostile;
    TNet net = fullNet();
};
std::unique_ptr<Files> theFiles;

// head, then unit(0), unit(1), ... for as long as they fit, then tail: at most
// size bytes.
template <class Unit> QByteArray filled(const QByteArray &head, Unit unit, qint64 size, const QByteArray &tail)
{
    QByteArray bytes = head;
    for (int k = 0;; ++k) {
        const QByteArray next = unit(k);
        if (bytes.size() + next.size() + tail.size() > size)
            break;
        bytes += next;
    }
    return bytes + tail;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

template <class Unit>
bool writeFile(const QString &path, const QByteArray &head, Unit unit, qint64 size, const QByteArray &tail)
{
    return writeBytes(path, filled(head, unit, size, tail));
}

QByteArray number(int k)
{
    return QByteArray::number(k);
}

// The shapes of file that cost Qt's XML reader most, each as large as a file
// that is read at all: many or long attributes on a tag, namespace
// declarations in force, nesting, long texts and references, what never
// ends, other encodings. Those within every bound are read, the rest refused.
std::vector<std::pair<Hostile, QByteArray>> hostileFiles()
{
    const qint64 most = PNML_MAX_BYTES;
    const QByteArray net = "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">";
    const QByteArray other = net + "<toolspecific tool=\"Another tool\" version=\"1\">";
    const QByteArray otherEnd = "</toolspecific></net></pnml>";
    const QByteArray place = "<place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics>";
    const auto attributes = [](int count, const QByteArray &prefix, int nameLength) {
        QByteArray tag;
        for (int k = 1; k <= count; ++k) {
            const QByteArray name = prefix + number(k);
            tag += " " + QByteArray(std::max<qsizetype>(0, nameLength - name.size()), 'a') + name + "=\"\"";
        }
        return tag;
    };
    // The root's declaration and 31 more, one on each level: as many as are
    // in force at once, the first to be found last.
    QByteArray namespaces = "<pnml xmlns:z=\"urn:z\"><net id=\"n\"><toolspecific tool=\"t\" version=\"1\">";
    QByteArray namespacesEnd;
    for (int k = 1; k <= PNML_MAX_NAMESPACES - 1; ++k) {
        namespaces += "<d xmlns:n" + number(k) + "=\"urn:" + number(k) + "\">";
        namespacesEnd += "</d>";
    }
    namespacesEnd += otherEnd;
    // An XML declaration as long as it may be, naming its encoding at its
    // end: UTF-7, which writes markup as letters, digits, + and -.
    const auto lateDeclaration = [](const QByteArray &encoding) {
        return "<?xml version=\"1.0\"" + QByteArray(1100, ' ') + "encoding=\"" + encoding + "\"?>";
    };
    const auto utf7 = [](QByteArray ascii) {
        return ascii.replace("<", "+ADw-").replace(">", "+AD4-").replace("=", "+AD0-").replace("\"", "+ACI-");
    };
    QByteArray utf16Late;
    {
        const QByteArray text = filled(
            lateDeclaration("UTF-16") + other, [](int k) { return "<x id=\"" + number(k) + "\"/>"; }, most / 2 - 2,
            otherEnd);
        utf16Late = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                        .encode(QString::fromUtf8(text));
    }
    QByteArray utf16;
    {
        const QByteArray text = filled(
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + other,
            [](int k) { return "<x id=\"" + number(k) + "\"/>"; }, most / 2 - 2, otherEnd);
        utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                    .encode(QString::fromUtf8(text));
    }
    return {
        {{"40000AttributesOnOnePlace", false},
            net + "<place id=\"p\"" + attributes(40'000, "a", 0) + "/></net></pnml>"},
        {{"StartTagOf4MiBInOneValue", false},
            filled(
                net + "<place id=\"p\" a=\"", [](int) { return QByteArray(1024, 'x'); }, most, "\"/></net></pnml>")},
        {{"StartTagOf4MiBOfAttributes", false},
            filled(
                net + "<place id=\"p\"", [](int k) { return " a" + number(k) + "=\"\""; }, most, "/></net></pnml>")},
        {{"TagsOf64Attributes", true},
            filled(
                other, [&](int) { return "<e" + attributes(PNML_MAX_ATTRIBUTES, "a", 0) + "/>"; }, most, otherEnd)},
        {{"TagsOf64LongAttributeNamesAlike", true},
            filled(
                other,
                [&](int) {
                    return "<e" + attributes(PNML_MAX_ATTRIBUTES, "a", PNML_MAX_TAG_LENGTH / PNML_MAX_ATTRIBUTES - 5)
                        + "/>";
                },
                most, otherEnd)},
        {{"PrefixedElementsUnder32Namespaces", true},
            filled(
                namespaces, [](int) { return QByteArray("<z:x/>"); }, most, namespacesEnd)},
        {{"PrefixedAttributesUnder32Namespaces", true},
            filled(
                namespaces, [&](int) { return "<z:x" + attributes(PNML_MAX_ATTRIBUTES, "z:a", 0) + "/>"; }, most,
                namespacesEnd)},
        {{"NestingToTheEnd", false},
            filled(
                "<pnml>", [](int) { return QByteArray("<a>"); }, most, "")},
        {{"NestingAndLeaving", true},
            filled(
                other, [](int) { return QByteArray("<a>").repeated(120) + QByteArray("</a>").repeated(120); }, most,
                otherEnd)},
        {{"CommentNeverClosed", false},
            filled(
                net + "<!--", [](int) { return QByteArray(1024, '-').replace(1, 1, " "); }, most, "")},
        {{"CdataSectionOf4MiB", true},
            filled(
                other + "<![CDATA[", [](int) { return QByteArray(1024, '<'); }, most, "]]>" + otherEnd)},
        {{"CommentOf4MiB", true},
            filled(
                other + "<!--", [](int) { return QByteArray(1024, '<'); }, most, "-->" + otherEnd)},
        {{"ProcessingInstructionOf4MiB", true},
            filled(
                other + "<?tool ", [](int) { return QByteArray(1024, '<'); }, most, "?>" + otherEnd)},
        {{"CharacterReferencesInAName", true},
            filled(
                net + place + "<name><text>", [](int) { return QByteArray("&#60;"); }, most,
                "</text></name></place></net></pnml>")},
        {{"EntityReferencesInValues", true},
            filled(
                other,
                [](int) { return "<e v=\"" + QByteArray("&lt;").repeated((PNML_MAX_TAG_LENGTH - 9) / 4) + "\"/>"; },
                most, otherEnd)},
        {{"MarkingOf4MiBOfLines", false},
            filled(
                net + place + "<initialMarking><text>", [](int) { return QByteArray("12\n"); }, most,
                "</text></initialMarking></place></net></pnml>")},
        {{"Utf16ElementsSkipped", true}, utf16},
        {{"Utf7DeclaredLateThen40000Attributes", false},
            lateDeclaration("UTF-7") + utf7(net + "<place id=\"p\"" + attributes(40'000, "a", 0) + "/></net></pnml>")},
        {{"Utf7DeclaredLateThen33Namespaces", false},
            lateDeclaration("UTF-7")
                + utf7(namespaces + "<d xmlns:n32=\"urn:32\" xmlns:n33=\"urn:33\"/>" + namespacesEnd)},
        {{"Utf7DeclaredLateElementsSkipped", true},
            filled(
                lateDeclaration("UTF-7") + utf7(other), [&](int k) { return utf7("<x id=\"" + number(k) + "\"/>"); },
                most, utf7(otherEnd))},
        {{"Utf16DeclaredLateElementsSkipped", true}, utf16Late},
        {{"DeclarationOf4MiBOfWhiteSpace", true},
            "<?xml version=\"1.0\"" + QByteArray(most - 300, ' ') + "encoding=\"UTF-8\"?>" + net + place
                + "</place></net></pnml>"},
        {{"Latin1ElementsSkipped", true},
            filled(
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + other,
                [](int k) { return "<x name=\"caf\xE9 " + number(k) + "\"/>"; }, most, otherEnd)},
    };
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
    for (auto &[hostile, bytes] : hostileFiles()) {
        hostile.path = f.dir.filePath(QString::fromStdString(hostile.name) + ".pnml");
        hostile.bytes = bytes.size();
        if (bytes.size() > PNML_MAX_BYTES || !writeBytes(hostile.path, bytes))
            return false;
        if (hostile.name == "Utf16ElementsSkipped")
            f.skippedUtf16 = hostile.path;
        f.hostile.push_back(hostile);
    }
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

// Read or refused as it should be, in the time it takes.
void BM_hostile(benchmark::State &state, const Hostile *hostile)
{
    for (auto _ : state) {
        TPnmlResult read = readPnmlFile(hostile->path, WindowReach);
        if (std::holds_alternative<TPnmlError>(read) == hostile->read)
            return state.SkipWithError(
                hostile->read ? qPrintable(std::get<TPnmlError>(read).message()) : "it was read");
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = double(hostile->bytes);
}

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

int writeHostileFiles(const QString &folder)
{
    for (const auto &[hostile, bytes] : hostileFiles())
        if (!writeBytes(folder + "/" + QString::fromStdString(hostile.name) + ".pnml", bytes)) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return printPeakGrowth(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--write-files") // to try them in the program
        return writeHostileFiles(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    if (!makeFiles()) {
        std::fprintf(stderr, "cannot write the files to read beside %s\n", qPrintable(app.applicationDirPath()));
        return 1;
    }
    std::printf("The full visible net's file: %lld bytes\n", QFile(theFiles->full).size());
    for (const Hostile &hostile : theFiles->hostile) {
        const TPnmlResult read = readPnmlFile(hostile.path, WindowReach);
        const auto *error = std::get_if<TPnmlError>(&read);
        std::printf("%s, %lld bytes: %s\n", hostile.name.c_str(), hostile.bytes,
            error ? qPrintable(error->message().mid(hostile.path.size() + 2)) : "read");
        benchmark::RegisterBenchmark(("BM_hostile/" + hostile.name).c_str(), BM_hostile, &hostile)
            ->Unit(benchmark::kMillisecond);
    }
    // The 50 MiB file after one just too large: a peak that grows with the
    // file's size would show here.
    const long largeKib = peakGrowthKib(theFiles->large, theFiles->justTooLarge);
    const long skippedKib = peakGrowthKib(theFiles->skipped, theFiles->full);
    const long fullKib = peakGrowthKib(theFiles->full, theFiles->full);
    const long utf16Kib = peakGrowthKib(theFiles->skippedUtf16, theFiles->full);
    std::printf("Peak memory of one open, past the code's first run: the full net %ld KiB, a 50 MiB file %ld KiB "
                "(after one of 4 MiB + 1 byte), 4 MiB of elements skipped %ld KiB, the same in UTF-16 %ld KiB\n",
        fullKib, largeKib, skippedKib, utf16Kib);

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::vector<std::string> hostileNames;
    for (const Hostile &hostile : theFiles->hostile)
        hostileNames.push_back(hostile.name);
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
    // Whatever its shape: well under a second, half of one at most, so that
    // the window never seems to hang.
    Figure slowest;
    std::string slowestName = "none";
    for (const std::string &name : hostileNames) {
        const Figure f = figure(("BM_hostile/" + name).c_str());
        if (f.wallUs < 0) {
            slowest = {}; // one did not run, or was read or refused wrongly
            slowestName = name + " (no figure)";
            break;
        }
        if (f.wallUs > slowest.wallUs) {
            slowest = f;
            slowestName = name;
        }
    }
    printTarget(("the slowest file of at most 4 MiB, read or refused: " + slowestName).c_str(), slowest, 500'000);
    return 0;
}
