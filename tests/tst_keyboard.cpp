// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net from the keyboard: Tab reaches it, a cursor moves over every
// position a click can reach, and each key there does exactly what the click
// it stands for does, in every mode. The cursor shows only while the net has
// the keyboard, and a click never gives it the keyboard.
#include "boxanswerer.h"
#include "everyposition.h"
#include "firstdifference.h"
#include "renderat.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>

Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(TextNet)

namespace {

using Mode = WindowFixture::Mode;

// A key on the net and the mouse button whose click it stands for.
struct NetKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button;
};

const NetKey NetKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, Qt::LeftButton},
    {"Plus", Qt::Key_Plus, Qt::ShiftModifier, Qt::LeftButton}, // Shift+= on most layouts
    {"keypad Plus", Qt::Key_Plus, Qt::KeypadModifier, Qt::LeftButton},
    {"Minus", Qt::Key_Minus, Qt::NoModifier, Qt::RightButton},
    {"keypad Minus", Qt::Key_Minus, Qt::KeypadModifier, Qt::RightButton},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, Qt::RightButton},
};

// The keys that move the cursor, each with where it goes from a position,
// worked out by hand: a click reaches cell columns 1 to 24 and rows 1 to 13,
// and a step that would leave them stops at the edge.
struct MoveKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int dc, dr; // one step this way,
    int column, row; // or straight to this column or row (0: the one it is in)
    CellPos destinationFrom(CellPos p) const
    {
        return {column ? column : std::clamp(p.c + dc, 1, 24), row ? row : std::clamp(p.r + dr, 1, 13)};
    }
};

const MoveKey MoveKeys[] = {
    {"Left", Qt::Key_Left, Qt::NoModifier, -1, 0, 0, 0},
    {"Right", Qt::Key_Right, Qt::NoModifier, 1, 0, 0, 0},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0, -1, 0, 0},
    {"Down", Qt::Key_Down, Qt::NoModifier, 0, 1, 0, 0},
    {"Home", Qt::Key_Home, Qt::NoModifier, 0, 0, 1, 0},
    {"End", Qt::Key_End, Qt::NoModifier, 0, 0, 24, 0},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0, 0, 1, 1},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 0, 0, 24, 13},
};

// A key held down, through the window: its press, the auto-repeats as X11
// sends them (a release and a press at one moment, marked as repeats or now
// and then not), and its release. Each hold starts well after the last.
void hold(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text, int repeats,
    bool markedAsRepeat)
{
    static ulong time = 1'000'000;
    time += 1000;
    const auto send = [&](QEvent::Type type, bool repeat) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, time, type, key, modifiers, text, repeat);
    };
    send(QEvent::KeyPress, false);
    time += 500; // the desktop's delay before the first repeat
    for (int k = 0; k < repeats; ++k, time += 33) {
        send(QEvent::KeyRelease, markedAsRepeat);
        send(QEvent::KeyPress, markedAsRepeat);
    }
    send(QEvent::KeyRelease, false);
}

// The WCAG contrast ratio of a colour against white.
double contrastOnWhite(QRgb colour)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance
        = 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
    return 1.05 / (luminance + 0.05);
}

// Lattice positions in device pixels on a screen of some ratio, worked out by
// hand: logical x lies at device pixel round(x * ratio), halves rounded up;
// cell position (c, r) spans logical (c - 1) * 20 + 5 to c * 20 + 5 each way,
// and at the ratios tried here a node fills its position's share. A line is
// round(ratio) device pixels wide.
struct Device {
    double ratio;
    int operator()(int logical) const { return int(std::floor(logical * ratio + 0.5)); }
    int line() const { return std::max(1, int(std::floor(ratio + 0.5))); }
    QRect share(CellPos p) const
    {
        const Device &device = *this;
        return QRect(QPoint(device((p.c - 1) * 20 + 5), device((p.r - 1) * 20 + 5)),
            QPoint(device(p.c * 20 + 5) - 1, device(p.r * 20 + 5) - 1));
    }
};

// The cursor's ring: two lines wide, a line's width of ground from every node
// (round a node outside its square, in an arc cell inside its share, whose
// sides or corners meet nodes), and never past the edge of the net area
// (484 x 263 logical pixels).
struct HandRing {
    HandRing(CellPos at, double ratio)
    {
        const Device device{ratio};
        const int line = device.line();
        const int out = at.c % 2 == 1 && at.r % 2 == 1 ? 3 * line : -line;
        outer = device.share(at).adjusted(-out, -out, out, out) & QRect(0, 0, device(484), device(263));
        width = 2 * line;
    }
    bool contains(QPoint p) const
    {
        return outer.contains(p) && !outer.adjusted(width, width, -width, -width).contains(p);
    }
    // A pixel of the ring where the net without the ring shows white.
    QPoint groundPixel(const QImage &plain) const
    {
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                if (contains({x, y}) && plain.pixel(x, y) == White)
                    return {x, y};
        return outer.topLeft();
    }
    QRect outer;
    int width;
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void cursorStartsAtTheFirstNodeAndMovesOverWhatAClickReaches_data();
    void cursorStartsAtTheFirstNodeAndMovesOverWhatAClickReaches();
    void cursorVisitsEveryReachablePositionOnce();
    void movementKeyGoesWhereItsRuleSaysFromEveryPosition_data();
    void movementKeyGoesWhereItsRuleSaysFromEveryPosition();
    void heldMovementKeyGlides_data();
    void heldMovementKeyGlides();
    void keyDoesWhatItsClickDoes_data();
    void keyDoesWhatItsClickDoes();
    void randomKeysAndTheSameClicksDrawTheSameNet_data();
    void randomKeysAndTheSameClicksDrawTheSameNet();
    void heldKeyActsOnce_data();
    void heldKeyActsOnce();
    void enterStillRunsAndEscapeStillDoesNothing();
    void cannotFireBoxGivesTheKeyboardBackToTheNet();
    void clickNeverTakesTheKeyboard_data();
    void clickNeverTakesTheKeyboard();
    void cursorRingShowsOnlyWithTheKeyboard_data();
    void cursorRingShowsOnlyWithTheKeyboard();
    void ringKeepsOffEveryNodeAndIsWholeEverywhere_data();
    void ringKeepsOffEveryNodeAndIsWholeEverywhere();
    void ringColourIsFarFromBlueAndStandsOutOnWhite();
    void screenLosesTheRingWithTheKeyboard();

private:
    static void type(WindowFixture &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w.window(), key, modifiers);
    }
    // A key that acts, pressed a moment after the last one was let go: the
    // same key at the same millisecond is a held key repeating.
    static void act(WindowFixture &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::qSleep(2);
        QTest::keyClick(w.window(), key, modifiers);
    }
    // Arrow keys from where the cursor is to a position.
    static void moveTo(WindowFixture &w, CellPos to)
    {
        for (CellPos at = w.netArea()->cursorPosition(); at != to; at = w.netArea()->cursorPosition()) {
            const CellPos before = at;
            type(w, at.c < to.c ? Qt::Key_Right : at.c > to.c ? Qt::Key_Left : at.r < to.r ? Qt::Key_Down : Qt::Key_Up);
            if (w.netArea()->cursorPosition() == before)
                return; // stuck: the caller's comparison says where
        }
    }
    // Where a click on a position lands: a node left of its count label.
    static QPoint clickPoint(WindowFixture &w, CellPos p)
    {
        return isArcCell(p) ? w.atCell(p.c, p.r) : w.atNode((p.c + 1) / 2, (p.r + 1) / 2);
    }
};

void KeyboardTest::cursorStartsAtTheFirstNodeAndMovesOverWhatAClickReaches_data()
{
    QTest::addColumn<QList<int>>("keys"); // Qt::Key, with Ctrl when negative
    QTest::addColumn<CellPos>("expected");
    const int Ctrl = -1;
    QTest::newRow("nothing typed") << QList<int>{} << CellPos{1, 1};
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << CellPos{2, 1};
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << CellPos{1, 2};
    QTest::newRow("left at the edge") << QList<int>{Qt::Key_Left} << CellPos{1, 1};
    QTest::newRow("up at the edge") << QList<int>{Qt::Key_Up} << CellPos{1, 1};
    QTest::newRow("end of the row") << QList<int>{Qt::Key_Down, Qt::Key_End} << CellPos{24, 2};
    QTest::newRow("right past the end") << QList<int>{Qt::Key_End, Qt::Key_Right} << CellPos{24, 1};
    QTest::newRow("home of the row") << QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Home} << CellPos{1, 2};
    QTest::newRow("last corner") << QList<int>{Ctrl, Qt::Key_End} << CellPos{24, 13};
    QTest::newRow("down past the last row") << QList<int>{Ctrl, Qt::Key_End, Qt::Key_Down} << CellPos{24, 13};
    QTest::newRow("first corner") << QList<int>{Qt::Key_Right, Qt::Key_Down, Ctrl, Qt::Key_Home} << CellPos{1, 1};
}

// Arrows move one position and stop at the edges of what a click can reach
// (cell columns 1 to 24, rows 1 to 13); Home and End go to the ends of the
// row, with Ctrl to the corners.
void KeyboardTest::cursorStartsAtTheFirstNodeAndMovesOverWhatAClickReaches()
{
    QFETCH(QList<int>, keys);
    QFETCH(CellPos, expected);
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    Qt::KeyboardModifiers modifiers;
    for (int key : keys) {
        if (key < 0) {
            modifiers = Qt::ControlModifier;
            continue;
        }
        type(w, Qt::Key(key), modifiers);
        modifiers = {};
    }
    const CellPos at = w.netArea()->cursorPosition();
    QCOMPARE(at.c, expected.c);
    QCOMPARE(at.r, expected.r);
}

// Right along each row and down at its end visits every position a click can
// reach, each once: none is skipped.
void KeyboardTest::cursorVisitsEveryReachablePositionOnce()
{
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    QList<CellPos> visited{w.netArea()->cursorPosition()};
    for (int r = 1; r <= 13; ++r) {
        for (int c = 2; c <= 24; ++c) {
            type(w, Qt::Key_Right);
            visited << w.netArea()->cursorPosition();
        }
        if (r < 13) {
            type(w, Qt::Key_Down);
            type(w, Qt::Key_Home);
            visited << w.netArea()->cursorPosition();
        }
    }
    QCOMPARE(visited.size(), 13 * 24);
    for (int k = 0; k < visited.size(); ++k) {
        const CellPos expected{k % 24 + 1, k / 24 + 1};
        QVERIFY2(visited[k] == expected,
            qPrintable(QStringLiteral("step %1 is at (%2, %3), expected (%4, %5)")
                           .arg(k)
                           .arg(visited[k].c)
                           .arg(visited[k].r)
                           .arg(expected.c)
                           .arg(expected.r)));
    }
}

void KeyboardTest::movementKeyGoesWhereItsRuleSaysFromEveryPosition_data()
{
    QTest::addColumn<int>("key"); // in MoveKeys
    for (int k = 0; k < int(std::size(MoveKeys)); ++k)
        QTest::newRow(MoveKeys[k].name) << k;
}

// From each of the 312 positions a click reaches, one press of the key takes
// the cursor where the table above says: one step, or to the row's end or the
// net's corner, stopping at the edges.
void KeyboardTest::movementKeyGoesWhereItsRuleSaysFromEveryPosition()
{
    QFETCH(int, key);
    const MoveKey &k = MoveKeys[key];
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    QStringList wrong;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 24; ++c) {
            w.netArea()->moveCursorTo({c, r});
            type(w, k.key, k.modifiers);
            const CellPos at = w.netArea()->cursorPosition(), expected = k.destinationFrom({c, r});
            if (at != expected)
                wrong << QStringLiteral("from (%1, %2) to (%3, %4), expected (%5, %6)")
                             .arg(c)
                             .arg(r)
                             .arg(at.c)
                             .arg(at.r)
                             .arg(expected.c)
                             .arg(expected.r);
        }
    QVERIFY2(
        wrong.isEmpty(), qPrintable(QStringLiteral("%1 times wrong: ").arg(wrong.size()) + wrong.mid(0, 4).join("; ")));
}

void KeyboardTest::heldMovementKeyGlides_data()
{
    QTest::addColumn<int>("key"); // in MoveKeys
    QTest::addColumn<bool>("markedAsRepeat");
    QTest::addColumn<CellPos>("expected");
    // From (12, 7), the press and four repeats: five steps.
    const CellPos to[] = {{7, 7}, {17, 7}, {12, 2}, {12, 12}};
    for (int k = 0; k < 4; ++k)
        for (bool marked : {true, false})
            QTest::addRow("%s, repeats %s", MoveKeys[k].name, marked ? "marked" : "unmarked") << k << marked << to[k];
}

// A held arrow key moves the cursor once for its press and once for each
// repeat, whether or not the repeats are marked as such.
void KeyboardTest::heldMovementKeyGlides()
{
    QFETCH(int, key);
    QFETCH(bool, markedAsRepeat);
    QFETCH(CellPos, expected);
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    w.netArea()->moveCursorTo({12, 7});
    hold(w.window(), MoveKeys[key].key, MoveKeys[key].modifiers, {}, 4, markedAsRepeat);
    const CellPos at = w.netArea()->cursorPosition();
    QCOMPARE(at.c, expected.c);
    QCOMPARE(at.r, expected.r);
}

void KeyboardTest::keyDoesWhatItsClickDoes_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Qt::MouseButton>("button");
    for (const Position &p : Positions)
        for (Mode mode : {Mode::ItemTypes, Mode::PlaceValues, Mode::Run})
            for (const NetKey &k : NetKeys)
                QTest::addRow("%s, %s, %s", p.name, WindowFixture::modeName(mode), k.name)
                    << p.net << p.at << int(mode) << int(k.key) << int(k.modifiers) << k.button;
}

// On every kind of position, in every mode, a key leaves the net, its
// outlines and the messages exactly as the click it stands for does on a
// second window.
void KeyboardTest::keyDoesWhatItsClickDoes()
{
    QFETCH(TextNet, net);
    QFETCH(CellPos, at);
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Qt::MouseButton, button);

    WindowFixture mouse, keys;
    for (WindowFixture *w : {&mouse, &keys}) {
        w->draw(net);
        w->enter(Mode(mode));
    }
    mouse.click(clickPoint(mouse, at), button);

    QVERIFY(keys.tabIntoNet());
    moveTo(keys, at);
    QVERIFY(keys.netArea()->cursorPosition() == at);
    act(keys, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const QStringList differ = differences(mouse.form.net(), keys.form.net());
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1String("; "))));
    QCOMPARE(keys.messages, mouse.messages);
    keys.control("BitBtn1")->setFocus(); // the cursor's ring aside, the pictures agree
    const QImage expected = mouse.netPicture(), shown = keys.netPicture();
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

void KeyboardTest::randomKeysAndTheSameClicksDrawTheSameNet_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// A seeded run of keys anywhere the cursor reaches, with mode switches
// between, and the same as clicks on a second window: the same net, the same
// boxes, step by step.
void KeyboardTest::randomKeysAndTheSameClicksDrawTheSameNet()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };

    WindowFixture mouse, keys;
    QVERIFY(keys.tabIntoNet());
    for (int step = 0; step < 300; ++step) {
        const int what = pick(100);
        QString did;
        if (what < 6) { // a mode switch, clicked on both; the keyboard goes back to the net
            const char *control = keys.control("runPanel")->isHidden()
                ? (pick(2) ? "RunButton" : (pick(2) ? "RadioChangeValue" : "RadioButtonType"))
                : "backToEditbutton";
            for (WindowFixture *w : {&mouse, &keys})
                w->click(w->at(w->control(control), {5, 8}));
            keys.netArea()->setFocus(Qt::TabFocusReason);
            did = QString::fromLatin1(control);
        } else {
            // Mostly near the first nodes, where nets grow; now and then anywhere.
            const CellPos at = what < 80 ? CellPos{1 + pick(7), 1 + pick(5)} : CellPos{1 + pick(24), 1 + pick(13)};
            const NetKey &k = NetKeys[pick(std::size(NetKeys))];
            mouse.click(clickPoint(mouse, at), k.button);
            moveTo(keys, at);
            QVERIFY(keys.netArea()->cursorPosition() == at);
            act(keys, k.key, k.modifiers);
            did = QStringLiteral("%1 at (%2, %3)").arg(QLatin1String(k.name)).arg(at.c).arg(at.r);
        }
        const QStringList differ = differences(mouse.form.net(), keys.form.net());
        QVERIFY2(differ.isEmpty(),
            qPrintable(QStringLiteral("seed %1, step %2 (%3): %4").arg(seed).arg(step).arg(did, differ.join("; "))));
        QCOMPARE(keys.messages, mouse.messages);
    }
    // The run did what it is for: it drew, filled and fired.
    int places = 0, transitions = 0;
    for (const TItem &n : keys.form.net().Items) {
        places += n.State() == TItemState::Place;
        transitions += n.State() == TItemState::Transition;
    }
    QVERIFY(places > 0 && transitions > 0);
}

void KeyboardTest::heldKeyActsOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step"); // what one press does to the count
    QTest::addColumn<bool>("markedAsRepeat"); // X11 now and then leaves a repeat unmarked
    const struct {
        const char *name;
        Qt::Key key;
        const char *text;
        int step;
    } keys[] = {{"Space", Qt::Key_Space, " ", 1}, {"Plus", Qt::Key_Plus, "+", 1}, {"Minus", Qt::Key_Minus, "-", -1},
        {"Delete", Qt::Key_Delete, "", -1}};
    for (const auto &k : keys) {
        QTest::addRow("%s, repeats marked", k.name) << int(k.key) << k.text << k.step << true;
        QTest::addRow("%s, repeats unmarked, at the moment of the release", k.name)
            << int(k.key) << k.text << k.step << false;
    }
}

// A held Space or Plus adds one token, a held Minus or Delete takes one,
// however long the key repeats; the next press acts again.
void KeyboardTest::heldKeyActsOnce()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(bool, markedAsRepeat);
    WindowFixture w;
    w.draw({"5"});
    w.enter(Mode::PlaceValues);
    QVERIFY(w.tabIntoNet());
    hold(w.window(), Qt::Key(key), Qt::NoModifier, text, 15, markedAsRepeat);
    QCOMPARE(w.value(1, 1), 5 + step);
    hold(w.window(), Qt::Key(key), Qt::NoModifier, text, 0, markedAsRepeat);
    QCOMPARE(w.value(1, 1), 5 + 2 * step);
}

// The net takes neither Enter nor Escape: Enter still clicks "Run Petri net"
// and Escape does nothing; Tab leaves the net for the first control in sight,
// the run panel's first button.
void KeyboardTest::enterStillRunsAndEscapeStillDoesNothing()
{
    WindowFixture w;
    w.draw({"1>T"});
    QVERIFY(w.tabIntoNet());
    type(w, Qt::Key_Escape);
    QVERIFY(w.form.isVisible());
    QVERIFY(w.control("runPanel")->isHidden());
    type(w, Qt::Key_Return);
    QVERIFY(!w.control("runPanel")->isHidden());
    QVERIFY(w.node(2, 1)->isMarked());
    QVERIFY(w.netArea()->hasFocus());
    type(w, Qt::Key_Tab);
    QCOMPARE(w.form.focusWidget(), w.control("backToEditbutton"));
}

// Space on a black transition opens the real box; once it is closed, the
// keys go to the net again, with the cursor where it was.
void KeyboardTest::cannotFireBoxGivesTheKeyboardBackToTheNet()
{
    WindowFixture w;
    w.useRealBoxes();
    w.draw({"o>T"});
    w.enter(Mode::Run);
    QVERIFY(w.tabIntoNet());
    moveTo(w, {3, 1});
    BoxAnswerer answerer;
    act(w, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{"Transition cannot fire!"}, 5000);
    QCOMPARE(answerer.timedOut, 0);
    QCOMPARE(w.form.focusWidget(), w.netArea());
    type(w, Qt::Key_Right);
    QVERIFY(w.netArea()->cursorPosition() == (CellPos{4, 1}));
}

void KeyboardTest::clickNeverTakesTheKeyboard_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::MouseButton>("button");
    for (const char *focus : {"BitBtn1", "RadioButtonType", "RunButton"})
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            QTest::addRow("%s, %s", focus,
                button == Qt::LeftButton        ? "left"
                    : button == Qt::RightButton ? "right"
                                                : "middle")
                << QString::fromLatin1(focus) << button;
}

// Clicks on a node, an arc cell, a count and the margin of the net act as
// always and leave the keyboard where it was.
void KeyboardTest::clickNeverTakesTheKeyboard()
{
    QFETCH(QString, focus);
    QFETCH(Qt::MouseButton, button);
    WindowFixture w;
    w.draw({"5"});
    QWidget *focused = w.control(focus.toLatin1());
    focused->setFocus();
    for (const QPoint at : {w.atNode(2, 1), w.atCell(2, 1), w.atLabel(1, 1), w.inNet({1, 1})}) {
        w.click(at, button);
        QCOMPARE(w.form.focusWidget(), focused);
    }
    w.doubleClick(w.atNode(2, 2), button);
    QCOMPARE(w.form.focusWidget(), focused);
    QVERIFY(!w.netArea()->hasFocus());
}

// A net with every kind of neighbour a ring can have: transitions blue and
// black, arrows between nodes and on diagonals, and the last cell column
// and node row, which the net area's edge cuts.
const TextNet RingNet{
    "1>T                   T>",
    "vc                     c",
    "o>T>o",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "T>T                   T>",
};

void KeyboardTest::cursorRingShowsOnlyWithTheKeyboard_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<CellPos>("at");
    const struct {
        const char *name;
        CellPos at;
    } positions[] = {
        {"the first node, a place", {1, 1}},
        {"a blue transition", {3, 1}},
        {"a black transition", {3, 3}},
        {"an arrow between a transition and a place", {4, 3}},
        {"an arrow between two places", {1, 2}},
        {"a diagonal arrow with four nodes at its corners", {2, 2}},
        {"the last cell column, an arrow", {24, 1}},
        {"the last cell column, a diagonal", {24, 2}},
        {"the last node row, a transition", {23, 13}},
        {"the last node row, an arrow", {2, 13}},
        {"the last corner", {24, 13}},
    };
    for (double ratio : {1.0, 1.25, 1.5, 2.0})
        for (const auto &p : positions)
            QTest::addRow("%g, %s", ratio, p.name) << ratio << p.at;
}

// Without the keyboard the net is drawn as ever. With it, the picture differs
// only in the ring round the cursor's position, worked out below, of one
// colour and width on every side; the net's ink (outlines, arrows) stays on
// top of it, so the ring hides nothing.
void KeyboardTest::cursorRingShowsOnlyWithTheKeyboard()
{
    QFETCH(double, ratio);
    QFETCH(CellPos, at);
    WindowFixture never; // first, so that the other window is the active one
    never.draw(RingNet);
    never.enter(Mode::Run); // blue where a transition can fire
    WindowFixture w;
    w.draw(RingNet);
    w.enter(Mode::Run);
    QVERIFY(w.tabIntoNet());
    QVERIFY(w.node(2, 1)->isMarked() && !w.node(2, 2)->isMarked());
    w.netArea()->moveCursorTo(at);
    const QImage focused = renderAt(w.netArea(), ratio);
    w.control("BitBtn1")->setFocus();
    const QImage plain = renderAt(w.netArea(), ratio);
    const QImage asEver = renderAt(never.netArea(), ratio);
    QVERIFY2(plain == asEver, qPrintable(firstDifference(plain, asEver)));

    const HandRing ring(at, ratio);
    const QRgb colour = focused.pixel(ring.groundPixel(plain));
    QImage expected = plain;
    for (int y = ring.outer.top(); y <= ring.outer.bottom(); ++y)
        for (int x = ring.outer.left(); x <= ring.outer.right(); ++x)
            if (ring.contains({x, y}) && (plain.pixel(x, y) == White || plain.pixel(x, y) == Grey))
                expected.setPixel(x, y, colour);
    QVERIFY2(focused == expected, qPrintable(firstDifference(focused, expected)));
}

void KeyboardTest::ringKeepsOffEveryNodeAndIsWholeEverywhere_data()
{
    QTest::addColumn<double>("ratio");
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        QTest::addRow("%g", ratio) << ratio;
}

// At every position the cursor reaches, with every node a blue transition: the
// ring is a closed band of one width inside the net area, round the position,
// with at least one pixel of ground between it and every node's square. Only
// where the area's edge cuts a node (the last node row) can no closed ring
// keep off it: there the ring closes along the edge, across the node.
void KeyboardTest::ringKeepsOffEveryNodeAndIsWholeEverywhere()
{
    QFETCH(double, ratio);
    WindowFixture w;
    w.change([](TNet &net) {
        for (TItem &node : net.Items) {
            node.setState(TItemState::Transition);
            node.setMarked(true);
        }
    });
    QVERIFY(w.tabIntoNet());
    const Device device{ratio};
    const int ring = 2 * device.line();
    const QRect area(0, 0, device(484), device(263));
    // The pixels within one pixel of a node's square.
    QImage nearNode(area.size(), QImage::Format_Mono);
    nearNode.fill(0);
    for (int I = 1; I <= 12; ++I)
        for (int J = 1; J <= 7; ++J) {
            const QRect grown = device.share({2 * I - 1, 2 * J - 1}).adjusted(-1, -1, 1, 1) & area;
            for (int y = grown.top(); y <= grown.bottom(); ++y)
                for (int x = grown.left(); x <= grown.right(); ++x)
                    nearNode.setPixel(x, y, 1);
        }

    QImage picture(area.size(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 24; ++c) {
            const CellPos at{c, r};
            const QString where = QStringLiteral("at (%1, %2)").arg(c).arg(r);
            w.netArea()->moveCursorTo(at);
            // Only the positions round the cursor are painted, pixel for pixel as
            // on a screen of this ratio but for a pixel at the edges within the area.
            const QRect around = QRect((c - 2) * 20 + 5, (r - 2) * 20 + 5, 60, 60) & w.netArea()->rect();
            w.netArea()->render(&picture, around.topLeft(), QRegion(around));
            const QRect seen = QRect(QPoint(device(around.left()) + 1, device(around.top()) + 1),
                                   QPoint(device(around.right() + 1) - 2, device(around.bottom() + 1) - 2))
                                   .adjusted(around.left() == 0 ? -1 : 0, around.top() == 0 ? -1 : 0,
                                       around.right() == 483 ? 1 : 0, around.bottom() == 262 ? 1 : 0)
                & area;
            QRect band;
            std::optional<QPoint> touching;
            for (int y = seen.top(); y <= seen.bottom(); ++y)
                for (int x = seen.left(); x <= seen.right(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (p == White || p == Grey || p == Blue)
                        continue;
                    band |= QRect(x, y, 1, 1);
                    const bool edgeCutsTheNode = r == 13 && c % 2 == 1 && y > area.bottom() - ring;
                    if (nearNode.pixelIndex(x, y) && !edgeCutsTheNode && !touching)
                        touching = QPoint(x, y);
                }
            QVERIFY2(!touching,
                qPrintable(QStringLiteral("%1: ring pixel (%2, %3) touches a node")
                               .arg(where)
                               .arg(touching.value_or(QPoint()).x())
                               .arg(touching.value_or(QPoint()).y())));
            QVERIFY2(
                band.contains(device.share(at).center()), qPrintable(where + ": the ring is not round the cursor"));
            // A closed band of the ring's width: outlines cross it only where it closes across a node.
            const QRect inside = band.adjusted(ring, ring, -ring, -ring);
            std::optional<QPoint> wrong;
            for (int y = band.top(); y <= band.bottom() && !wrong; ++y)
                for (int x = band.left(); x <= band.right() && !wrong; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    const bool isRing = p != White && p != Grey && p != Blue;
                    if (inside.contains(x, y) ? isRing : !isRing && p != Blue)
                        wrong = QPoint(x, y);
                }
            QVERIFY2(!wrong,
                qPrintable(QStringLiteral("%1: the ring is not a band %2 pixels wide at (%3, %4)")
                               .arg(where)
                               .arg(ring)
                               .arg(wrong.value_or(QPoint()).x())
                               .arg(wrong.value_or(QPoint()).y())));
        }
}

// The ring is told from the net's colours by its hue, and from the white
// ground by its lightness: far from blue on the colour wheel (a ring round a
// transition must not read as its "can fire" outline), saturated enough to
// read as a colour rather than grey, and dark enough for a contrast of at
// least 3 : 1 on white, as anything a user must see needs.
void KeyboardTest::ringColourIsFarFromBlueAndStandsOutOnWhite()
{
    WindowFixture w;
    QVERIFY(w.tabIntoNet());
    const QImage picture = renderAt(w.netArea(), 1);
    const QColor colour = QColor::fromRgb(picture.pixel(HandRing({1, 1}, 1).outer.topLeft())); // in the margin
    const QString name = colour.name();
    const int hue = colour.hsvHue(), fromBlue = std::min(std::abs(hue - 240), 360 - std::abs(hue - 240));
    QVERIFY2(hue >= 0 && fromBlue >= 90,
        qPrintable(QStringLiteral("%1: hue %2, %3 degrees from blue").arg(name).arg(hue).arg(fromBlue)));
    const double chroma = (std::max({colour.red(), colour.green(), colour.blue()})
                              - std::min({colour.red(), colour.green(), colour.blue()}))
        / 255.0;
    QVERIFY2(chroma >= 0.5, qPrintable(QStringLiteral("%1: chroma %2, too grey").arg(name).arg(chroma)));
    QVERIFY2(contrastOnWhite(colour.rgb()) >= 3.0,
        qPrintable(QStringLiteral("%1: contrast %2 on white").arg(name).arg(contrastOnWhite(colour.rgb()))));
}

// When the keyboard leaves the net, the screen loses the ring at once.
void KeyboardTest::screenLosesTheRingWithTheKeyboard()
{
    WindowFixture w;
    w.draw({"1>T"});
    const QImage before = w.shownNetPicture();
    if (before.isNull())
        QSKIP("the platform keeps no picture of the window");
    QVERIFY(w.tabIntoNet());
    moveTo(w, {2, 1});
    QVERIFY(w.shownNetPicture() != before);
    type(w, Qt::Key_Tab);
    const QImage after = w.shownNetPicture();
    QVERIFY2(after == before, qPrintable(firstDifference(after, before)));
}

PETRINET_TEST_MAIN(KeyboardTest, 1)
#include "tst_keyboard.moc"
