// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window at start: its controls where they belong, the white net
// area with its grid, what can be seen and clicked, the keyboard, and Quit.
#include "firstdifference.h"
#include "platform.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>

#include <tuple>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(CellPos)

namespace {

// The empty net area as drawn by hand: white, with grey lines through the node
// centres wherever no node lies, or no lines without the grid.
QImage emptyNetArea(bool grid)
{
    QImage picture(484, 263, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int cx = (x - XSTART) / XSIZE + 1, cy = (y - YSTART) / YSIZE + 1; // cell position
            const bool inMargin = x < XSTART || y < YSTART;
            const bool onHorizontalLine = (y - YSTART) % (2 * YSIZE) == YSIZE / 2 && !inMargin;
            const bool onVerticalLine = (x - XSTART) % (2 * XSIZE) == XSIZE / 2 && !inMargin;
            const bool inNode = !inMargin && cx % 2 == 1 && cy % 2 == 1;
            picture.setPixel(x, y, grid && !inNode && (onHorizontalLine || onVerticalLine) ? Grey : White);
        }
    return picture;
}

// Whether every pixel of a row (or column) of a picture, from one point on,
// is white to the eye: no darker than 245 of 255 grey. The window's own grey
// ground (239) beside the white net area reads as a grey band.
bool whiteToTheEye(const QImage &picture, QPoint from, QPoint step, int count)
{
    for (int k = 0; k < count; ++k, from += step)
        if (qGray(picture.pixel(from)) < 245)
            return false;
    return true;
}

// The desktop's theme as it is, except that Enter and Return press the focused
// button, check box or group box as Space does: GNOME's rule, which Qt
// follows under its GTK theme.
class EnterPressesButtonsTheme : public QPlatformTheme {
public:
    EnterPressesButtonsTheme()
        : m_desktop(QGuiApplicationPrivate::platform_theme)
    {
        QGuiApplicationPrivate::platform_theme = this;
    }
    ~EnterPressesButtonsTheme() override { QGuiApplicationPrivate::platform_theme = m_desktop; }

    QVariant themeHint(ThemeHint hint) const override
    {
        if (hint == ButtonPressKeys)
            return QVariant::fromValue(QList<Qt::Key>{Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter});
        return m_desktop ? m_desktop->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }
    const QPalette *palette(Palette type) const override
    {
        return m_desktop ? m_desktop->palette(type) : QPlatformTheme::palette(type);
    }
    const QFont *font(Font type) const override
    {
        return m_desktop ? m_desktop->font(type) : QPlatformTheme::font(type);
    }

private:
    QPlatformTheme *m_desktop;
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowOpensWithItsSizeAndPlace();
    void controlSitsWhereTheWindowDescriptionPutsIt_data();
    void controlSitsWhereTheWindowDescriptionPutsIt();
    void windowStartsInEditModeWithAnEmptyNet();
    void keyboardStartsOnTheFirstControlInTabOrder();
    void tabVisitsTheControlsInTheirOrder();
    void enterClicksTheFocusedButtonOrElseRun_data();
    void enterClicksTheFocusedButtonOrElseRun();
    void escapeDoesNothing();
    void enterInRunModeAwayFromAButtonDoesNothing_data();
    void enterInRunModeAwayFromAButtonDoesNothing();
    void heldEnterClicksOnce_data();
    void heldEnterClicksOnce();
    void enterKeepsItsRuleWhereEnterPressesButtons_data();
    void enterKeepsItsRuleWhereEnterPressesButtons();
    void enterAfterBackToEditingRunsAgain();
    void quitClosesTheWindow();
    void resizingMovesNothing();

    void netAreaIsWhiteWithGreyLinesThroughNodeCentres();
    void gridSwitchHidesAndRestoresTheLinesBehindEverything();
    void nodesAndCellsSitOnTheLatticeAndStackInOrder();
    void onlyTheUpperLeftOfTheLatticeCanBeSeenAndClicked_data();
    void onlyTheUpperLeftOfTheLatticeCanBeSeenAndClicked();
    void nodeIsDrawnByItsKind_data();
    void nodeIsDrawnByItsKind();
    void countShowsItsDigitsInTheWindowFontAtItsPlace_data();
    void countShowsItsDigitsInTheWindowFontAtItsPlace();
    void glyphHidesGridLineAndWideCountBesideIt();
    void netAreaKeepsItsColoursUnderADarkScheme();

    void groupBoxRoundTheNetIsWhite();
    void runPanelHidesTheRadioButtonsBeneathIt();
    void runAndQuitShowTheStylesOkAndCancelGlyphs();
};

// The client area opens at (347, 156), 508 x 439, under its title.
void WindowTest::windowOpensWithItsSizeAndPlace()
{
    WindowFixture w;
    QCOMPARE(w.form.size(), QSize(508, 439));
    QCOMPARE(w.window()->title(), QString("Petri net simulator"));
    QCOMPARE(w.netArea()->size(), QSize(484, 263));
    SKIP_UNLESS_PROGRAM_PLACES_WINDOWS();
    QCOMPARE(w.form.geometry(), QRect(347, 156, 508, 439));
}

void WindowTest::controlSitsWhereTheWindowDescriptionPutsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fitsText"); // keeps its place and height and may grow to show its caption

    QTest::newRow("MainPanel") << "MainPanel"
                               << "TForm1" << QRect(8, 8, 488, 281) << "" << false;
    QTest::newRow("ControlPanel") << "ControlPanel"
                                  << "TForm1" << QRect(8, 304, 488, 88) << "Controls" << false;
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "TForm1" << QRect(421, 400, 75, 30) << "Quit" << false;
    QTest::newRow("Label2") << "Label2"
                            << "TForm1" << QRect(52, 406, 0, 0) << "Petri net simulator by Orvalline" << true;
    QTest::newRow("RadioButtonType") << "RadioButtonType"
                                     << "ControlArea" << QRect(30, 8, 89, 17) << "Edit item types" << true;
    QTest::newRow("RadioChangeValue") << "RadioChangeValue"
                                      << "ControlArea" << QRect(30, 32, 98, 17) << "Edit place values" << true;
    QTest::newRow("ShowGridBox") << "ShowGridBox"
                                 << "ControlArea" << QRect(382, 44, 65, 17) << "Show grid" << true;
    QTest::newRow("RunButton") << "RunButton"
                               << "ControlArea" << QRect(358, 8, 112, 30) << "Run Petri net" << false;
    QTest::newRow("runPanel") << "runPanel"
                              << "ControlArea" << QRect(14, 8, 304, 55) << "" << false;
    QTest::newRow("runLabel") << "runLabel"
                              << "runPanel" << QRect(8, 8, 0, 0)
                              << "Click on the trainsition what you want to activize!" << true;
    QTest::newRow("backToEditbutton") << "backToEditbutton"
                                      << "runPanel" << QRect(16, 24, 120, 24) << "Back to editing" << false;
    QTest::newRow("Button1") << "Button1"
                             << "runPanel" << QRect(144, 24, 80, 25) << "Start auto" << false;
}

// Every control has its place, size and caption; captions are never cut off.
void WindowTest::controlSitsWhereTheWindowDescriptionPutsIt()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, fitsText);

    WindowFixture w;
    QWidget *control = w.control(name.toLatin1());
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (fitsText) {
        QVERIFY(control->width() >= geometry.width());
        QVERIFY(control->width() >= control->sizeHint().width());
        if (!geometry.isEmpty())
            QCOMPARE(control->height(), geometry.height());
    } else {
        QCOMPARE(control->size(), geometry.size());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
    else if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), caption);
    else if (auto *box = qobject_cast<QGroupBox *>(control))
        QCOMPARE(box->title(), caption);
    // Whole caption inside the parent: nothing clipped.
    QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
}

// Edit mode, "Edit item types", grid shown, timer stopped, and nothing drawn.
void WindowTest::windowStartsInEditModeWithAnEmptyNet()
{
    WindowFixture w;
    QVERIFY(w.control("runPanel")->isHidden());
    QVERIFY(w.control("RunButton")->isEnabled());
    QVERIFY(w.control<QRadioButton>("RadioButtonType")->isChecked());
    QVERIFY(!w.control<QRadioButton>("RadioChangeValue")->isChecked());
    QVERIFY(w.control<QCheckBox>("ShowGridBox")->isChecked());
    QVERIFY(!w.form.Timer1.isActive());
    QCOMPARE(w.form.Timer1.interval(), 1000);
    QCOMPARE(w.control<QPushButton>("Button1")->text(), QString("Start auto"));
    QVERIFY(w.control("runLabel")->font().bold());
    QVERIFY(!w.control<QPushButton>("RunButton")->icon().isNull());
    QVERIFY(w.control<QPushButton>("RunButton")->isDefault()); // drawn as the default button
    QVERIFY(!w.control<QPushButton>("BitBtn1")->icon().isNull());

    for (const TItem &node : w.form.net().Items) {
        QCOMPARE(node.State(), TItemState::Empty);
        QCOMPARE(node.Value(), 0);
        QVERIFY(node.Lab().isEmpty());
        QVERIFY(!node.isMarked());
    }
    int cells = 0;
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r})) {
                QCOMPARE(w.cell(c, r)->Tag(), noArcCode(cellClass({c, r})));
                ++cells;
            }
    QCOMPARE(cells, 630);
}

// The window opens with the keyboard on "Edit item types".
void WindowTest::keyboardStartsOnTheFirstControlInTabOrder()
{
    WindowFixture w;
    WAIT_FOR_ACTIVE_WINDOW_OR_SKIP(&w.form);
    QCOMPARE(QApplication::focusWidget(), w.control("RadioButtonType"));
}

// Tab goes round the controls that take the keyboard, in their tab order,
// the net last; Shift+Tab goes the other way.
void WindowTest::tabVisitsTheControlsInTheirOrder()
{
    WindowFixture w;
    w.control("RadioButtonType")->setFocus();
    const QStringList order{"ShowGridBox", "RunButton", "BitBtn1", "NetArea", "RadioButtonType"};
    for (const QString &next : order) {
        QTest::keyClick(w.window(), Qt::Key_Tab);
        // The window's focus widget takes its keys, whether or not the window is active yet.
        const QWidget *focused = w.form.focusWidget();
        QVERIFY2(focused, "no control has the keyboard");
        QCOMPARE(focused->objectName(), next);
    }
    for (auto back = order.rbegin() + 1; back != order.rend(); ++back) {
        QTest::keyClick(w.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        const QWidget *focused = w.form.focusWidget();
        QVERIFY2(focused, "no control has the keyboard");
        QCOMPARE(focused->objectName(), *back);
    }
}

void WindowTest::enterClicksTheFocusedButtonOrElseRun_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("quits");
    QTest::newRow("radio button focused") << "RadioButtonType" << int(Qt::Key_Return) << 0 << true << false;
    QTest::newRow("check box focused") << "ShowGridBox" << int(Qt::Key_Return) << 0 << true << false;
    QTest::newRow("keypad enter") << "ShowGridBox" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << false;
    QTest::newRow("run button focused") << "RunButton" << int(Qt::Key_Return) << 0 << true << false;
    QTest::newRow("run button focused, with shift")
        << "RunButton" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("quit focused") << "BitBtn1" << int(Qt::Key_Return) << 0 << false << true;
    QTest::newRow("with shift") << "RadioButtonType" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("with control") << "RadioButtonType" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false
                                  << false;
}

// Enter clicks the button that holds the focus, or else "Run Petri net".
void WindowTest::enterClicksTheFocusedButtonOrElseRun()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    QFETCH(bool, quits);

    WindowFixture w;
    w.control(focus.toLatin1())->setFocus();
    QTest::keyClick(w.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(!w.control("runPanel")->isHidden(), runs);
    QCOMPARE(!w.form.isVisible(), quits);
}

void WindowTest::enterKeepsItsRuleWhereEnterPressesButtons_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("quits");
    QTest::newRow("radio button focused") << "RadioButtonType" << true << false;
    QTest::newRow("other radio button focused") << "RadioChangeValue" << true << false;
    QTest::newRow("check box focused") << "ShowGridBox" << true << false;
    QTest::newRow("net focused") << "NetArea" << true << false;
    QTest::newRow("run button focused") << "RunButton" << true << false;
    QTest::newRow("quit focused") << "BitBtn1" << false << true;
}

// On a desktop where Enter presses the focused button as Space does, Enter
// still clicks the focused push button or else "Run Petri net", and a focused
// radio button or check box keeps its state.
void WindowTest::enterKeepsItsRuleWhereEnterPressesButtons()
{
    QFETCH(QString, focus);
    QFETCH(bool, runs);
    QFETCH(bool, quits);
    const EnterPressesButtonsTheme theme;
    WindowFixture w;
    w.control(focus.toLatin1())->setFocus();
    QTest::keyClick(w.window(), Qt::Key_Return);
    QCOMPARE(!w.control("runPanel")->isHidden(), runs);
    QCOMPARE(!w.form.isVisible(), quits);
    QVERIFY(w.control<QRadioButton>("RadioButtonType")->isChecked());
    QVERIFY(w.control<QCheckBox>("ShowGridBox")->isChecked());
}

// Escape neither closes the window nor leaves run mode.
void WindowTest::escapeDoesNothing()
{
    WindowFixture w;
    QTest::keyClick(w.window(), Qt::Key_Return); // into run mode
    QVERIFY(!w.control("runPanel")->isHidden());
    w.control("backToEditbutton")->setFocus();
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QVERIFY(w.form.isVisible());
    QVERIFY(!w.control("runPanel")->isHidden());
    // And Enter on the focused "Back to editing" leaves run mode; run stays disabled meanwhile.
    QTest::keyClick(w.window(), Qt::Key_Return);
    QVERIFY(w.control("runPanel")->isHidden());
}

void WindowTest::enterInRunModeAwayFromAButtonDoesNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("check box") << "ShowGridBox";
    QTest::newRow("the net") << "NetArea";
}

// In run mode "Run Petri net" is disabled, so Enter on anything but a button
// does nothing at all.
void WindowTest::enterInRunModeAwayFromAButtonDoesNothing()
{
    QFETCH(QString, focus);
    WindowFixture w;
    w.click(w.at(w.control("RunButton")));
    QVERIFY(!w.control("runPanel")->isHidden());
    w.control(focus.toLatin1())->setFocus();
    QTest::keyClick(w.window(), Qt::Key_Return);
    QVERIFY(!w.control("runPanel")->isHidden());
    QVERIFY(!w.form.Timer1.isActive());
    QVERIFY(w.control<QCheckBox>("ShowGridBox")->isChecked());
    QVERIFY(w.control<QRadioButton>("RadioButtonType")->isChecked());
}

void WindowTest::heldEnterClicksOnce_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("running"); // in run mode afterwards
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("on Start auto") << "Button1" << true << true;
    QTest::newRow("on Back to editing") << "backToEditbutton" << false << false;
}

// A held Enter repeats its key press; only the first one clicks. (Back to
// editing hands the keyboard to "Run Petri net", which a repeat would click.)
void WindowTest::heldEnterClicksOnce()
{
    QFETCH(QString, focus);
    QFETCH(bool, running);
    QFETCH(bool, autoRun);
    WindowFixture w;
    w.click(w.at(w.control("RunButton")));
    w.control(focus.toLatin1())->setFocus();
    QTest::simulateEvent(w.window(), true, Qt::Key_Return, {}, QStringLiteral("\r"), false);
    for (int k = 0; k < 3; ++k)
        QTest::simulateEvent(w.window(), true, Qt::Key_Return, {}, QStringLiteral("\r"), true);
    QTest::simulateEvent(w.window(), false, Qt::Key_Return, {}, QStringLiteral("\r"), false);
    QCOMPARE(!w.control("runPanel")->isHidden(), running);
    QCOMPARE(w.form.Timer1.isActive(), autoRun);
}

// Back from a run, the keyboard is on the run button again, not on Quit.
void WindowTest::enterAfterBackToEditingRunsAgain()
{
    WindowFixture w;
    w.click(w.at(w.control("RunButton")));
    w.click(w.at(w.control("backToEditbutton")));
    QCOMPARE(w.form.focusWidget(), w.control("RunButton"));
    QTest::keyClick(w.window(), Qt::Key_Return);
    QVERIFY(w.form.isVisible());
    QVERIFY(!w.control("runPanel")->isHidden());
}

// "Quit" closes the main window, which ends the program.
void WindowTest::quitClosesTheWindow()
{
    WindowFixture w;
    w.click(w.at(w.control("BitBtn1")));
    QVERIFY(!w.form.isVisible());
}

// No control is anchored to the right or bottom edge.
void WindowTest::resizingMovesNothing()
{
    WindowFixture w;
    QList<QRect> before;
    const auto controls = w.form.findChildren<QWidget *>();
    for (const QWidget *c : controls)
        before << c->geometry();
    w.form.resize(800, 640);
    QTRY_COMPARE(w.form.size(), QSize(800, 640));
    for (int k = 0; k < controls.size(); ++k)
        QCOMPARE(controls[k]->geometry(), before[k]);
}

// The lines run through the node centres; an empty node's diamond hides them,
// the empty arc cells between nodes let them through.
void WindowTest::netAreaIsWhiteWithGreyLinesThroughNodeCentres()
{
    WindowFixture w;
    const QImage picture = w.netPicture();
    const QString difference = firstDifference(picture, emptyNetArea(true));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// "Show grid" off leaves the area plain white on the screen; on brings the
// lines back behind the nodes and glyphs drawn since. What the screen shows
// (the backing store) is read, so a switch that does not repaint fails.
void WindowTest::gridSwitchHidesAndRestoresTheLinesBehindEverything()
{
    WindowFixture w;
    auto *gridBox = w.control<QCheckBox>("ShowGridBox");
    QVERIFY(!w.shownNetPicture().isNull());
    w.click(w.at(gridBox, {5, 8}));
    QVERIFY(!gridBox->isChecked());
    QString difference = firstDifference(w.shownNetPicture(), emptyNetArea(false));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    w.click(w.at(gridBox, {5, 8}));
    QVERIFY(gridBox->isChecked());
    difference = firstDifference(w.shownNetPicture(), emptyNetArea(true));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    w.click(w.at(gridBox, {5, 8}));
    w.draw({"T", "^", "o"});
    QCOMPARE(w.shownNetPicture().pixel(15, 75), White); // drawn without the grid
    w.click(w.at(gridBox, {5, 8}));
    QVERIFY(gridBox->isChecked());
    const QImage lined = w.shownNetPicture();
    QCOMPARE(lined.pixel(15, 75), Grey); // in the empty cell below the place
    QCOMPARE(lined.pixel(35, 15), Grey); // in the empty cell right of the transition
    QCOMPARE(lined.pixel(15, 15), White); // inside the transition: behind it
    QCOMPARE(lined.pixel(15, 35), White); // the up arrow's shaft lies beside the line: behind the glyph
    QCOMPARE(lined.pixel(14, 35), Black); // that shaft
}

// Nodes sit on the lattice, to the last one that shows; back to front come
// grid lines, nodes, count labels and arc glyphs: a count shows over its own
// place's white inside and over the node its digits reach, and a glyph over
// the digits in its cell.
void WindowTest::nodesAndCellsSitOnTheLatticeAndStackInOrder()
{
    WindowFixture w;
    w.draw({"T", "", "o>T"});
    w.change([](TNet &net) { net.Items(12, 7).setState(TItemState::Transition); });
    w.setValue(1, 2, INT_MAX); // ten digits, across the cell and the next node
    const QImage picture = w.netPicture();

    // Node (1, 1) at (5, 5), node (12, 7) at (445, 245), cut off below.
    for (QPoint p : {QPoint(5, 5), QPoint(24, 5), QPoint(5, 24), QPoint(24, 24), QPoint(445, 245), QPoint(464, 245),
             QPoint(445, 262), QPoint(464, 262)})
        QCOMPARE(picture.pixel(p), Black);
    for (QPoint p : {QPoint(4, 5), QPoint(25, 5), QPoint(5, 25), QPoint(444, 250), QPoint(465, 250)})
        QVERIFY(picture.pixel(p) != Black);

    const auto inked = [&](const QRect &r) { // dark text, smoothed at its edges
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 96)
                    return true;
        return false;
    };
    const QRect label = w.labelRect(1, 2);
    QVERIFY(label.right() > w.nodeRect(2, 2).left() + 5);
    QVERIFY2(inked(label & w.nodeRect(1, 2).adjusted(2, 0, -2, 0)), "the count shows inside its place");
    QVERIFY2(inked(label & w.nodeRect(2, 2).adjusted(1, 1, -1, -1)), "the count shows over the next node");
    QCOMPARE(picture.copy(w.cellRect(2, 3)), QImage(":/resources/right.bmp").convertToFormat(QImage::Format_RGB32));
}

void WindowTest::onlyTheUpperLeftOfTheLatticeCanBeSeenAndClicked_data()
{
    QTest::addColumn<QPoint>("where"); // in net area coordinates
    QTest::addColumn<NodePos>("node"); // the node a click there changes, if any
    QTest::addColumn<CellPos>("cell"); // the arc cell a click there turns, if any
    QTest::newRow("node 12,6 bottom right pixel") << QPoint(464, 224) << NodePos{12, 6} << CellPos{};
    QTest::newRow("row 7 last visible pixel") << QPoint(7, 262) << NodePos{1, 7} << CellPos{};
    QTest::newRow("cell column 24 last visible pixel") << QPoint(483, 10) << NodePos{} << CellPos{24, 1};
    QTest::newRow("cell row 13 last visible pixel") << QPoint(30, 262) << NodePos{} << CellPos{2, 13};
    QTest::newRow("just right of the area") << QPoint(484, 10) << NodePos{} << CellPos{};
    QTest::newRow("just below the area") << QPoint(10, 263) << NodePos{} << CellPos{};
    QTest::newRow("right of the area at row 7") << QPoint(490, 250) << NodePos{} << CellPos{};
}

// Node columns 1-12 and rows 1-7 and cells up to column 24 and row 13 take
// clicks where they show; nothing past the area's edge is reached.
void WindowTest::onlyTheUpperLeftOfTheLatticeCanBeSeenAndClicked()
{
    QFETCH(QPoint, where);
    QFETCH(NodePos, node);
    QFETCH(CellPos, cell);

    WindowFixture w;
    w.click(w.inNet(where));
    for (const TItem &n : w.form.net().Items)
        QCOMPARE(n.State(), (NodePos{n.X, n.Y} == node ? TItemState::Place : TItemState::Empty));
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}))
                QCOMPARE(w.cell(c, r)->Tag() != noArcCode(cellClass({c, r})), (CellPos{c, r} == cell));
}

void WindowTest::nodeIsDrawnByItsKind_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QRgb>("outline");
    QTest::addColumn<QList<QPoint>>("outlinePixels");
    QTest::addColumn<QList<QPoint>>("whitePixels");
    const QList<QPoint> square{{0, 0}, {19, 0}, {0, 19}, {19, 19}, {10, 0}, {0, 10}};
    const QList<QPoint> circle{{0, 10}, {19, 10}, {10, 0}, {10, 19}};
    QTest::newRow("place") << "o" << false << Black << circle << QList<QPoint>{{0, 0}, {19, 19}, {10, 10}};
    QTest::newRow("transition") << "T" << false << Black << square << QList<QPoint>{{1, 1}, {10, 10}, {18, 18}};
    QTest::newRow("marked transition") << "T" << true << Blue << square << QList<QPoint>{{1, 1}, {10, 10}};
    QTest::newRow("empty") << "." << false << White << QList<QPoint>{{10, 0}, {0, 10}}
                           << QList<QPoint>{{10, 10}, {5, 10}};
}

// Circle for a place, square for a transition (blue while marked), an
// invisible white diamond for an empty node; all one pixel wide, no blur.
void WindowTest::nodeIsDrawnByItsKind()
{
    QFETCH(QString, picture);
    QFETCH(bool, marked);
    QFETCH(QRgb, outline);
    QFETCH(QList<QPoint>, outlinePixels);
    QFETCH(QList<QPoint>, whitePixels);

    WindowFixture w;
    w.draw({picture.toStdString()});
    w.change([&](TNet &net) { net.Items(1, 1).setMarked(marked); });
    const QImage drawn = w.nodePicture(1, 1);
    for (const QPoint &p : outlinePixels)
        QCOMPARE(drawn.pixel(p), outline);
    for (const QPoint &p : whitePixels)
        QCOMPARE(drawn.pixel(p), White);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            QVERIFY(drawn.pixel(x, y) == White || drawn.pixel(x, y) == outline);
}

void WindowTest::countShowsItsDigitsInTheWindowFontAtItsPlace_data()
{
    QTest::addColumn<NodePos>("node");
    QTest::addColumn<int>("count");
    QTest::newRow("1") << NodePos{1, 1} << 1;
    QTest::newRow("7 in another row and column") << NodePos{3, 2} << 7;
    QTest::newRow("10") << NodePos{2, 1} << 10;
    QTest::newRow("150, past its node") << NodePos{1, 3} << 150;
    QTest::newRow("2147483647, over the next node") << NodePos{1, 1} << INT_MAX;
}

// A place's count is its number in black DejaVu Sans Condensed of 11 pixels,
// the window's face, with the text's top left 5 pixels right of and below the
// place's corner: the screen is the place without a count with that text
// written over it, pixel for pixel.
void WindowTest::countShowsItsDigitsInTheWindowFontAtItsPlace()
{
    QFETCH(NodePos, node);
    QFETCH(int, count);
    WindowFixture w;
    w.change([&](TNet &net) { net.node(node).setState(TItemState::Place); });
    QImage expected = w.shownNetPicture();
    QVERIFY(!expected.isNull());

    QFont face(QStringLiteral("DejaVu Sans Condensed"));
    face.setPixelSize(11);
    QPainter painter(&expected);
    painter.setFont(face);
    painter.setPen(Qt::black);
    const QPoint corner = w.nodeRect(node.I, node.J).topLeft() + QPoint(5, 5);
    painter.drawText(corner + QPoint(0, QFontMetrics(face).ascent()), QString::number(count)); // on its baseline
    painter.end();

    w.setValue(node.I, node.J, count);
    const QString difference = firstDifference(w.shownNetPicture(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A glyph covers the grid line in its square, and a count wider than its node
// is hidden where it reaches into a cell showing a glyph.
void WindowTest::glyphHidesGridLineAndWideCountBesideIt()
{
    WindowFixture w;
    w.draw({"o"});
    w.setValue(1, 1, 150);
    const QRect nextCell = w.cellRect(2, 1);
    QImage plain = w.netPicture().copy(nextCell);
    bool countShows = false;
    for (int y = 0; y < 20; ++y)
        countShows = countShows || (plain.pixel(0, y) != White && plain.pixel(0, y) != Grey);
    QVERIFY2(countShows, "a three-digit count reaches into the cell beside its node");

    w.draw({"o>"});
    w.setValue(1, 1, 150);
    const QImage covered = w.netPicture().copy(nextCell);
    QCOMPARE(covered, QImage(":/resources/right.bmp").convertToFormat(QImage::Format_RGB32));
}

// A dark desktop colour scheme turns the window's text light, but the net area
// stays white with black digits and outlines and grey lines.
void WindowTest::netAreaKeepsItsColoursUnderADarkScheme()
{
    const QPalette normal = QApplication::palette();
    QPalette dark = normal;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(group, role, QColor(240, 240, 240));
    }
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(normal); });

    WindowFixture w;
    w.draw({"8>T"});
    w.setValue(1, 1, 88);
    const QImage picture = w.netPicture();
    int darkest = 255;
    const QRect label = w.labelRect(1, 1);
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= 19; ++x) // the first digit, well inside the circle
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    QVERIFY2(darkest < 64, qPrintable(QString("the darkest pixel of the digits is %1 of 255").arg(darkest)));
    QCOMPARE(picture.pixel(12, 7), White); // inside the place, above the digits
    QCOMPARE(picture.pixel(5, 15), Black); // the circle
    QCOMPARE(picture.pixel(45, 5), Black); // the square
    QCOMPARE(picture.pixel(35, 15), Black); // the arrow's shaft
    QCOMPARE(picture.pixel(15, 35), Grey); // a grid line
    QCOMPARE(picture.pixel(2, 2), White); // the margin
}

// Round the net area, the group box holding it is white up to its frame: each
// strip between the box's edge and the net area (above, below, left, right)
// is white row by row, or column by column, but for one line, the frame's
// (read away from the frame's rounded corners).
void WindowTest::groupBoxRoundTheNetIsWhite()
{
    WindowFixture w;
    const QImage window = w.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = w.control("MainPanel")->geometry();
    const QRect net(w.at(w.netArea(), {0, 0}), w.netArea()->size());
    const int Corner = 5;
    const struct {
        const char *side;
        QPoint first; // the strip's first line starts here,
        QPoint along; // runs this way over the net area's width or height,
        QPoint across; // and the next line lies this way
        int lines, length;
    } strips[] = {
        {"above", {net.left() + Corner, box.top()}, {1, 0}, {0, 1}, net.top() - box.top(), net.width() - 2 * Corner},
        {"below", {net.left() + Corner, net.bottom() + 1}, {1, 0}, {0, 1}, box.bottom() - net.bottom(),
            net.width() - 2 * Corner},
        {"left", {box.left(), net.top() + Corner}, {0, 1}, {1, 0}, net.left() - box.left(), net.height() - 2 * Corner},
        {"right", {net.right() + 1, net.top() + Corner}, {0, 1}, {1, 0}, box.right() - net.right(),
            net.height() - 2 * Corner},
    };
    for (const auto &strip : strips) {
        QVERIFY2(strip.lines >= 2, strip.side);
        int grey = 0;
        for (int k = 0; k < strip.lines; ++k)
            grey += !whiteToTheEye(window, strip.first + k * strip.across, strip.along, strip.length);
        QVERIFY2(grey <= 1,
            qPrintable(
                QStringLiteral("%1 lines of %2 %3 the net area are grey").arg(grey).arg(strip.lines).arg(strip.side)));
    }
}

// In run mode the run panel lies over both radio buttons and hides them: the
// window shows the same there whether they are beneath it or not, none of
// their circles or captions showing through or running into the panel's label.
void WindowTest::runPanelHidesTheRadioButtonsBeneathIt()
{
    WindowFixture w;
    QWidget *panel = w.control("runPanel");
    const QList<QWidget *> beneath{w.control("RadioButtonType"), w.control("RadioChangeValue")};
    w.click(w.at(w.control("RunButton")));
    QVERIFY(!panel->isHidden());
    w.control("BitBtn1")->setFocus(); // no focus frame in the panel, whatever a test takes away
    const QRect area(w.at(panel, {0, 0}), panel->size());
    for (QWidget *radio : beneath) {
        QVERIFY(area.contains(QRect(w.at(radio, {0, 0}), radio->size())));
        radio->show(); // beneath the panel, whether the window shows them there or not
    }
    const QImage covering = w.form.grab(area).toImage();
    for (QWidget *radio : beneath)
        radio->hide();
    const QImage alone = w.form.grab(area).toImage();
    QVERIFY2(covering == alone, qPrintable(firstDifference(covering, alone)));
}

// "Run Petri net" shows the style's OK glyph and "Quit" its Cancel glyph: each
// button looks exactly like a button made here with that glyph, and not like
// one with the other.
void WindowTest::runAndQuitShowTheStylesOkAndCancelGlyphs()
{
    WindowFixture w;
    w.control("RadioButtonType")->setFocus(); // neither button has a focus frame
    const QIcon ok = w.form.style()->standardIcon(QStyle::SP_DialogOkButton);
    const QIcon cancel = w.form.style()->standardIcon(QStyle::SP_DialogCancelButton);
    const auto lookOf = [&](QPushButton *button, const QIcon &icon) {
        QPushButton twin(button->text(), button->parentWidget());
        twin.setGeometry(button->geometry());
        twin.setDefault(button->isDefault());
        twin.setIcon(icon);
        return twin.grab().toImage();
    };
    for (const auto &[name, glyph, other] : {std::tuple("RunButton", ok, cancel), std::tuple("BitBtn1", cancel, ok)}) {
        auto *button = w.control<QPushButton>(name);
        const QImage shown = button->grab().toImage(), expected = lookOf(button, glyph);
        QVERIFY2(shown == expected, qPrintable(QString::fromLatin1(name) + ": " + firstDifference(shown, expected)));
        QVERIFY2(shown != lookOf(button, other), name);
    }
}

PETRINET_TEST_MAIN(WindowTest, 1)
#include "tst_window.moc"
