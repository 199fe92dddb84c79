// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as a screen reader finds it: a frame with the run panel inside
// it, and the net as a canvas of 13 rows of 24 positions, each named with what
// a sighted user sees there, offering what a click there does under the keys
// that do it, and announced as the keyboard arrives, the cursor moves and the
// net changes. What happens is said too: the mode, a firing, a transition that
// can fire now. While a message box is open, nothing acts from the bus.
#include "boxanswerer.h"
#include "busguard.h"
#include "everyposition.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QKeySequence>
#include <QMessageBox>
#include <QRadioButton>

#include <QtGui/private/qaccessiblebridgeutils_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <climits>

Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(TextNet)

namespace {

// What a screen reader is told, in order: the event, and what the object it
// names says of itself at that moment.
struct Heard {
    QAccessible::Event type;
    QAccessible::Id id;
    QAccessible::Role role;
    QString name;
    QString value;
    QString description;
};

QList<Heard> heard;

QPlatformAccessibility *platformAccessibility()
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    return platform ? platform->accessibility() : nullptr;
}

// Notes every event, then hands it on to the platform, which on a desktop
// with an accessibility bus sends it there as ever.
void listen(QAccessibleEvent *event)
{
    if (QAccessibleInterface *iface = event->accessibleInterface())
        heard << Heard{event->type(), QAccessible::uniqueId(iface), iface->role(), iface->text(QAccessible::Name),
            iface->text(QAccessible::Value), iface->text(QAccessible::Description)};
    if (QPlatformAccessibility *platform = platformAccessibility())
        platform->notifyAccessibilityUpdate(event);
}

// The events of one kind heard since a mark.
QList<Heard> heardSince(qsizetype mark, QAccessible::Event type)
{
    QList<Heard> found;
    for (qsizetype k = mark; k < heard.size(); ++k)
        if (heard[k].type == type)
            found << heard[k];
    return found;
}

// What the window said since a mark: the notifications shown.
QStringList saidSince(qsizetype mark)
{
    QStringList said;
    for (const Heard &h : heardSince(mark, QAccessible::ObjectShow))
        if (h.role == QAccessible::Notification)
            said << h.name;
    return said;
}

// The names of the cells that took the focus since a mark.
QStringList focusedSince(qsizetype mark)
{
    QStringList names;
    for (const Heard &h : heardSince(mark, QAccessible::Focus))
        if (h.role == QAccessible::Cell)
            names << h.name;
    return names;
}

using Mode = WindowFixture::Mode;

// What a position is, for the table of what it offers.
enum class Kind { Empty, Place, Transition, Arrow };

Kind kindAt(const TextNet &net, CellPos p)
{
    if (isArcCell(p))
        return Kind::Arrow;
    switch (net.state({(p.c + 1) / 2, (p.r + 1) / 2})) {
    case TItemState::Place: return Kind::Place;
    case TItemState::Transition: return Kind::Transition;
    default: return Kind::Empty;
    }
}

// What a cell offers, by hand: each action with the keys that do the same.
// A click that does nothing there is no action.
QMap<QString, QStringList> expectedActions(Kind kind, Mode mode)
{
    const QStringList all{"Space", "+", "-", "Del"}, left{"Space", "+"}, right{"-", "Del"};
    if (kind == Kind::Arrow)
        return {{"Press", left}};
    switch (mode) {
    case Mode::ItemTypes: return {{"Press", all}};
    case Mode::PlaceValues:
        if (kind == Kind::Place)
            return {{"Increase", left}, {"Decrease", right}};
        return {};
    case Mode::Run:
        if (kind == Kind::Transition)
            return {{"Press", all}};
        return {};
    }
    return {};
}

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { heard.clear(); }

    void windowIsAFrameAndItsPanelsArePanels();
    void coveredRadioButtonsDoNothingFromTheBus();
    void searchForTheFocusFindsItWithoutWalkingTheNet_data();
    void searchForTheFocusFindsItWithoutWalkingTheNet();
    void netIsACanvasOfWhatAClickReaches();
    void everyCellAgreesWithItsPlace();
    void foreignArgumentsAreAnsweredWithNothing();
    void largerNetAreaNeverReachesPastTheLattice();
    void cellNamesFollowTheMode();
    void cellOffersWhatAClickThereDoesUnderItsKeys_data();
    void cellOffersWhatAClickThereDoesUnderItsKeys();
    void countIsAValueOnlyWhileItCanBeEdited();
    void setFocusMovesTheCursorThere();
    void keyboardArrivingAnnouncesTheCursorCell_data();
    void keyboardArrivingAnnouncesTheCursorCell();
    void movingAnnouncesOnlyTheNewCell_data();
    void movingAnnouncesOnlyTheNewCell();
    void changeUnderTheCursorIsAnnouncedAsANewCell_data();
    void changeUnderTheCursorIsAnnouncedAsANewCell();
    void changeElsewhereTellsClientsToReadTheCellAgain_data();
    void changeElsewhereTellsClientsToReadTheCellAgain();
    void enterOnATransitionSpeaksItsRunModeName_data();
    void enterOnATransitionSpeaksItsRunModeName();
    void modeChangesAreSaid_data();
    void modeChangesAreSaid();
    void firingIsSaid_data();
    void firingIsSaid();
    void arrowThatChangesWhatCanFireIsSaid();
    void autoRunIsSaidAsItStartsAndStops_data();
    void autoRunIsSaidAsItStartsAndStops();
    void pressThatOpensABoxReturnsFirst();
    void messageBoxesReachScreenReadersAsAlerts_data();
    void messageBoxesReachScreenReadersAsAlerts();
    void nothingActsFromTheBusWhileABoxIsOpen_data();
    void nothingActsFromTheBusWhileABoxIsOpen();
    void busGuardRefusesCallsWithoutTheArgumentsTheyTake_data();
    void busGuardRefusesCallsWithoutTheArgumentsTheyTake();
    void busGuardLetsEveryCallWithTheRightArgumentsThrough_data();
    void busGuardLetsEveryCallWithTheRightArgumentsThrough();

private:
    static QAccessibleInterface *net(WindowFixture &w) { return QAccessible::queryAccessibleInterface(w.netArea()); }
    // The cell of a position, as a client finds it: child (r - 1) * 24 + (c - 1).
    static QAccessibleInterface *cellAt(WindowFixture &w, CellPos p)
    {
        QAccessibleInterface *n = net(w);
        return n ? n->child((p.r - 1) * 24 + (p.c - 1)) : nullptr;
    }
    static QAccessibleInterface *of(QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); }
    // Arrow keys from where the cursor is to a position.
    static void moveTo(WindowFixture &w, CellPos to)
    {
        for (CellPos at = w.netArea()->cursorPosition(); at != to; at = w.netArea()->cursorPosition()) {
            QTest::keyClick(w.window(),
                at.c < to.c       ? Qt::Key_Right
                    : at.c > to.c ? Qt::Key_Left
                    : at.r < to.r ? Qt::Key_Down
                                  : Qt::Key_Up);
            if (w.netArea()->cursorPosition() == at)
                return; // stuck: the caller's comparison says where
        }
    }
    // A key that acts, a moment after the last: the same key at the same
    // millisecond is a held key repeating.
    static void act(WindowFixture &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::qSleep(2);
        QTest::keyClick(w.window(), key, modifiers);
    }
    // The cursor's cell is announced from the event loop: waits for it.
    static bool cursorAnnounced(qsizetype mark)
    {
        return QTest::qWaitFor([&] { return !focusedSince(mark).isEmpty(); }, 5000);
    }
};

// Offscreen there is no screen reader: the test plays one, listening to every
// update and telling Qt that someone listens.
void AccessibleTest::initTestCase()
{
    QPlatformAccessibility *platform = platformAccessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(listen);
}

void AccessibleTest::cleanupTestCase()
{
    QAccessible::installUpdateHandler(nullptr);
}

// The main window is a frame; the run panel a panel inside it, never a window
// of its own; the glyph pictures are no objects at all. While the run panel
// shows, the radio buttons it covers are not shown to a screen reader either.
void AccessibleTest::windowIsAFrameAndItsPanelsArePanels()
{
    WindowFixture w;
    QAccessibleInterface *frame = of(&w.form);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QString("Petri net simulator"));
    QAccessibleInterface *panel = of(w.control("runPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->role(), QAccessible::Pane);

    // Depth first: nothing unnamed and empty, nothing but the frame a window.
    QList<QAccessibleInterface *> todo{frame};
    int seen = 0;
    while (!todo.isEmpty() && seen < 2000) {
        QAccessibleInterface *iface = todo.takeLast();
        ++seen;
        QVERIFY(iface);
        QVERIFY2(iface == frame || iface->role() != QAccessible::Window, qPrintable(iface->text(QAccessible::Name)));
        QVERIFY2(iface->role() != QAccessible::Border, qPrintable(iface->text(QAccessible::Name)));
        QVERIFY2(!(iface->role() == QAccessible::StaticText && iface->text(QAccessible::Name).isEmpty()
                     && iface->rect().isEmpty()),
            "an unnamed picture of no size");
        if (iface == net(w))
            continue;
        for (int k = 0; k < iface->childCount(); ++k)
            todo << iface->child(k);
    }

    for (const char *radio : {"RadioButtonType", "RadioChangeValue"})
        QVERIFY(!of(w.control(radio))->state().invisible);
    w.enter(Mode::Run);
    QVERIFY(!panel->state().invisible);
    for (const char *radio : {"RadioButtonType", "RadioChangeValue"})
        QVERIFY2(of(w.control(radio))->state().invisible, radio);
}

void AccessibleTest::searchForTheFocusFindsItWithoutWalkingTheNet_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("run");
    for (const char *control :
        {"RadioButtonType", "RadioChangeValue", "ShowGridBox", "RunButton", "BitBtn1", "NetArea"})
        QTest::addRow("%s", control) << control << false;
    for (const char *control : {"backToEditbutton", "Button1", "NetArea"})
        QTest::addRow("%s in run mode", control) << control << true;
}

// A screen reader that lost track of the keyboard walks the window's objects
// depth first, from the frame, until one says it is focused (Orca 43 does,
// as it starts and on a key pressed while it stands on the frame). It meets
// them in Tab order, the net last, so it reaches a focused control in a few
// steps, and the net, when it has the keyboard, before any of its positions;
// a walk through the net's hundreds of positions took seconds on a busy
// machine, long enough for the keyboard to move on and the reader to fall
// silent.
void AccessibleTest::searchForTheFocusFindsItWithoutWalkingTheNet()
{
    QFETCH(QString, control);
    QFETCH(bool, run);
    WindowFixture w;
    waitForActiveWindow(&w.form);
    if (run)
        w.enter(Mode::Run);
    QWidget *focused = w.control(control.toLatin1());
    if (control == "NetArea")
        QVERIFY(w.tabIntoNet());
    else
        focused->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focused->hasFocus());

    QList<QAccessibleInterface *> todo{of(&w.form)};
    QAccessibleInterface *found = nullptr;
    int asked = 0;
    while (!todo.isEmpty() && !found && asked < 2000) {
        QAccessibleInterface *iface = todo.takeFirst();
        QVERIFY(iface);
        ++asked;
        if (iface->state().focused) {
            found = iface;
            break;
        }
        QList<QAccessibleInterface *> children;
        for (int k = 0; k < iface->childCount(); ++k)
            children << iface->child(k);
        todo = children + todo;
    }
    QVERIFY(found);
    QCOMPARE(found->object(), focused);
    QVERIFY2(asked <= 30, qPrintable(QStringLiteral("%1 objects asked").arg(asked)));
}

// While the run panel covers the radio buttons, a client toggling them changes
// nothing: the mode to come back to is the one the user left.
void AccessibleTest::coveredRadioButtonsDoNothingFromTheBus()
{
    WindowFixture w;
    w.enter(Mode::Run);
    QAccessibleInterface *radio = of(w.control("RadioChangeValue"));
    QVERIFY(radio && radio->actionInterface());
    radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    radio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(w.buttonsUp()); // a press clicks a moment later
    QVERIFY(w.control<QRadioButton>("RadioButtonType")->isChecked());
    w.click(w.at(w.control("backToEditbutton")));
    QCOMPARE(w.netArea()->mode(), TNetMode::ItemTypes);
}

// The net area is a canvas named with the mode, one child for each position a
// click reaches: 13 rows of 24, node row 7 and cell column 24 in part. It is
// no table: the only coordinates a screen reader gives are those in the names.
void AccessibleTest::netIsACanvasOfWhatAClickReaches()
{
    WindowFixture w;
    QAccessibleInterface *n = net(w);
    QVERIFY(n);
    QCOMPARE(n->role(), QAccessible::Canvas);
    QCOMPARE(n->text(QAccessible::Name), QString("Petri net, editing item types"));
    QCOMPARE(n->text(QAccessible::Description), QString("Editing item types"));
    QCOMPARE(n->tableInterface(), nullptr);
    QCOMPARE(n->childCount(), 13 * 24);
    QCOMPARE(n->child(13 * 24), nullptr);
    w.enter(Mode::Run);
    QCOMPARE(n->text(QAccessible::Name), QString("Petri net, run mode"));
    QCOMPARE(n->text(QAccessible::Description), QString("Run mode"));
}

// Child k is the position in row k / 24, column k % 24, found again by its
// index and by a point at its centre; it covers its position of the net area
// on the screen, as far as the net area shows it.
void AccessibleTest::everyCellAgreesWithItsPlace()
{
    WindowFixture w;
    QAccessibleInterface *n = net(w);
    QVERIFY(n);
    const QPoint area = w.netArea()->mapToGlobal(QPoint(0, 0));
    for (int k = 0; k < 13 * 24; ++k) {
        const int row = k / 24, column = k % 24;
        QAccessibleInterface *cell = n->child(k);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->parent(), n);
        QCOMPARE(cell->tableCellInterface(), nullptr);
        QCOMPARE(n->indexOfChild(cell), k);
        // Cell position (c, r) lies at ((c-1)*20+5, (r-1)*20+5), 20 x 20, in the
        // 484 x 263 net area: the last column shows 19 pixels, the last row 18.
        const QRect expected(
            area + QPoint(column * 20 + 5, row * 20 + 5), QSize(column == 23 ? 19 : 20, row == 12 ? 18 : 20));
        QCOMPARE(cell->rect(), expected);
        QCOMPARE(n->childAt(expected.center().x(), expected.center().y()), cell);
    }
    QCOMPARE(n->childAt(area.x() + 2, area.y() + 50), nullptr); // the margin
}

// Whatever a client asks, out of range or of the wrong kind, gets nothing.
void AccessibleTest::foreignArgumentsAreAnsweredWithNothing()
{
    WindowFixture w;
    QAccessibleInterface *n = net(w), *cell = cellAt(w, {3, 1});
    QVERIFY(n && cell && cell->actionInterface());
    for (int index : {-1, INT_MIN, 13 * 24, INT_MAX})
        QCOMPARE(n->child(index), nullptr);
    QCOMPARE(n->indexOfChild(nullptr), -1);
    QCOMPARE(n->indexOfChild(of(w.control("BitBtn1"))), -1);
    QCOMPARE(n->indexOfChild(n), -1);
    QCOMPARE(n->childAt(INT_MIN, INT_MIN), nullptr);
    QCOMPARE(n->childAt(INT_MAX, INT_MAX), nullptr);
    QCOMPARE(cell->child(0), nullptr);
    QCOMPARE(cell->childAt(0, 0), nullptr);
    QCOMPARE(cell->indexOfChild(n), -1);
    QCOMPARE(cell->interface_cast(QAccessible::TextInterface), nullptr);
    QCOMPARE(cell->interface_cast(QAccessible::TableInterface), nullptr);
    QVERIFY(cell->actionInterface()->keyBindingsForAction("Bogus").isEmpty());
    cell->actionInterface()->doAction("Bogus");
    cell->actionInterface()->doAction(QString());
    QVERIFY(!QAccessibleBridgeUtils::performEffectiveAction(cell, "Bogus"));
    QCoreApplication::processEvents();
    QVERIFY(differences(w.form.net(), TNet()).isEmpty());
}

// Laid out larger than the lattice, the net area reaches every node and the
// arc cells beside them, 40 columns of 20 rows, and nothing past them: the
// cursor, the positions a screen reader finds and the clicks stay on the
// lattice's grids.
void AccessibleTest::largerNetAreaNeverReachesPastTheLattice()
{
    WindowFixture w;
    w.netArea()->resize(2000, 1000);
    QCOMPARE(w.netArea()->reach(), QSize(40, 20));
    QAccessibleInterface *n = net(w);
    QVERIFY(n);
    QCOMPARE(n->childCount(), 40 * 20);
    for (int k = 0; k < 40 * 20; ++k) {
        QAccessibleInterface *cell = n->child(k);
        QVERIFY(cell);
        QVERIFY(!cell->text(QAccessible::Name).isEmpty());
        QVERIFY(cell->actionInterface());
    }
    QCOMPARE(n->child(40 * 20), nullptr);
    QVERIFY(w.tabIntoNet());
    QTest::keyClick(w.window(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(w.netArea()->cursorPosition() == (CellPos{40, 20}));
    QTest::keyClick(w.window(), Qt::Key_Right);
    QTest::keyClick(w.window(), Qt::Key_Down);
    QVERIFY(w.netArea()->cursorPosition() == (CellPos{40, 20}));
    act(w, Qt::Key_Space);
    QCOMPARE(w.form.net().code({40, 20}), int(ArcCode::DownRight));
    const QPoint origin = w.netArea()->mapTo(&w.form, QPoint(0, 0));
    for (const QPoint far : {QPoint(1990, 990), QPoint(1990, 400), QPoint(810, 990)})
        QCOMPARE(w.netArea()->hitAt(origin + far).kind, THit::Nothing);
    QCOMPARE(w.netArea()->hitAt(origin + QPoint(790, 390)).kind, THit::Cell);
}

// A transition says whether it can fire only in run mode, and as it changes.
void AccessibleTest::cellNamesFollowTheMode()
{
    WindowFixture w;
    w.draw({"o>T T"});
    QAccessibleInterface *blocked = cellAt(w, {3, 1}), *free = cellAt(w, {5, 1});
    QVERIFY(blocked && free);
    QCOMPARE(blocked->text(QAccessible::Name), QString("transition, column 2, row 1"));
    w.enter(Mode::Run);
    blocked = cellAt(w, {3, 1}), free = cellAt(w, {5, 1});
    QVERIFY(blocked && free);
    QCOMPARE(blocked->text(QAccessible::Name), QString("transition, cannot fire, column 2, row 1"));
    QCOMPARE(free->text(QAccessible::Name), QString("transition, can fire, column 3, row 1"));
}

void AccessibleTest::cellOffersWhatAClickThereDoesUnderItsKeys_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<int>("mode");
    for (const Position &p : Positions)
        for (Mode mode : {Mode::ItemTypes, Mode::PlaceValues, Mode::Run})
            QTest::addRow("%s, %s", p.name, WindowFixture::modeName(mode)) << p.net << p.at << int(mode);
}

// On every kind of position, in every mode, a cell offers an action for each
// click that does something there, by the name of what it does, and nothing
// else (no Increase or Decrease Qt would add for a value): Press, or on a
// place while place values are edited Increase and Decrease. Each action's
// key bindings are the keys that do the same: pressing any of them on one
// window leaves it exactly as the action leaves another.
void AccessibleTest::cellOffersWhatAClickThereDoesUnderItsKeys()
{
    QFETCH(TextNet, net);
    QFETCH(CellPos, at);
    QFETCH(int, mode);
    const QMap<QString, QStringList> expected = expectedActions(kindAt(net, at), Mode(mode));

    WindowFixture reader;
    reader.draw(net);
    reader.enter(Mode(mode));
    QAccessibleInterface *cell = cellAt(reader, at);
    QVERIFY(cell && cell->actionInterface());
    QStringList offered = QAccessibleBridgeUtils::effectiveActionNames(cell);
    QVERIFY(offered.removeOne(QAccessibleActionInterface::setFocusAction()));
    QCOMPARE(QSet<QString>(offered.begin(), offered.end()), QSet<QString>(expected.keyBegin(), expected.keyEnd()));

    for (auto action = expected.begin(); action != expected.end(); ++action) {
        QCOMPARE(cell->actionInterface()->keyBindingsForAction(action.key()), action.value());
        for (const QString &binding : action.value()) {
            WindowFixture keys, bus;
            for (WindowFixture *w : {&keys, &bus}) {
                w->draw(net);
                w->enter(Mode(mode));
            }
            keys.form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&keys.form));
            QVERIFY(keys.tabIntoNet());
            moveTo(keys, at);
            const QKeyCombination combination = QKeySequence::fromString(binding)[0];
            act(keys, combination.key(), combination.keyboardModifiers());

            QAccessibleInterface *busCell = cellAt(bus, at);
            QVERIFY(busCell);
            QVERIFY(QAccessibleBridgeUtils::performEffectiveAction(busCell, action.key()));
            QCoreApplication::processEvents(); // actions act from the event loop
            const QString what = QStringLiteral("%1 against its key %2").arg(action.key(), binding);
            QVERIFY2(differences(keys.form.net(), bus.form.net()).isEmpty(),
                qPrintable(what + ": " + differences(keys.form.net(), bus.form.net()).join("; ")));
            QVERIFY2(bus.messages == keys.messages, qPrintable(what));
        }
    }
}

// A place's count is a value, from 0 to the largest count, while place values
// are edited; elsewhere no value is offered, so no client is offered an
// Increase or Decrease that could not do what it says.
void AccessibleTest::countIsAValueOnlyWhileItCanBeEdited()
{
    WindowFixture w;
    w.draw({"4"});
    QAccessibleInterface *place = cellAt(w, {1, 1});
    QVERIFY(place);
    QCOMPARE(place->valueInterface(), nullptr);
    w.enter(Mode::PlaceValues);
    place = cellAt(w, {1, 1});
    QVERIFY(place && place->valueInterface());
    QCOMPARE(place->valueInterface()->currentValue().toInt(), 4);
    QCOMPARE(place->text(QAccessible::Value), QString("4"));
    QCOMPARE(place->valueInterface()->minimumValue().toInt(), 0);
    QCOMPARE(place->valueInterface()->maximumValue().toInt(), INT_MAX);
    QCOMPARE(place->valueInterface()->minimumStepSize().toInt(), 1);
    QCOMPARE(cellAt(w, {3, 1})->valueInterface(), nullptr);
    QCOMPARE(cellAt(w, {2, 1})->valueInterface(), nullptr);
}

// SetFocus gives the net the keyboard with the cursor on that cell.
void AccessibleTest::setFocusMovesTheCursorThere()
{
    WindowFixture w;
    QAccessibleInterface *cell = cellAt(w, {7, 2});
    QVERIFY(cell && cell->actionInterface());
    cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(w.netArea()->hasFocus());
    QVERIFY(w.netArea()->cursorPosition() == (CellPos{7, 2}));
    QVERIFY(cell->state().focused);
    QCOMPARE(net(w)->focusChild(), cell);
}

void AccessibleTest::keyboardArrivingAnnouncesTheCursorCell_data()
{
    QTest::addColumn<QString>("way");
    for (const char *way : {"Tab", "Shift+Tab", "SetFocus", "a message box closed", "the window activated again"})
        QTest::newRow(way) << QString(way);
}

// However the keyboard comes to the net, the cell under the cursor is
// announced last, after the net itself: a screen reader ends on the cell.
void AccessibleTest::keyboardArrivingAnnouncesTheCursorCell()
{
    QFETCH(QString, way);
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T"});
    w.netArea()->moveCursorTo({3, 1});
    QTest::qWait(0);
    heard.clear();
    const QString expected = "transition, column 2, row 1";
    if (way == "Tab") {
        QVERIFY(w.tabIntoNet());
    } else if (way == "Shift+Tab") {
        w.control("RadioButtonType")->setFocus();
        QTest::keyClick(w.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.netArea()->hasFocus());
    } else if (way == "SetFocus") {
        QAccessibleInterface *cell = cellAt(w, {3, 1});
        QVERIFY(cell && cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    } else if (way == "a message box closed") {
        w.enter(Mode::Run);
        QVERIFY(w.tabIntoNet());
        QTest::qWait(0);
        heard.clear();
        BoxAnswerer answerer;
        act(w, Qt::Key_Space); // cannot fire
        QCOMPARE(answerer.texts, QStringList{"Transition cannot fire!"});
        // A window manager gives the window back its activation as the box
        // closes, however late on a busy desktop; offscreen, nobody does.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
    } else {
        QVERIFY(w.tabIntoNet());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        heard.clear();
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
    }
    QVERIFY(w.netArea()->hasFocus());
    QVERIFY(cursorAnnounced(0));
    QTest::qWait(50); // nothing comes after it
    const QList<Heard> focus = heardSince(0, QAccessible::Focus);
    QVERIFY(!focus.isEmpty());
    QCOMPARE(focus.last().role, QAccessible::Cell);
    QCOMPARE(focus.last().name, way == "a message box closed" ? "transition, cannot fire, column 2, row 1" : expected);
}

void AccessibleTest::movingAnnouncesOnlyTheNewCell_data()
{
    QTest::addColumn<CellPos>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("onto a node") << CellPos{2, 1} << int(Qt::Key_Left) << "place, 3 tokens, column 1, row 1";
    QTest::newRow("onto a horizontal cell")
        << CellPos{1, 1} << int(Qt::Key_Right) << "no arrow, columns 1 and 2, row 1";
    QTest::newRow("onto a vertical cell") << CellPos{1, 1} << int(Qt::Key_Down) << "arrow down, column 1, rows 1 to 2";
    QTest::newRow("onto a diagonal cell")
        << CellPos{2, 1} << int(Qt::Key_Down) << "no arrow, columns 1 and 2, rows 1 and 2";
    QTest::newRow("onto node row 7") << CellPos{23, 12} << int(Qt::Key_Down) << "empty node, column 12, row 7";
    QTest::newRow("onto cell column 24") << CellPos{23, 13} << int(Qt::Key_Right)
                                         << "no arrow, columns 12 and 13, row 7";
    QTest::newRow("up a row") << CellPos{1, 2} << int(Qt::Key_Up) << "place, 3 tokens, column 1, row 1";
}

// Each move of the cursor gives the focus to the cell it lands on, once, and
// to nothing else.
void AccessibleTest::movingAnnouncesOnlyTheNewCell()
{
    QFETCH(CellPos, from);
    QFETCH(int, key);
    QFETCH(QString, name);
    WindowFixture w;
    w.draw({"3", "v"});
    QVERIFY(w.tabIntoNet());
    moveTo(w, from);
    QVERIFY(w.netArea()->cursorPosition() == from);
    QVERIFY(cursorAnnounced(0));
    const qsizetype mark = heard.size();
    QTest::keyClick(w.window(), Qt::Key(key));
    QVERIFY(cursorAnnounced(mark));
    QTest::qWait(50);
    QCOMPARE(heardSince(mark, QAccessible::Focus).size(), 1);
    QCOMPARE(focusedSince(mark), QStringList{name});
    QCOMPARE(net(w)->focusChild()->text(QAccessible::Name), name);
}

void AccessibleTest::changeUnderTheCursorIsAnnouncedAsANewCell_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<int>("mode");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<QStringList>("names"); // after each Space
    const int types = int(Mode::ItemTypes);
    QTest::newRow("a node's kind") << TextNet{} << types << CellPos{1, 1}
                                   << QStringList{"place, no tokens, column 1, row 1", "transition, column 1, row 1"};
    QTest::newRow("a place's count") << TextNet{"o"} << int(Mode::PlaceValues) << CellPos{1, 1}
                                     << QStringList{
                                            "place, 1 token, column 1, row 1", "place, 2 tokens, column 1, row 1"};
    QTest::newRow("a firing") << TextNet{"1>T"} << int(Mode::Run) << CellPos{3, 1}
                              << QStringList{"transition, cannot fire, column 2, row 1"};
    QTest::newRow("a horizontal arrow") << TextNet{} << types << CellPos{2, 1}
                                        << QStringList{"arrow left, columns 2 to 1, row 1",
                                               "arrow right, columns 1 to 2, row 1"};
    QTest::newRow("a vertical arrow, running")
        << TextNet{} << int(Mode::Run) << CellPos{1, 2}
        << QStringList{"arrow down, column 1, rows 1 to 2", "arrow up, column 1, rows 2 to 1"};
    QTest::newRow("a diagonal arrow") << TextNet{} << types << CellPos{2, 2}
                                      << QStringList{"arrow down-right, columns 1 to 2, rows 1 to 2",
                                             "arrow down-left, columns 2 to 1, rows 1 to 2"};
    QTest::newRow("node row 7") << TextNet{} << types << CellPos{23, 13}
                                << QStringList{"place, no tokens, column 12, row 7"};
    QTest::newRow("cell column 24") << TextNet{} << types << CellPos{24, 13}
                                    << QStringList{"arrow left, columns 13 to 12, row 7"};
}

// When what lies under the cursor changes, in any mode, it is announced as a
// new cell with the new name: screen readers read a cell anew only as it
// takes the focus. The old cell is gone.
void AccessibleTest::changeUnderTheCursorIsAnnouncedAsANewCell()
{
    QFETCH(TextNet, net);
    QFETCH(int, mode);
    QFETCH(CellPos, at);
    QFETCH(QStringList, names);
    WindowFixture w;
    w.draw(net);
    w.enter(Mode(mode));
    QVERIFY(w.tabIntoNet());
    moveTo(w, at);
    QVERIFY(cursorAnnounced(0));
    QAccessible::Id id = heardSince(0, QAccessible::Focus).last().id;
    for (const QString &name : names) {
        const qsizetype mark = heard.size();
        act(w, Qt::Key_Space);
        QVERIFY(cursorAnnounced(mark));
        QCOMPARE(focusedSince(mark), QStringList{name});
        const QAccessible::Id now = heardSince(mark, QAccessible::Focus).last().id;
        QVERIFY(now != id);
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
        id = now;
    }
}

void AccessibleTest::changeElsewhereTellsClientsToReadTheCellAgain_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<int>("mode");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<QString>("name");
    QTest::newRow("a node's kind") << TextNet{} << int(Mode::ItemTypes) << CellPos{3, 3}
                                   << "place, no tokens, column 2, row 2";
    QTest::newRow("a place's count") << TextNet{"", "", "  o"} << int(Mode::PlaceValues) << CellPos{3, 3}
                                     << "place, 1 token, column 2, row 2";
    QTest::newRow("a horizontal arrow") << TextNet{} << int(Mode::ItemTypes) << CellPos{4, 3}
                                        << "arrow left, columns 3 to 2, row 2";
    QTest::newRow("a vertical arrow") << TextNet{} << int(Mode::Run) << CellPos{3, 4}
                                      << "arrow down, column 2, rows 2 to 3";
    QTest::newRow("a diagonal arrow") << TextNet{} << int(Mode::ItemTypes) << CellPos{4, 4}
                                      << "arrow down-right, columns 2 to 3, rows 2 to 3";
    QTest::newRow("node row 7") << TextNet{} << int(Mode::ItemTypes) << CellPos{23, 13}
                                << "place, no tokens, column 12, row 7";
    QTest::newRow("cell column 24") << TextNet{} << int(Mode::ItemTypes) << CellPos{24, 13}
                                    << "arrow left, columns 13 to 12, row 7";
}

// A change to a cell a client has seen, away from the cursor, sends its name
// change (and a place's count its value change), so that no client keeps the
// old name.
void AccessibleTest::changeElsewhereTellsClientsToReadTheCellAgain()
{
    QFETCH(TextNet, net);
    QFETCH(int, mode);
    QFETCH(CellPos, at);
    QFETCH(QString, name);
    WindowFixture w;
    w.draw(net);
    w.enter(Mode(mode));
    QAccessibleInterface *seen = cellAt(w, at);
    QVERIFY(seen);
    const QAccessible::Id id = QAccessible::uniqueId(seen);
    const qsizetype mark = heard.size();
    w.click(isArcCell(at) ? w.atCell(at.c, at.r) : w.atNode((at.c + 1) / 2, (at.r + 1) / 2));
    const QList<Heard> changes = heardSince(mark, QAccessible::NameChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().id, id);
    QCOMPARE(changes.first().name, name);
    if (Mode(mode) == Mode::PlaceValues) {
        const QList<Heard> values = heardSince(mark, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.first().value, QString("1"));
    }
}

void AccessibleTest::enterOnATransitionSpeaksItsRunModeName_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<QString>("name");
    QTest::newRow("one that can fire") << TextNet{"1>T"} << "transition, can fire, column 2, row 1";
    QTest::newRow("one that cannot fire") << TextNet{"o>T"} << "transition, cannot fire, column 2, row 1";
}

// With the cursor on a transition, Enter clicks "Run Petri net": the
// transition is spoken with the name it has in run mode, once, as a new cell
// (screen readers read a cell anew only as it takes the focus), whether or
// not its outline changed. The old cell is gone.
void AccessibleTest::enterOnATransitionSpeaksItsRunModeName()
{
    QFETCH(TextNet, net);
    QFETCH(QString, name);
    WindowFixture w;
    w.draw(net);
    QVERIFY(w.tabIntoNet());
    moveTo(w, {3, 1});
    QVERIFY(cursorAnnounced(0));
    const Heard editing = heardSince(0, QAccessible::Focus).last();
    QCOMPARE(editing.name, QString("transition, column 2, row 1"));
    const qsizetype mark = heard.size();
    act(w, Qt::Key_Return);
    QVERIFY(!w.control("runPanel")->isHidden());
    QVERIFY(cursorAnnounced(mark));
    QTest::qWait(50); // nothing more comes
    QCOMPARE(focusedSince(mark), QStringList{name});
    QVERIFY(heardSince(mark, QAccessible::Focus).last().id != editing.id);
    QCOMPARE(QAccessible::accessibleInterface(editing.id), nullptr);
    QCOMPARE(this->net(w)->focusChild()->text(QAccessible::Name), name);
}

void AccessibleTest::modeChangesAreSaid_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("Run Petri net clicked") << "run" << QStringList{"Run mode, 2 transitions can fire"};
    QTest::newRow("Enter") << "enter" << QStringList{"Run mode, 2 transitions can fire"};
    QTest::newRow("Edit place values clicked") << "values" << QStringList{"Editing place values"};
    QTest::newRow("Up on the radio buttons") << "up" << QStringList{"Editing item types"};
    QTest::newRow("Back to editing clicked") << "back" << QStringList{"Editing place values"};
}

// A new mode is said as it comes, entering run mode with how many
// transitions can fire. The net's name and description say the mode too.
void AccessibleTest::modeChangesAreSaid()
{
    QFETCH(QString, how);
    QFETCH(QStringList, said);
    WindowFixture w;
    w.draw({"1>T T"});
    if (how == "up" || how == "back")
        w.enter(Mode::PlaceValues);
    if (how == "back")
        w.click(w.at(w.control("RunButton")));
    QTest::qWait(0);
    const qsizetype mark = heard.size();
    if (how == "run")
        w.click(w.at(w.control("RunButton")));
    else if (how == "enter")
        QTest::keyClick(w.window(), Qt::Key_Return);
    else if (how == "values")
        w.enter(Mode::PlaceValues);
    else if (how == "back")
        w.click(w.at(w.control("backToEditbutton")));
    else {
        w.control("RadioChangeValue")->setFocus();
        QTest::keyClick(w.window(), Qt::Key_Up);
    }
    QCOMPARE(saidSince(mark), said);
    const QString mode = said.first().section(QLatin1Char(','), 0, 0);
    QCOMPARE(net(w)->text(QAccessible::Description), mode);
}

void AccessibleTest::firingIsSaid_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"Space", "the Press action", "a click", "an automatic step"})
        QTest::newRow(how) << QString(how);
}

// After a firing, however it came, one sentence says the transition, the
// places that changed and what can fire now.
void AccessibleTest::firingIsSaid()
{
    QFETCH(QString, how);
    WindowFixture w;
    w.draw({"2>T>o"});
    w.enter(Mode::Run);
    QVERIFY(w.node(2, 1)->isMarked());
    const qsizetype mark = heard.size();
    if (how == "Space") {
        QVERIFY(w.tabIntoNet());
        moveTo(w, {3, 1});
        act(w, Qt::Key_Space);
    } else if (how == "the Press action") {
        QAccessibleInterface *cell = cellAt(w, {3, 1});
        QVERIFY(cell && cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else if (how == "a click") {
        w.clickNode(2, 1);
    } else {
        w.form.chance.draw = [](std::uint32_t, int) { return 0; };
        QMetaObject::invokeMethod(&w.form.Timer1, "timeout");
    }
    QVERIFY(QTest::qWaitFor([&] { return !saidSince(mark).isEmpty(); }, 5000));
    QCOMPARE(saidSince(mark),
        QStringList{"Fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: 1 token. "
                    "1 transition can fire."});
}

// In run mode, an arrow turned so that a transition elsewhere can fire, or
// no longer can, is said; one that changes nothing says nothing.
void AccessibleTest::arrowThatChangesWhatCanFireIsSaid()
{
    WindowFixture w;
    w.draw({"o T", "", "o>T"});
    w.enter(Mode::Run);
    qsizetype mark = heard.size();
    w.clickCell(2, 1); // an arrow left, out of the transition: it can still fire
    QCOMPARE(saidSince(mark), QStringList{});
    w.clickCell(2, 1); // an arrow right, from the empty place
    QCOMPARE(saidSince(mark), QStringList{"Column 2 row 1 cannot fire now."});
    mark = heard.size();
    w.clickCell(2, 3); // back to no arrow
    w.clickCell(2, 3);
    QCOMPARE(saidSince(mark), QStringList{"Column 2 row 2 can fire now."});
}

void AccessibleTest::autoRunIsSaidAsItStartsAndStops_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("Start auto pressed") << "nothing" << QStringList{"Auto run started"} << QStringList{};
    QTest::newRow("Stop auto pressed") << "Stop auto" << QStringList{"Auto run started", "Auto run stopped"}
                                       << QStringList{};
    // The box says it; anything said beside it would be cut off.
    QTest::newRow("the net dies") << "a step"
                                  << QStringList{"Auto run started",
                                         "Fired column 2 row 1. Column 1 row 1: no tokens. No transition can fire."}
                                  << QStringList{"Petri Net has died."};
    // The new mode says it.
    QTest::newRow("Back to editing") << "Back to editing" << QStringList{"Auto run started", "Editing item types"}
                                     << QStringList{};
}

// Pressing Start auto or Stop auto says what happened, not the button's new
// caption: "Stop auto" heard right after pressing Start auto sounds like the
// opposite. An auto run that ends otherwise is said once, by what ends it.
void AccessibleTest::autoRunIsSaidAsItStartsAndStops()
{
    QFETCH(QString, then);
    QFETCH(QStringList, said);
    QFETCH(QStringList, boxes);
    WindowFixture w;
    w.form.chance.draw = [](std::uint32_t, int) { return 0; };
    w.draw({"1>T"});
    w.enter(Mode::Run);
    const qsizetype mark = heard.size();
    w.click(w.at(w.control("Button1")));
    QVERIFY(w.form.Timer1.isActive());
    if (then == "Stop auto") {
        w.click(w.at(w.control("Button1")));
    } else if (then == "a step") {
        QMetaObject::invokeMethod(&w.form.Timer1, "timeout"); // fires
        QMetaObject::invokeMethod(&w.form.Timer1, "timeout"); // finds the net dead
    } else if (then == "Back to editing") {
        w.click(w.at(w.control("backToEditbutton")));
    }
    QCOMPARE(saidSince(mark), said);
    QCOMPARE(w.messages, boxes);
    QCOMPARE(w.form.Timer1.isActive(), then == "nothing");
}

// A Press that opens "Transition cannot fire!" returns to its caller before
// the box opens: a client on the accessibility bus would otherwise wait for it.
void AccessibleTest::pressThatOpensABoxReturnsFirst()
{
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T"});
    w.enter(Mode::Run);
    QAccessibleInterface *cell = cellAt(w, {3, 1});
    QVERIFY(cell && cell->actionInterface());
    BoxAnswerer answerer;
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(answerer.texts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{"Transition cannot fire!"}, 5000);
    QCOMPARE(answerer.timedOut, 0);
}

void AccessibleTest::messageBoxesReachScreenReadersAsAlerts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cannot fire") << "Transition cannot fire!";
    QTest::newRow("died") << "Petri Net has died.";
}

// The real boxes announce themselves as alerts that carry their text.
void AccessibleTest::messageBoxesReachScreenReadersAsAlerts()
{
    QFETCH(QString, text);
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T"});
    w.enter(Mode::Run);
    const qsizetype mark = heard.size();
    BoxAnswerer answerer;
    if (text == "Petri Net has died.") {
        w.draw({"o>T"});
        w.form.colorTransitions(true);
        QMetaObject::invokeMethod(&w.form.Timer1, "timeout");
    } else {
        w.clickNode(2, 1);
    }
    QCOMPARE(answerer.texts, QStringList{text});
    const QList<Heard> alerts = heardSince(mark, QAccessible::Alert);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().role, QAccessible::AlertMessage);
    const Heard &alert = alerts.first();
    QVERIFY2((alert.name + alert.value + alert.description).contains(text),
        qPrintable(QStringLiteral("name \"%1\", value \"%2\", description \"%3\"")
                       .arg(alert.name, alert.value, alert.description)));
}

void AccessibleTest::nothingActsFromTheBusWhileABoxIsOpen_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("editing") << int(Mode::ItemTypes);
    QTest::newRow("run mode") << int(Mode::Run);
}

// With a message box open, a client presses and toggles everything the bus
// offers: the net's cells, the buttons, the check box, the radio buttons.
// Nothing happens, for the mouse cannot reach the window either; when the box
// closes, the net, the mode and the controls are as they were.
void AccessibleTest::nothingActsFromTheBusWhileABoxIsOpen()
{
    QFETCH(int, mode);
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T T", "v"});
    w.enter(Mode(mode));
    const TNet before = w.form.net();
    const QStringList controls{
        "RadioButtonType", "RadioChangeValue", "ShowGridBox", "RunButton", "backToEditbutton", "Button1", "BitBtn1"};
    QMap<QString, bool> checked;
    for (const QString &name : controls)
        if (auto *button = w.form.findChild<QAbstractButton *>(name))
            checked[name] = button->isChecked();
    const bool running = !w.control("runPanel")->isHidden();

    bool acted = false;
    const auto actOnEverything = [&] {
        for (CellPos p : {CellPos{3, 1}, CellPos{5, 1}, CellPos{2, 1}, CellPos{1, 2}, CellPos{1, 1}}) {
            QAccessibleInterface *cell = cellAt(w, p);
            QVERIFY(cell && cell->actionInterface());
            for (const QString &action : cell->actionInterface()->actionNames())
                cell->actionInterface()->doAction(action);
            for (const char *action : {"Press", "Increase", "Decrease"})
                QAccessibleBridgeUtils::performEffectiveAction(cell, QLatin1String(action));
        }
        for (const QString &name : controls) {
            QAccessibleInterface *control = of(w.control(name.toLatin1()));
            QVERIFY(control && control->actionInterface());
            for (const QString &action : control->actionInterface()->actionNames())
                if (action != QAccessibleActionInterface::setFocusAction())
                    control->actionInterface()->doAction(action);
        }
        acted = true;
    };
    // The actions go in as the box shows; it is answered once every delayed
    // click (a button's Press clicks a moment later, as it comes up) is done.
    BoxAnswerer answerer([&] {
        if (!acted)
            actOnEverything();
        return !w.buttonDown();
    });
    QTimer::singleShot(0, &w.form, [&] { w.form.dialogs().showMessage("A box"); });
    QVERIFY(QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 8000));
    QCOMPARE(answerer.texts, QStringList{"A box"});
    QCOMPARE(answerer.timedOut, 0);
    // Anything queued or pressed has acted now.
    QVERIFY(w.buttonsUp() && WindowFixture::queuedCallsRan());

    const QStringList differ = differences(before, w.form.net());
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join("; ")));
    QVERIFY(w.form.isVisible());
    QCOMPARE(!w.control("runPanel")->isHidden(), running);
    QVERIFY(!w.form.Timer1.isActive());
    for (auto it = checked.begin(); it != checked.end(); ++it)
        QVERIFY2(w.form.findChild<QAbstractButton *>(it.key())->isChecked() == it.value(), qPrintable(it.key()));
    QCOMPARE(w.netArea()->gridShown(), true);
}

void AccessibleTest::busGuardRefusesCallsWithoutTheArgumentsTheyTake_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<bool>("refused");
    const QString accessible = "org.a11y.atspi.Accessible", properties = "org.freedesktop.DBus.Properties";
    QTest::newRow("a child by its index") << accessible << "GetChildAtIndex"
                                          << "i" << false;
    QTest::newRow("a child without an index") << accessible << "GetChildAtIndex"
                                              << "" << true;
    QTest::newRow("a child by a name") << accessible << "GetChildAtIndex"
                                       << "s" << true;
    QTest::newRow("a method without arguments") << accessible << "GetRole"
                                                << "" << false;
    QTest::newRow("a point") << "org.a11y.atspi.Component"
                             << "Contains"
                             << "iiu" << false;
    QTest::newRow("half a point") << "org.a11y.atspi.Component"
                                  << "Contains"
                                  << "i" << true;
    QTest::newRow("an action by its index") << "org.a11y.atspi.Action"
                                            << "DoAction"
                                            << "i" << false;
    QTest::newRow("an action without one") << "org.a11y.atspi.Action"
                                           << "DoAction"
                                           << "" << true;
    QTest::newRow("a cell of a table") << "org.a11y.atspi.Table"
                                       << "GetRowExtentAt"
                                       << "ii" << false;
    QTest::newRow("a property") << properties << "Get"
                                << "ss" << false;
    QTest::newRow("a property without its name") << properties << "Get"
                                                 << "s" << true;
    QTest::newRow("a property set without a value") << properties << "Set"
                                                    << "ss" << true;
    QTest::newRow("all properties, which Qt does not offer") << properties << "GetAll"
                                                             << "s" << true;
    QTest::newRow("a method nobody knows") << "org.example.Nothing"
                                           << "Anything"
                                           << "" << false;
}

// Any program on the accessibility bus may call any method with any
// arguments: a call that does not bring the arguments its method takes is
// answered with an error before Qt reads them, and any other call goes on.
void AccessibleTest::busGuardRefusesCallsWithoutTheArgumentsTheyTake()
{
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QString, signature);
    QFETCH(bool, refused);
    QCOMPARE(!wrongArguments(interface, member, signature).isEmpty(), refused);
}

void AccessibleTest::busGuardLetsEveryCallWithTheRightArgumentsThrough_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("signature");
    // Every method of the AT-SPI interfaces Qt serves, with the argument types
    // their D-Bus descriptions give (at-spi2-core's xml folder), and the
    // standard Properties interface: the calls a correct client makes.
    const struct {
        const char *interface;
        const char *methods;
    } interfaces[] = {
        {"org.a11y.atspi.Accessible",
            "GetChildAtIndex(i) GetChildren() GetIndexInParent() GetRelationSet() GetRole() GetRoleName() "
            "GetLocalizedRoleName() GetState() GetAttributes() GetApplication() GetInterfaces()"},
        {"org.a11y.atspi.Application", "GetLocale(u)"},
        {"org.a11y.atspi.Component",
            "Contains(iiu) GetAccessibleAtPoint(iiu) GetExtents(u) GetPosition(u) GetSize() GetLayer() GetMDIZOrder() "
            "GrabFocus() GetAlpha() SetExtents(iiiiu) SetPosition(iiu) SetSize(ii) ScrollTo(u) ScrollToPoint(uii)"},
        {"org.a11y.atspi.Action",
            "GetDescription(i) GetName(i) GetLocalizedName(i) GetKeyBinding(i) GetActions() DoAction(i)"},
        {"org.a11y.atspi.Text",
            "GetText(ii) SetCaretOffset(i) GetTextBeforeOffset(iu) GetTextAtOffset(iu) GetTextAfterOffset(iu) "
            "GetStringAtOffset(iu) GetCharacterAtOffset(i) GetAttributeValue(is) GetAttributes(i) "
            "GetDefaultAttributes() GetCharacterExtents(iu) GetOffsetAtPoint(iiu) GetNSelections() GetSelection(i) "
            "AddSelection(ii) RemoveSelection(i) SetSelection(iii) GetRangeExtents(iiu) GetBoundedRanges(iiiiuuu) "
            "GetAttributeRun(ib) GetDefaultAttributeSet() ScrollSubstringTo(iiu) ScrollSubstringToPoint(iiuii)"},
        {"org.a11y.atspi.EditableText",
            "SetTextContents(s) InsertText(isi) CopyText(ii) CutText(ii) DeleteText(ii) PasteText(i)"},
        {"org.a11y.atspi.Table",
            "GetAccessibleAt(ii) GetIndexAt(ii) GetRowAtIndex(i) GetColumnAtIndex(i) GetRowDescription(i) "
            "GetColumnDescription(i) GetRowExtentAt(ii) GetColumnExtentAt(ii) GetRowHeader(i) GetColumnHeader(i) "
            "GetSelectedRows() GetSelectedColumns() IsRowSelected(i) IsColumnSelected(i) IsSelected(ii) "
            "AddRowSelection(i) AddColumnSelection(i) RemoveRowSelection(i) RemoveColumnSelection(i) "
            "GetRowColumnExtentsAtIndex(i)"},
        {"org.freedesktop.DBus.Properties", "Get(ss) Set(ssv)"},
    };
    for (const auto &i : interfaces)
        for (const QString &method : QString::fromLatin1(i.methods).split(QLatin1Char(' '))) {
            const QString member = method.section(QLatin1Char('('), 0, 0);
            const QString signature = method.section(QLatin1Char('('), 1).chopped(1);
            QTest::addRow("%s.%s(%s)", i.interface, qPrintable(member), qPrintable(signature))
                << QString::fromLatin1(i.interface) << member << signature;
        }
}

// A call that brings the arguments its method takes is always handed on to
// Qt, which answers it.
void AccessibleTest::busGuardLetsEveryCallWithTheRightArgumentsThrough()
{
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QString, signature);
    QCOMPARE(wrongArguments(interface, member, signature), QString());
}

PETRINET_TEST_MAIN(AccessibleTest, 1)
#include "tst_accessible.moc"
