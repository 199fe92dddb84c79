// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net as a screen reader finds it: a table of 13 rows and 24 columns,
// one cell per position a click can reach, named with what a sighted user
// sees there, acting as its keys do, and announced as the cursor moves and
// the net changes.
#include "boxanswerer.h"
#include "everyposition.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QMessageBox>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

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

void listen(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    heard << Heard{event->type(), QAccessible::uniqueId(iface), iface->role(), iface->text(QAccessible::Name),
        iface->text(QAccessible::Value), iface->text(QAccessible::Description)};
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

using Mode = WindowFixture::Mode;

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { heard.clear(); }

    void netIsATableOfWhatAClickReaches();
    void everyCellAgreesWithItsPlace();
    void cellSaysWhatASightedUserSees_data();
    void cellSaysWhatASightedUserSees();
    void actionsDoWhatTheirKeysDo_data();
    void actionsDoWhatTheirKeysDo();
    void setFocusMovesTheCursorThere();
    void cursorCellIsAnnouncedAfterTheWholeNet();
    void movingTheCursorAnnouncesTheNewCell();
    void changeUnderTheCursorIsAnnouncedAsANewCell();
    void changeElsewhereSendsNameAndValueChanges();
    void pressThatOpensABoxReturnsFirst();
    void messageBoxReachesScreenReadersAsAnAlert();

private:
    static QAccessibleInterface *table(WindowFixture &w) { return QAccessible::queryAccessibleInterface(w.netArea()); }
    // The cell of a position, through the table as a client finds it.
    static QAccessibleInterface *cellAt(WindowFixture &w, CellPos p)
    {
        QAccessibleInterface *t = table(w);
        return t && t->tableInterface() ? t->tableInterface()->cellAt(p.r - 1, p.c - 1) : nullptr;
    }
};

// Offscreen there is no screen reader: the test plays one, listening to every
// update and telling Qt that someone listens.
void AccessibleTest::initTestCase()
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    QVERIFY(platform && platform->accessibility());
    platform->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(listen);
}

void AccessibleTest::cleanupTestCase()
{
    QAccessible::installUpdateHandler(nullptr);
}

// The net area is a table named "Petri net" of 13 rows and 24 columns: the
// cell rows and columns a click reaches, node row 7 and cell column 24 in part.
void AccessibleTest::netIsATableOfWhatAClickReaches()
{
    WindowFixture w;
    QAccessibleInterface *t = table(w);
    QVERIFY(t);
    QCOMPARE(t->role(), QAccessible::Table);
    QCOMPARE(t->text(QAccessible::Name), QString("Petri net"));
    QVERIFY(t->tableInterface());
    QCOMPARE(t->tableInterface()->rowCount(), 13);
    QCOMPARE(t->tableInterface()->columnCount(), 24);
    QCOMPARE(t->childCount(), 13 * 24);
    QCOMPARE(t->child(13 * 24), nullptr);
    QCOMPARE(t->tableInterface()->cellAt(13, 0), nullptr);
    QCOMPARE(t->tableInterface()->cellAt(0, 24), nullptr);
}

// Child k is the cell of row k / 24, column k % 24, found again by its index,
// by its row and column, and by a point at its centre; it covers its position
// of the net area on the screen, as far as the net area shows it.
void AccessibleTest::everyCellAgreesWithItsPlace()
{
    WindowFixture w;
    QAccessibleInterface *t = table(w);
    QVERIFY(t && t->tableInterface());
    const QPoint area = w.netArea()->mapToGlobal(QPoint(0, 0));
    for (int k = 0; k < 13 * 24; ++k) {
        const int row = k / 24, column = k % 24;
        QAccessibleInterface *cell = t->child(k);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->parent(), t);
        QVERIFY(cell->tableCellInterface());
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
        QCOMPARE(cell->tableCellInterface()->table(), t);
        QCOMPARE(t->tableInterface()->cellAt(row, column), cell);
        QCOMPARE(t->indexOfChild(cell), k);
        // Cell position (c, r) lies at ((c-1)*20+5, (r-1)*20+5), 20 x 20, in the
        // 484 x 263 net area: the last column shows 19 pixels, the last row 18.
        const QRect expected(
            area + QPoint(column * 20 + 5, row * 20 + 5), QSize(column == 23 ? 19 : 20, row == 12 ? 18 : 20));
        QCOMPARE(cell->rect(), expected);
        QCOMPARE(t->childAt(expected.center().x(), expected.center().y()), cell);
    }
    QCOMPARE(t->childAt(area.x() + 2, area.y() + 50), nullptr); // the margin
}

void AccessibleTest::cellSaysWhatASightedUserSees_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<int>("mode");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const int edit = int(Mode::ItemTypes), run = int(Mode::Run);

    // Node (I, J) is at cell position (2I - 1, 2J - 1).
    QTest::newRow("empty node") << TextNet{} << edit << CellPos{5, 3} << "empty node, column 3, row 2"
                                << "";
    QTest::newRow("place, no tokens") << TextNet{"", "", "    o"} << edit << CellPos{5, 3}
                                      << "place, no tokens, column 3, row 2"
                                      << "0";
    QTest::newRow("place, 1 token") << TextNet{"", "", "    1"} << edit << CellPos{5, 3}
                                    << "place, 1 token, column 3, row 2"
                                    << "1";
    QTest::newRow("place, 4 tokens") << TextNet{"", "", "    4"} << edit << CellPos{5, 3}
                                     << "place, 4 tokens, column 3, row 2"
                                     << "4";
    QTest::newRow("transition") << TextNet{"", "", "        T"} << edit << CellPos{9, 3}
                                << "transition, column 5, row 2"
                                << "";
    QTest::newRow("transition, outlined blue")
        << TextNet{"", "", "        T"} << run << CellPos{9, 3} << "transition, can fire, column 5, row 2"
        << "";
    QTest::newRow("transition, outlined black")
        << TextNet{"", "", "      o>T"} << run << CellPos{9, 3} << "transition, column 5, row 2"
        << "";
    QTest::newRow("node row 7") << TextNet{} << edit << CellPos{23, 13} << "empty node, column 12, row 7"
                                << "";

    QTest::newRow("horizontal, none") << TextNet{} << edit << CellPos{6, 3}
                                      << "no arrow, between column 3 row 2 and column 4 row 2"
                                      << "";
    QTest::newRow("horizontal, right") << TextNet{"", "", "     >"} << edit << CellPos{6, 3}
                                       << "arrow right, from column 3 row 2 to column 4 row 2"
                                       << "";
    QTest::newRow("horizontal, left") << TextNet{"", "", "     <"} << edit << CellPos{6, 3}
                                      << "arrow left, from column 4 row 2 to column 3 row 2"
                                      << "";
    QTest::newRow("vertical, none") << TextNet{} << edit << CellPos{5, 4}
                                    << "no arrow, between column 3 row 2 and column 3 row 3"
                                    << "";
    QTest::newRow("vertical, down") << TextNet{"", "", "", "    v"} << edit << CellPos{5, 4}
                                    << "arrow down, from column 3 row 2 to column 3 row 3"
                                    << "";
    QTest::newRow("vertical, up") << TextNet{"", "", "", "    ^"} << edit << CellPos{5, 4}
                                  << "arrow up, from column 3 row 3 to column 3 row 2"
                                  << "";
    QTest::newRow("diagonal, none")
        << TextNet{} << edit << CellPos{6, 4}
        << "no arrow, between column 3 row 2 and column 4 row 3, or between column 4 row 2 and column 3 row 3"
        << "";
    QTest::newRow("diagonal, down-right") << TextNet{"", "", "", "     c"} << edit << CellPos{6, 4}
                                          << "arrow down-right, from column 3 row 2 to column 4 row 3"
                                          << "";
    QTest::newRow("diagonal, down-left") << TextNet{"", "", "", "     z"} << edit << CellPos{6, 4}
                                         << "arrow down-left, from column 4 row 2 to column 3 row 3"
                                         << "";
    QTest::newRow("diagonal, up-left") << TextNet{"", "", "", "     q"} << edit << CellPos{6, 4}
                                       << "arrow up-left, from column 4 row 3 to column 3 row 2"
                                       << "";
    QTest::newRow("diagonal, up-right") << TextNet{"", "", "", "     e"} << edit << CellPos{6, 4}
                                        << "arrow up-right, from column 3 row 3 to column 4 row 2"
                                        << "";
    QTest::newRow("last column, half a step past node column 12")
        << TextNet{} << edit << CellPos{24, 13} << "no arrow, between column 12 row 7 and column 13 row 7"
        << "";
}

// A cell's name is what a sighted user sees there, with the node's column and
// row counted from 1; a place's count is also its value.
void AccessibleTest::cellSaysWhatASightedUserSees()
{
    QFETCH(TextNet, net);
    QFETCH(int, mode);
    QFETCH(CellPos, at);
    QFETCH(QString, name);
    QFETCH(QString, value);
    WindowFixture w;
    w.draw(net);
    w.enter(Mode(mode));
    QAccessibleInterface *cell = cellAt(w, at);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Value), value);
    if (value.isEmpty()) {
        QCOMPARE(cell->valueInterface(), nullptr);
    } else {
        QVERIFY(cell->valueInterface());
        QCOMPARE(cell->valueInterface()->currentValue().toInt(), value.toInt());
    }
}

void AccessibleTest::actionsDoWhatTheirKeysDo_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    for (const Position &p : Positions)
        for (Mode mode : {Mode::ItemTypes, Mode::PlaceValues, Mode::Run}) {
            const char *modeName = WindowFixture::modeName(mode);
            QTest::addRow("%s, %s, Press", p.name, modeName)
                << p.net << p.at << int(mode) << QAccessibleActionInterface::pressAction() << int(Qt::Key_Space);
            if (!isArcCell(p.at))
                QTest::addRow("%s, %s, Decrease", p.name, modeName)
                    << p.net << p.at << int(mode) << QAccessibleActionInterface::decreaseAction() << int(Qt::Key_Minus);
        }
}

// Press does what Space does there, Decrease what Minus does, on every kind
// of position and in every mode; arc cells, where Minus does nothing, offer
// no Decrease.
void AccessibleTest::actionsDoWhatTheirKeysDo()
{
    QFETCH(TextNet, net);
    QFETCH(CellPos, at);
    QFETCH(int, mode);
    QFETCH(QString, action);
    QFETCH(int, key);

    WindowFixture keys, reader;
    for (WindowFixture *w : {&keys, &reader}) {
        w->draw(net);
        w->enter(Mode(mode));
    }
    keys.form.activateWindow();
    QVERIFY(keys.tabIntoNet());
    keys.netArea()->moveCursorTo(at);
    QTest::keyClick(keys.window(), Qt::Key(key));

    QAccessibleInterface *cell = cellAt(reader, at);
    QVERIFY(cell && cell->actionInterface());
    QVERIFY(cell->actionInterface()->actionNames().contains(action));
    QCOMPARE(
        cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::decreaseAction()), !isArcCell(at));
    cell->actionInterface()->doAction(action);
    QCoreApplication::processEvents(); // actions act from the event loop
    QTRY_VERIFY2_WITH_TIMEOUT(differences(keys.form.net, reader.form.net).isEmpty() && reader.messages == keys.messages,
        qPrintable(QStringLiteral("%1; messages \"%2\", by key \"%3\"")
                       .arg(differences(keys.form.net, reader.form.net).join("; "), reader.messages.join("/"),
                           keys.messages.join("/"))),
        5000);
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
    QCOMPARE(table(w)->focusChild(), cell);
}

// Tab into the net: after Qt's focus event for the whole net, the cell under
// the cursor gets one, so that a screen reader ends on the cell.
void AccessibleTest::cursorCellIsAnnouncedAfterTheWholeNet()
{
    WindowFixture w;
    const qsizetype mark = heard.size();
    QVERIFY(w.tabIntoNet());
    QTRY_VERIFY_WITH_TIMEOUT(!heardSince(mark, QAccessible::Focus).isEmpty()
            && heardSince(mark, QAccessible::Focus).last().role == QAccessible::Cell,
        5000);
    const QList<Heard> focus = heardSince(mark, QAccessible::Focus);
    QCOMPARE(focus.last().name, QString("empty node, column 1, row 1"));
    QVERIFY(focus.size() >= 2);
    QCOMPARE(focus[focus.size() - 2].role, QAccessible::Table);
}

// Each move of the cursor gives the focus to the cell it lands on.
void AccessibleTest::movingTheCursorAnnouncesTheNewCell()
{
    WindowFixture w;
    w.draw({"3"});
    QVERIFY(w.tabIntoNet());
    QTest::qWait(0);
    for (const auto &[key, name] : {std::pair{Qt::Key_Right, "no arrow, between column 1 row 1 and column 2 row 1"},
             std::pair{Qt::Key_Left, "place, 3 tokens, column 1, row 1"},
             std::pair{Qt::Key_Down, "no arrow, between column 1 row 1 and column 1 row 2"}}) {
        const qsizetype mark = heard.size();
        QTest::keyClick(w.window(), key);
        QTRY_VERIFY_WITH_TIMEOUT(!heardSince(mark, QAccessible::Focus).isEmpty(), 5000);
        const QList<Heard> focus = heardSince(mark, QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.last().name, QString(name));
        QCOMPARE(table(w)->focusChild()->text(QAccessible::Name), QString(name));
    }
}

// When the cell under the cursor changes, it is announced as a new cell with
// the new name: screen readers read table cells anew only as they take the focus.
void AccessibleTest::changeUnderTheCursorIsAnnouncedAsANewCell()
{
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    QTRY_VERIFY_WITH_TIMEOUT(!heardSince(0, QAccessible::Focus).isEmpty()
            && heardSince(0, QAccessible::Focus).last().role == QAccessible::Cell,
        5000);
    QAccessible::Id id = heardSince(0, QAccessible::Focus).last().id;
    for (const char *name : {"place, no tokens, column 1, row 1", "transition, column 1, row 1"}) {
        const qsizetype mark = heard.size();
        QTest::keyClick(w.window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!heardSince(mark, QAccessible::Focus).isEmpty(), 5000);
        const QList<Heard> focus = heardSince(mark, QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.last().name, QString(name));
        QVERIFY(focus.last().id != id);
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr); // the old cell is gone
        id = focus.last().id;
        QTest::qSleep(2); // the next Space is a new press, not this one held
    }
}

// A change elsewhere, to a cell a client has seen, sends its name change, and
// a place's count its value change.
void AccessibleTest::changeElsewhereSendsNameAndValueChanges()
{
    WindowFixture w;
    w.draw({"1>T>o"});
    QAccessibleInterface *input = cellAt(w, {1, 1}), *output = cellAt(w, {5, 1}), *transition = cellAt(w, {3, 1});
    QVERIFY(input && output && transition);
    const QAccessible::Id inputId = QAccessible::uniqueId(input), outputId = QAccessible::uniqueId(output),
                          transitionId = QAccessible::uniqueId(transition);
    w.enter(Mode::Run);
    const qsizetype mark = heard.size();
    w.clickNode(2, 1);
    QTRY_VERIFY_WITH_TIMEOUT(heardSince(mark, QAccessible::NameChanged).size() >= 3, 5000);
    QMap<QAccessible::Id, QString> names, values;
    for (const Heard &h : heardSince(mark, QAccessible::NameChanged))
        names[h.id] = h.name;
    for (const Heard &h : heardSince(mark, QAccessible::ValueChanged))
        values[h.id] = h.value;
    QCOMPARE(names.value(inputId), QString("place, no tokens, column 1, row 1"));
    QCOMPARE(names.value(outputId), QString("place, 1 token, column 3, row 1"));
    QCOMPARE(names.value(transitionId), QString("transition, column 2, row 1"));
    QCOMPARE(values.value(inputId), QString("0"));
    QCOMPARE(values.value(outputId), QString("1"));
}

// A Press that opens "Transition cannot fire!" returns to its caller before
// the box opens: a client on the accessibility bus would otherwise wait for it.
void AccessibleTest::pressThatOpensABoxReturnsFirst()
{
    WindowFixture w;
    w.form.showMessage = w.messageBoxes;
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

// The real box announces itself as an alert that carries its text.
void AccessibleTest::messageBoxReachesScreenReadersAsAnAlert()
{
    WindowFixture w;
    w.form.showMessage = w.messageBoxes;
    w.draw({"o>T"});
    w.enter(Mode::Run);
    const qsizetype mark = heard.size();
    BoxAnswerer answerer;
    w.clickNode(2, 1);
    QCOMPARE(answerer.texts, QStringList{"Transition cannot fire!"});
    const QList<Heard> alerts = heardSince(mark, QAccessible::Alert);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().role, QAccessible::AlertMessage);
    const Heard &alert = alerts.first();
    QVERIFY2((alert.name + alert.value + alert.description).contains("Transition cannot fire!"),
        qPrintable(QStringLiteral("name \"%1\", value \"%2\", description \"%3\"")
                       .arg(alert.name, alert.value, alert.description)));
}

PETRINET_TEST_MAIN(AccessibleTest, 1)
#include "tst_accessible.moc"
