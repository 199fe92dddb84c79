// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as it is started: the real executable, run on the platform the
// test runs on (offscreen unless one is chosen) with a probe plugin
// (entryprobe.cpp) that reports its desktop file name, its window, the
// window's icon and the net it shows once the window shows, and any message
// box before it, then closes the window or clicks "Quit". Started plain, and
// with a net file on its command line.
#include "firstdifference.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// The desktop entry's name, without ".desktop".
const QString DesktopId = QStringLiteral("io.github.petrinet.simulator");

const QString WindowTitle = QStringLiteral("Petri net simulator");

// Generous for a sanitized build on a busy machine; a hang still fails.
constexpr int StartDeadline = 30'000; // ms until the probe has ended the program
constexpr int EndDeadline = 10'000; // ms from then until the program has ended

// How one run of the program went.
struct ProgramRun {
    QList<QByteArray> report; // the probe's lines
    QString failure; // why the program did not end as it should, if it did not
    int exitCode = -1;
};

// Runs the program with the probe, which ends it as `ending` says: "closing"
// its window, or "clicking Quit"; with these arguments, in this folder.
ProgramRun runProgram(const QByteArray &ending, const QStringList &arguments = {}, const QString &folder = {})
{
    ProgramRun run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", PROBE_PLUGIN_DIR);
    env.insert("QT_QPA_GENERIC_PLUGINS", ending == "clicking Quit" ? "entryprobe:quit" : "entryprobe");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(PETRINET_EXECUTABLE, arguments);
    if (!program.waitForStarted(StartDeadline)) {
        run.failure = "did not start: " + program.errorString();
        return run;
    }

    // The probe's last line says it is ending the program or has given up; Qt
    // says so at once if it cannot find the probe.
    QByteArray out, errors;
    const QDeadlineTimer started(StartDeadline);
    const QByteArray ended = ending + '\n';
    auto probeDone
        = [&] { return out.contains(ended) || out.contains("no window showed\n") || out.contains("no Quit button\n"); };
    auto probeMissing = [&] { return errors.contains("No such plugin for") && errors.contains("\"entryprobe\""); };
    while (!probeDone() && !probeMissing() && program.state() == QProcess::Running && !started.hasExpired()) {
        program.waitForReadyRead(int(std::clamp<qint64>(started.remainingTime(), 1, 100)));
        out += program.readAllStandardOutput();
        errors += program.readAllStandardError();
    }
    const bool probeEnded = out.contains(ended);
    if (!program.waitForFinished(probeEnded ? EndDeadline : 0)) {
        if (probeEnded)
            run.failure
                = QString("was still running %1 ms after %2").arg(EndDeadline).arg(QString::fromUtf8(ended.trimmed()));
        else if (out.contains("no window showed\n"))
            run.failure = "showed no window";
        else if (out.contains("no Quit button\n"))
            run.failure = "showed no button captioned Quit";
        else if (probeMissing())
            run.failure = "was started without the probe: is it in " PROBE_PLUGIN_DIR "/generic?";
        else
            run.failure = QString("said nothing within %1 ms").arg(StartDeadline);
        program.kill();
        program.waitForFinished(EndDeadline);
    } else if (program.exitStatus() != QProcess::NormalExit) {
        run.failure = "crashed";
    } else if (!probeEnded) {
        run.failure = "ended before the probe ended it";
    }
    run.exitCode = program.exitCode();
    out += program.readAllStandardOutput();
    run.report = out.split('\n');
    if (!run.failure.isEmpty() || run.exitCode != 0) {
        QByteArray shortened; // the icon line runs to kilobytes
        for (const QByteArray &line : std::as_const(run.report))
            shortened += line.left(100) + '\n';
        qWarning("The program's output:\n%sIts errors:\n%s", shortened.constData(),
            (errors + program.readAllStandardError()).constData());
    }
    return run;
}

// The lines of a report with this key, their values.
QStringList reportedAll(const ProgramRun &run, const QByteArray &key)
{
    QStringList values;
    for (const QByteArray &line : run.report)
        if (line.startsWith(key + ": "))
            values << QString::fromUtf8(line.mid(key.size() + 2));
    return values;
}

// A place with one token, a transition and an empty place, joined left to
// right: written by hand as the standard has it.
const QByteArray SmallNet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
                            "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">\n"
                            "<place id=\"p1\"><graphics><position x=\"15\" y=\"15\"/></graphics>"
                            "<initialMarking><text>1</text></initialMarking></place>\n"
                            "<transition id=\"t1\"><graphics><position x=\"55\" y=\"15\"/></graphics></transition>\n"
                            "<place id=\"p2\"><graphics><position x=\"95\" y=\"15\"/></graphics></place>\n"
                            "<arc id=\"a1\" source=\"p1\" target=\"t1\"/><arc id=\"a2\" source=\"t1\" target=\"p2\"/>\n"
                            "</page></net></pnml>\n";

} // namespace

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowIconIsThePictureFromTheResources();
    void desktopFileNameNamesTheInstalledEntry();
    void programEndsWithZeroWhenItsWindowCloses();
    void programEndsWithZeroWhenQuitIsClicked();
    void programStartedPlainReadsAndWritesNoFile();
    void programOpensTheNetFileOnItsCommandLine();
    void programSaysWhyItCannotOpenAFileThenShowsTheEmptyNet_data();
    void programSaysWhyItCannotOpenAFileThenShowsTheEmptyNet();

private:
    QByteArray reported(const QByteArray &key) const;

    ProgramRun m_run; // closed through its window
};

// Runs the program once; the tests read what it reported and how it ended.
void EntryTest::initTestCase()
{
    QVERIFY2(QFile::exists(PETRINET_EXECUTABLE), PETRINET_EXECUTABLE " is not built");
    m_run = runProgram("closing");
    QVERIFY2(m_run.report.contains("closing"), qPrintable("the program " + m_run.failure));
}

// The value of the probe's first line with the key, or a null array.
QByteArray EntryTest::reported(const QByteArray &key) const
{
    for (const QByteArray &line : m_run.report)
        if (line.startsWith(key + ": "))
            return line.mid(key.size() + 2);
    return {};
}

// The one window is the main window, and its icon is petrinet.png as drawn.
void EntryTest::windowIconIsThePictureFromTheResources()
{
    QList<QByteArray> windows;
    for (const QByteArray &line : m_run.report)
        if (line.startsWith("window: "))
            windows << line.mid(8);
    QCOMPARE(windows, QList<QByteArray>{WindowTitle.toUtf8()});

    QImage expected(ICON_FILE);
    QVERIFY2(!expected.isNull(), "cannot read " ICON_FILE);
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(expected.size(), QSize(48, 48));

    const QList<QByteArray> icon = reported("icon").split(' ');
    QCOMPARE(icon.size(), 2);
    QCOMPARE(icon[0], QByteArray("48x48"));
    const QByteArray bytes = QByteArray::fromBase64(icon[1]);
    QCOMPARE(bytes.size(), expected.sizeInBytes());
    const QImage shown(reinterpret_cast<const uchar *>(bytes.constData()), 48, 48, QImage::Format_ARGB32_Premultiplied);
    const QString difference = firstDifference(shown, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Desktops match the window with its menu entry by this name.
void EntryTest::desktopFileNameNamesTheInstalledEntry()
{
    QCOMPARE(QString::fromUtf8(reported("desktop-file-name")), DesktopId);
    const QString entry = QStringLiteral(PACKAGING_DIR "/") + DesktopId + ".desktop";
    QVERIFY2(QFile::exists(entry), qPrintable(entry + " is missing"));
}

// Closing the only window ends the program, and it ends well.
void EntryTest::programEndsWithZeroWhenItsWindowCloses()
{
    QVERIFY2(m_run.failure.isEmpty(), qPrintable("the program " + m_run.failure));
    QCOMPARE(m_run.exitCode, 0);
}

// A left click on "Quit" ends the program as well: nothing is left running
// behind a hidden window.
void EntryTest::programEndsWithZeroWhenQuitIsClicked()
{
    const ProgramRun run = runProgram("clicking Quit");
    QVERIFY2(run.failure.isEmpty(), qPrintable("the program " + run.failure));
    QCOMPARE(run.exitCode, 0);
}

// As before files: no message, the empty net, nothing left in the folder it
// ran in, and no question as it closes.
void EntryTest::programStartedPlainReadsAndWritesNoFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const ProgramRun run = runProgram("closing", {}, folder.path());
    QVERIFY2(run.failure.isEmpty(), qPrintable("the program " + run.failure));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(reportedAll(run, "box"), QStringList());
    QCOMPARE(reportedAll(run, "window"), QStringList{WindowTitle});
    QCOMPARE(reportedAll(run, "net"), QStringList{""});
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// `petrinet lesson.pnml`, named from the folder the program starts in: its
// net, as a screen reader hears it, under the file's name.
void EntryTest::programOpensTheNetFileOnItsCommandLine()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("lesson.pnml"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(SmallNet) == SmallNet.size());
    file.close();
    const ProgramRun run = runProgram("closing", {"lesson.pnml"}, folder.path());
    QVERIFY2(run.failure.isEmpty(), qPrintable("the program " + run.failure));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(reportedAll(run, "box"), QStringList());
    QCOMPARE(reportedAll(run, "window"), QStringList{"lesson.pnml — " + WindowTitle});
    QStringList net = reportedAll(run, "net").value(0).split("; ");
    net.sort();
    QCOMPARE(net,
        QStringList({"arrow right, columns 1 to 2, row 1", "arrow right, columns 2 to 3, row 1",
            "place, 1 token, column 1, row 1", "place, no tokens, column 3, row 1", "transition, column 2, row 1"}));
}

void EntryTest::programSaysWhyItCannotOpenAFileThenShowsTheEmptyNet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document"); // null: no such file; "folder": a folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("a missing file") << "missing.pnml" << QByteArray() << "No such file or directory";
    QTest::newRow("not a net file") << "notes.pnml" << QByteArray("Bring the nets of lesson 3.\n")
                                    << "line 1, column 1: not a PNML file";
    QTest::newRow("a net too large for the window")
        << "wide.pnml" << QByteArray(SmallNet).replace("x=\"95\"", "x=\"895\"")
        << "place p2: it lies outside the window; the nearest node position is column 12, row 1";
    QTest::newRow("a folder") << "lessons" << QByteArray("folder") << "a folder, not a file";
}

// The message first, over the window, then the empty net as without a file.
void EntryTest::programSaysWhyItCannotOpenAFileThenShowsTheEmptyNet()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(name);
    if (document == "folder") {
        QVERIFY(QDir(folder.path()).mkdir(name));
    } else if (!document.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(document) == document.size());
    }
    const ProgramRun run = runProgram("closing", {path});
    QVERIFY2(run.failure.isEmpty(), qPrintable("the program " + run.failure));
    QCOMPARE(run.exitCode, 0);
    const QStringList boxes = reportedAll(run, "box");
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("Cannot open " + path + ": ") && boxes[0].contains(reason), qPrintable(boxes[0]));
    QCOMPARE(reportedAll(run, "window"), QStringList{WindowTitle});
    QCOMPARE(reportedAll(run, "net"), QStringList{""});
}

QTEST_GUILESS_MAIN(EntryTest)
#include "tst_entry.moc"
