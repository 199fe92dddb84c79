// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests that go wrong on purpose, in the ways a window test can: a fixture
// that cannot set up, and message boxes nobody answers. CTest never runs this
// binary by itself; tst_suite runs it and checks that each of these fails its
// own test quickly and that the binary goes on to the tests after them.
#include "windowfixture.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Keeps the main window off the screen as it shows, as a platform might that
// never maps it: the window is never exposed.
class NeverShown : public QObject {
public:
    NeverShown() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TForm1 *>(watched))
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_DontShowOnScreen);
        return false;
    }
};

} // namespace

class SuiteProbe : public QObject {
    Q_OBJECT

private slots:
    void windowThatIsNeverExposed();
    void controlThatIsMissing();
    void boxOfTheProgramLeftOpen();
    void boxOfAnyCodeLeftOpen();
    void testAfterThemRunsAsUsual();
};

void SuiteProbe::windowThatIsNeverExposed()
{
    NeverShown platform;
    WindowFixture w;
    w.clickNode(1, 1);
}

void SuiteProbe::controlThatIsMissing()
{
    WindowFixture w;
    w.click(w.at(w.control("NoSuchControl")));
    QVERIFY(w.control("RunButton")->isEnabled());
}

// "Transition cannot fire!" in the program's own box, which nobody answers.
void SuiteProbe::boxOfTheProgramLeftOpen()
{
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T"});
    w.click(w.at(w.control("RunButton")));
    w.clickNode(2, 1);
    QCOMPARE(w.value(1, 1), 0);
}

void SuiteProbe::boxOfAnyCodeLeftOpen()
{
    QMessageBox::warning(nullptr, QStringLiteral("suiteprobe"), QStringLiteral("Nobody answers this box."));
}

void SuiteProbe::testAfterThemRunsAsUsual()
{
    QVERIFY(!QApplication::activeModalWidget());
    WindowFixture w;
    w.clickNode(1, 1);
    QCOMPARE(w.state(1, 1), TItemState::Place);
}

PETRINET_TEST_MAIN(SuiteProbe, 1)
#include "suiteprobe.moc"
