// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests' own behaviour when something goes wrong: suiteprobe, a
// test binary built like the others, fails on purpose (a fixture that cannot
// set up, message boxes nobody answers); each of those must fail its own test
// with a message that says why, and the binary must go on to the tests after
// them and end by itself, long before Qt Test's watchdog would stop it.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

// The guard's wait for an answer in the probe, shortened from its usual 10 s.
constexpr int BoxDeadline = 1000; // ms
// The watchdog stops a test function that hangs after this long; a binary
// that meets it aborts. Long enough for a sanitized build on a busy machine.
constexpr int Watchdog = 60'000; // ms
constexpr int RunDeadline = 2 * Watchdog; // ms for the whole probe

} // namespace

class SuiteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureThatCannotSetUpFailsOnlyItsTest_data();
    void fixtureThatCannotSetUpFailsOnlyItsTest();
    void boxNobodyAnswersIsClosedAndFailsItsTest_data();
    void boxNobodyAnswersIsClosedAndFailsItsTest();
    void binaryGoesOnToTheTestsAfterThemAndEndsByItself();

private:
    void addProbeColumns();
    // The probe's result lines for one of its test functions: "PASS", or
    // "FAIL!" and the first message.
    QList<QByteArray> resultOf(const QByteArray &function) const;

    QList<QByteArray> m_lines;
    QString m_failure; // why the probe did not end by itself, if it did not
    int m_exitCode = -1;
};

void SuiteTest::initTestCase()
{
    QVERIFY2(QFile::exists(SUITEPROBE_EXECUTABLE), SUITEPROBE_EXECUTABLE " is not built");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_SCALE_FACTOR", "1");
    env.insert("PETRINET_BOX_DEADLINE_MS", QString::number(BoxDeadline));
    env.insert("QTEST_FUNCTION_TIMEOUT", QString::number(Watchdog));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(SUITEPROBE_EXECUTABLE, {});
    QVERIFY2(probe.waitForStarted(RunDeadline), qPrintable(probe.errorString()));
    if (!probe.waitForFinished(RunDeadline)) {
        m_failure = QStringLiteral("was still running after %1 ms").arg(RunDeadline);
        probe.kill();
        probe.waitForFinished();
    } else if (probe.exitStatus() != QProcess::NormalExit) {
        m_failure = QStringLiteral("crashed or was stopped by the watchdog");
    }
    m_exitCode = probe.exitCode();
    const QByteArray output = probe.readAll();
    m_lines = output.split('\n');
    if (!m_failure.isEmpty())
        qWarning("The probe's output:\n%s", output.constData());
}

QList<QByteArray> SuiteTest::resultOf(const QByteArray &function) const
{
    const QByteArray name = "SuiteProbe::" + function + "()";
    for (const QByteArray &line : m_lines) {
        if (line.startsWith("PASS   : " + name))
            return {"PASS"};
        if (line.startsWith("FAIL!  : " + name))
            return {"FAIL!", line.mid(9 + name.size()).trimmed()};
    }
    return {};
}

void SuiteTest::addProbeColumns()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("why"); // part of the failure's message
}

void SuiteTest::fixtureThatCannotSetUpFailsOnlyItsTest_data()
{
    addProbeColumns();
    QTest::newRow("window never exposed")
        << QByteArray("windowThatIsNeverExposed") << QByteArray("the main window was never exposed");
    QTest::newRow("control missing") << QByteArray("controlThatIsMissing")
                                     << QByteArray("the window has no control named NoSuchControl");
}

// The test fails, first of all with what went wrong in setting up.
void SuiteTest::fixtureThatCannotSetUpFailsOnlyItsTest()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, why);
    const QList<QByteArray> result = resultOf(function);
    QVERIFY2(!result.isEmpty(), "the probe did not report the test");
    QCOMPARE(result.first(), QByteArray("FAIL!"));
    QCOMPARE(result.last(), why);
}

void SuiteTest::boxNobodyAnswersIsClosedAndFailsItsTest_data()
{
    addProbeColumns();
    QTest::newRow("the program's own box")
        << QByteArray("boxOfTheProgramLeftOpen") << QByteArray("a message box saying \"Transition cannot fire!\"");
    QTest::newRow("a box of any code") << QByteArray("boxOfAnyCodeLeftOpen")
                                       << QByteArray("a message box saying \"Nobody answers this box.\"");
}

// Whatever opened it, the box is closed once the guard's wait is over and the
// test that opened it fails, saying what the box said.
void SuiteTest::boxNobodyAnswersIsClosedAndFailsItsTest()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, why);
    const QList<QByteArray> result = resultOf(function);
    QVERIFY2(!result.isEmpty(), "the probe did not report the test");
    QCOMPARE(result.first(), QByteArray("FAIL!"));
    const QByteArray expected
        = why + " was still open after " + QByteArray::number(BoxDeadline) + " ms with nobody to answer it: closed it";
    QCOMPARE(result.last(), expected);
}

// After the four failures the last test passes, the binary ends by itself
// (never by the watchdog) and counts exactly those four.
void SuiteTest::binaryGoesOnToTheTestsAfterThemAndEndsByItself()
{
    QVERIFY2(m_failure.isEmpty(), qPrintable("the probe " + m_failure));
    QCOMPARE(resultOf("testAfterThemRunsAsUsual"), QList<QByteArray>{"PASS"});
    QCOMPARE(resultOf("cleanupTestCase"), QList<QByteArray>{"PASS"});
    const auto totals = std::find_if(
        m_lines.cbegin(), m_lines.cend(), [](const QByteArray &line) { return line.startsWith("Totals: "); });
    QVERIFY2(totals != m_lines.cend(), "the probe printed no totals");
    QVERIFY2(totals->startsWith("Totals: 3 passed, 4 failed, 0 skipped"), totals->constData());
    QCOMPARE(m_exitCode, 4);
}

QTEST_GUILESS_MAIN(SuiteTest)
#include "tst_suite.moc"
