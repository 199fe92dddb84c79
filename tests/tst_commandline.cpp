// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line as a user runs it: the real program, started with no
// display at all (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), on net
// files written in a temporary folder. What it prints in words and as JSON,
// the DOT it writes as Graphviz reads it, files it refuses as the window
// does, the limit, bad arguments and the help.
#include "netpicture.h"
#include "pnml.h"
#include "netview.h"
#include "tform1.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// Generous for a sanitized build on a busy machine; a hang still fails.
constexpr int Deadline = 60'000;

// What one run of the program left behind. The exit code stays -1 unless the program ended by
// itself, and no test here expects -1, so a crash or a hang cannot pass for an answer.
struct Run {
    int exitCode = -1;
    QString out, errors;
};

// Runs the program to its end in the given folder and gathers all it printed. The folder is its
// working directory, so a relative name among the arguments, such as chain.dot, lands there and
// not where the tests were started.
Run runProgram(const QStringList &arguments, const QString &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the copy handed to the program loses these variables. The test process keeps its own,
    // which it needs for the form it builds itself.
    for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    // The arguments go over as a list with no shell between, so a path with spaces stays one
    // argument.
    program.start(PETRINET_EXECUTABLE, arguments);
    Run run;
    if (!program.waitForFinished(Deadline)) {
        program.kill();
        // The second wait lets the killed process really end before the QProcess is destroyed on
        // return.
        program.waitForFinished(Deadline);
        run.errors = QStringLiteral("did not end within %1 ms").arg(Deadline);
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    // QProcess buffers both channels while it waits, so they can be read after the end. Decoding
    // as UTF-8 matters for the ω in the coverability answer.
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// Text that does not parse gives a warning with the text itself and an empty object, whose keys
// then differ from the wanted ones.
QJsonObject jsonOf(const QString &text)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qWarning("Not JSON (%s): %s", qPrintable(error.errorString()), qPrintable(text));
    return object;
}

// In a picture, nodes stand at every second character and on every second line, with the arrows
// between them. Here the places are in columns 1, 3 and 5 and the transitions in columns 2 and 4;
// a digit is a place with that many tokens, an o an empty one.
const Picture ChainThatDies = {"1>T>o>T>o"};
// A ring of four places round a 3 x 3 block with three tokens: C(6, 3) = 20
// markings, 40 edges.
const Picture Ring = {"3>T>o", "^   v", "T   T", "^   v", "o<T<o"};
// Two separate nets in one picture. The transition in row 1 has no input, so it can fire for ever
// and fill its place without bound; the chain in row 2 fires once. The empty string is the line
// between the two rows.
const Picture Source = {"T>o", "", "1>T>o"};

} // namespace

// Lets a picture travel as a column of test data, which Qt Test stores by meta type. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Picture)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test finds the slots by name: it calls the one ending in _data first, then its partner
    // once for each row. Rename both together, or the test loses its rows.
    void answersAreSaidInWordsOneALine_data();
    void answersAreSaidInWordsOneALine();
    void jsonHoldsExactlyTheAnswersWithNullWhereUndecided_data();
    void jsonHoldsExactlyTheAnswersWithNullWhereUndecided();
    void dotIsAGraphThatGraphvizDraws();
    void fileThatCannotBeReadIsRefusedAsTheWindowRefusesIt_data();
    void fileThatCannotBeReadIsRefusedAsTheWindowRefusesIt();
    void argumentsThatMakeNoSenseAreRefused_data();
    void argumentsThatMakeNoSenseAreRefused();
    void helpListsEveryOptionAndWhatTheWindowDoesWithAFile();

private:
    // The net of a picture in a file of the folder.
    QString fileOf(const Picture &picture, const QString &name);

    // One folder for the whole class, removed with the test object. Rows run one after another, so
    // they can reuse the name net.pnml and overwrite it.
    QTemporaryDir folder;
};

// Qt Test runs this slot before the others, and a failure here keeps them from running at all.
void CommandLineTest::initTestCase()
{
    QVERIFY(folder.isValid());
}

// Writes the picture as a PNML file, replacing one of the same name, and returns its full path. A
// failed write only warns, because QVERIFY returns without a value and so cannot be used in a
// function that returns one.
QString CommandLineTest::fileOf(const Picture &picture, const QString &name)
{
    const QString path = folder.filePath(name);
    if (const auto error = writePnmlFile(path, netOf(TextNet(picture))))
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(error->message()));
    return path;
}

// Each item of the lines column is one whole line of output without its newline. Adjacent literals
// join into one item; only a comma starts the next line.
void CommandLineTest::answersAreSaidInWordsOneALine_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");

    // The markings are (1 0 0), (0 1 0) and (0 0 1), joined by two firings. The exit code is 0
    // although the net dies: it tells that the exploration was complete, not that the net is a
    // good one.
    QTest::newRow("a chain that dies") << ChainThatDies << QStringList{}
                                       << QStringList{
                                              "Reachability graph: 3 markings and 2 edges, every marking the net "
                                              "can reach.",
                                              "The net is bounded.",
                                              "Column 1, row 1 holds at most 1 token.",
                                              "Column 3, row 1 holds at most 1 token.",
                                              "Column 5, row 1 holds at most 1 token.",
                                              "The net is safe: no place ever holds more than 1 token.",
                                              "1 dead marking, where nothing can fire; a shortest firing sequence "
                                              "to one: column 2, row 1; column 4, row 1.",
                                              "Transitions that never fire: none.",
                                              "Live transitions, which can always fire again: none.",
                                              "The net is not reversible: from some marking the start cannot be "
                                              "reached again.",
                                          }
                                       << 0;
    // With the places in the order listed, the markings are (0 1 0), (ω 1 0), (0 0 1) and (ω 0 1).
    // They have 2, 2, 1 and 1 edges, 6 in all; the source transition loops on both markings that
    // hold ω.
    QTest::newRow("an unbounded net") << Source << QStringList{}
                                      << QStringList{
                                             "Coverability graph: 4 markings and 6 edges, where ω stands for a "
                                             "count that grows without bound.",
                                             "The net is unbounded: a marking covers one on its way and has more "
                                             "somewhere.",
                                             "Column 2, row 1 is unbounded.",
                                             "Column 1, row 2 holds at most 1 token.",
                                             "Column 3, row 2 holds at most 1 token.",
                                             "The net is not safe: a place can hold more than 1 token.",
                                             "Deadlocks, liveness and reversibility are not decided for an "
                                             "unbounded net.",
                                             "Transitions that never fire: none.",
                                         }
                                      << 0;
    // Safety is the one question decided in spite of the limit, since the start already holds 3
    // tokens in one place. Stopping early is no error: the answers go to standard output, and the
    // exit code is 1.
    QTest::newRow("a ring stopped at the limit")
        << Ring << QStringList{"--limit", "5"}
        << QStringList{
               "The exploration stopped at its limit of 5 markings: 5 markings and 3 edges found, and what it "
               "could not decide is left open.",
               "Whether the net is bounded is not decided.",
               "The bounds of the places are not decided.",
               "The net is not safe: a place can hold more than 1 token.",
               "Whether the net can die is not decided.",
               "Which transitions never fire is not decided.",
               "Which transitions are live is not decided.",
               "Whether the net is reversible is not decided.",
           }
        << 1;
}

void CommandLineTest::answersAreSaidInWordsOneALine()
{
    QFETCH(Picture, picture);
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    const Run run
        = runProgram(QStringList{"--analyse"} + options + QStringList{fileOf(picture, "net.pnml")}, folder.path());
    // Compared first, so that a failed run shows what the program complained of or that it hit the
    // deadline.
    QCOMPARE(run.errors, QString());
    // The newline after the last line makes split return one more, empty item. The comparison thus
    // also fails on a missing final newline or on extra lines.
    QCOMPARE(run.out.split('\n'), lines + QStringList{""});
    QCOMPARE(run.exitCode, exitCode);
}

// Nodes are named "column,row". A null mostly means undecided, but for shortestToDeadlock it also
// stands beside 0 deadlocks, where there is no sequence to give.
void CommandLineTest::jsonHoldsExactlyTheAnswersWithNullWhereUndecided_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");

    // Each of the four transitions fires where its place holds a token: in
    // C(5, 3) = 10 markings each.
    QTest::newRow("a ring") << Ring << QStringList{} << QByteArray(R"({
        "markings": 20, "edges": 40, "complete": true, "bounded": true,
        "bounds": {"1,1": 3, "3,1": 3, "1,3": 3, "3,3": 3}, "safe": false,
        "deadlocks": 0, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": ["2,1", "1,2", "3,2", "2,3"], "reversible": true})")
                            << 0;
    // Both transitions fire once, so none is dead, yet none is live either: after (0 0 1) nothing
    // fires again.
    QTest::newRow("a chain that dies") << ChainThatDies << QStringList{} << QByteArray(R"({
        "markings": 3, "edges": 2, "complete": true, "bounded": true,
        "bounds": {"1,1": 1, "3,1": 1, "5,1": 1}, "safe": true,
        "deadlocks": 1, "shortestToDeadlock": ["2,1", "4,1"], "deadTransitions": [],
        "liveTransitions": [], "reversible": false})")
                                       << 0;
    // An unbounded place has the word "unbounded" where others have a number. The dead transitions
    // are still decided, as an empty list, while the deadlocks, liveness and reversibility are
    // null.
    QTest::newRow("an unbounded net") << Source << QStringList{} << QByteArray(R"({
        "markings": 4, "edges": 6, "complete": true, "bounded": false,
        "bounds": {"2,1": "unbounded", "1,2": 1, "3,2": 1}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": [],
        "liveTransitions": null, "reversible": null})")
                                      << 0;
    // The start (3 0 0 0) has one edge, to (2 1 0 0), which has two; the
    // sixth marking, found from (1 2 0 0), would pass the limit.
    QTest::newRow("a ring stopped at the limit") << Ring << QStringList{"--limit=5"} << QByteArray(R"({
        "markings": 5, "edges": 3, "complete": false, "bounded": null,
        "bounds": {"1,1": null, "3,1": null, "1,3": null, "3,3": null}, "safe": false,
        "deadlocks": null, "shortestToDeadlock": null, "deadTransitions": null,
        "liveTransitions": null, "reversible": null})")
                                                 << 1;
}

void CommandLineTest::jsonHoldsExactlyTheAnswersWithNullWhereUndecided()
{
    QFETCH(Picture, picture);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    const Run run = runProgram(
        QStringList{"--analyse", "--json"} + options + QStringList{fileOf(picture, "net.pnml")}, folder.path());
    QCOMPARE(run.errors, QString());
    const QJsonObject answers = jsonOf(run.out), wanted = jsonOf(QString::fromUtf8(expected));
    // The keys come sorted, so the order of printing does not matter, but a missing or an extra
    // key fails here, before the values are compared. Within the arrays order does count: the
    // ring's live transitions are wanted row by row.
    QCOMPARE(answers.keys(), wanted.keys());
    for (const QString &key : wanted.keys())
        QVERIFY2(answers.value(key) == wanted.value(key), qPrintable(key + ": " + run.out));
    QCOMPARE(run.exitCode, exitCode);
}

// Graphviz's own dot draws the file: one node for each marking, one edge
// for each edge, the start bold and the dead marking red.
void CommandLineTest::dotIsAGraphThatGraphvizDraws()
{
    const QString dotProgram = QStandardPaths::findExecutable("dot");
    if (dotProgram.isEmpty())
        QSKIP("Graphviz's dot is not installed (make test installs it)");
    // The DOT file is named relative to the program's working directory. Graphviz below is started
    // without one of its own, so it gets the full path.
    const Run run = runProgram({"--analyse", "--dot", "chain.dot", fileOf(ChainThatDies, "chain.pnml")}, folder.path());
    QCOMPARE(run.exitCode, 0);
    QProcess dot;
    dot.start(dotProgram, {"-Tsvg", folder.filePath("chain.dot")});
    QVERIFY(dot.waitForFinished(Deadline));
    const QString errors = QString::fromUtf8(dot.readAllStandardError());
    // Graphviz can warn and still exit with 0, so anything on its standard error counts as a
    // failure too.
    QVERIFY2(dot.exitCode() == 0 && errors.isEmpty(), qPrintable(errors));
    const QString svg = QString::fromUtf8(dot.readAllStandardOutput());
    // Graphviz wraps each node and each edge of its SVG in a group with this class, which makes
    // them countable.
    QCOMPARE(svg.count("class=\"node\""), 3);
    QCOMPARE(svg.count("class=\"edge\""), 2);
    // The three markings, in the order of places (1,1), (3,1), (5,1).
    for (const char *marking : {">1 0 0<", ">0 1 0<", ">0 0 1<"})
        QVERIFY2(svg.contains(marking), marking);
    // The edges carry the transitions that fire. The angle brackets make the label match as a
    // whole text element, not as part of a longer one.
    QVERIFY(svg.contains(">T(2,1)<") && svg.contains(">T(4,1)<"));
    QCOMPARE(svg.count(">start<"), 1);
    QCOMPARE(svg.count(">dead<"), 1);
    QCOMPARE(svg.count(QRegularExpression("stroke=\"red\"")), 1);

    // A folder that is not there: the answers are printed, the file is not.
    const Run refused
        = runProgram({"--analyse", "--dot", "missing/chain.dot", folder.filePath("chain.pnml")}, folder.path());
    // This run reads the chain.pnml written for the first one. The code is 2 although the analysis
    // itself was complete, so a file that was not written does not go unnoticed by a script.
    QCOMPARE(refused.exitCode, 2);
    // Only the start is compared; the reason that follows the colon is left open.
    QVERIFY2(refused.errors.startsWith("Cannot write missing/chain.dot: "), qPrintable(refused.errors));
    QVERIFY(refused.out.startsWith("Reachability graph: 3 markings"));
}

// The same words as the window's box, on standard error, and nothing on
// standard output: the window is asked what it makes of each file.
void CommandLineTest::fileThatCannotBeReadIsRefusedAsTheWindowRefusesIt_data()
{
    // A row with empty bytes means that no file is written at all.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no such file") << "absent.pnml" << QByteArray();
    QTest::newRow("not a net") << "notes.pnml" << QByteArray("Week 3: bring the nets\n");
    // Column 13, which a file may hold but the window does not show.
    QTest::newRow("a node past the window's columns")
        << "wide.pnml"
        << QByteArray("<?xml version=\"1.0\"?>\n"
                      "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
                      "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">\n"
                      "<place id=\"p\"><graphics><position x=\"495\" y=\"15\"/></graphics></place>\n"
                      "</page></net></pnml>\n");
}

void CommandLineTest::fileThatCannotBeReadIsRefusedAsTheWindowRefusesIt()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = folder.filePath(name);
    if (!bytes.isEmpty()) {
        // The inner block closes the file, and so flushes it, before the form's reader and the
        // program open it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // Built in the test process and never shown; it serves only to ask the window's net area how
    // far it reaches.
    TForm1 form;
    const auto *netArea = form.findChild<TNetView *>("NetArea");
    QVERIFY(netArea);
    // Reading with the window's own reach gives the expected words, so they follow the reader and
    // are not repeated here. The check after it makes sure that there is an error to take them
    // from.
    const TPnmlResult windowRead = readPnmlFile(path, netArea->reach());
    QVERIFY(std::holds_alternative<TPnmlError>(windowRead));
    const QString message = "Cannot open " + std::get<TPnmlError>(windowRead).message() + ".\n";

    // Even with --json the refusal comes in plain words on standard error, and standard output
    // stays empty, so a reader of the JSON never gets half an answer.
    const Run run = runProgram({"--analyse", "--json", path}, folder.path());
    QCOMPARE(run.errors, message);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
}

// No test writes a.pnml or b.pnml. The exact reason wanted in each row thus shows that the
// arguments are judged before a file is opened.
void CommandLineTest::argumentsThatMakeNoSenseAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no file") << QStringList{"--analyse"} << "petrinet: --analyse needs a net file.";
    QTest::newRow("two files") << QStringList{"--analyse", "a.pnml", "b.pnml"}
                               << "petrinet: --analyse takes one net file.";
    // 0 is the value just below the allowed range; the message is the same as for a limit that is
    // no number.
    QTest::newRow("a limit of no markings") << QStringList{"--analyse", "--limit", "0", "a.pnml"}
                                            << "petrinet: --limit takes a number of markings from 1 to 4294967280.";
    QTest::newRow("a limit in words") << QStringList{"--analyse", "--limit", "many", "a.pnml"}
                                      << "petrinet: --limit takes a number of markings from 1 to 4294967280.";
    QTest::newRow("json alone") << QStringList{"--json", "a.pnml"}
                                << "petrinet: --json, --dot and --limit go with --analyse.";
    QTest::newRow("an unknown option") << QStringList{"--analyse", "--fast", "a.pnml"}
                                       << "petrinet: Unknown option 'fast'.";
}

void CommandLineTest::argumentsThatMakeNoSenseAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const Run run = runProgram(arguments, folder.path());
    // The whole of standard error is compared: the reason, then the hint on a line of its own, and
    // nothing more.
    QCOMPARE(run.errors, reason + "\nTry petrinet --help.\n");
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
}

void CommandLineTest::helpListsEveryOptionAndWhatTheWindowDoesWithAFile()
{
    const Run run = runProgram({"--help"}, folder.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    // Each entry only has to occur somewhere in the help, so other wording may change freely. The
    // last one, joined from two literals, also fixes the indent and that the sentence is not
    // broken across lines.
    for (const char *words : {"petrinet [FILE]", "opens the window, with the net of FILE", "--analyse", "--json",
             "--dot <OUT.dot>", "--limit <N>", "default 1000000", "--version", "Exit status:",
             "  1  the exploration "
             "stopped at the limit"})
        QVERIFY2(run.out.contains(words), words);
}

// Creates the application object before any slot runs, which the form built in the refusal test
// needs. The class is declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
