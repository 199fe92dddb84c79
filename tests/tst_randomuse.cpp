// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Random use of the real window: clicks with every button, double clicks,
// drags and chords anywhere, keys, undo and redo, mode switches and auto-run ticks, thousands
// per seed, with every rule of the net and of the window checked after each.
//
// A failure prints its seed and event; rerun it alone with
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 PETRINET_SEED=<seed> PETRINET_EVENTS=<events> tst_randomuse
// PETRINET_SEEDS (how many seeds), PETRINET_FIRST_SEED (1 by default) and
// PETRINET_EVENTS (events per seed) size a run.
#include "referencerule.h"
#include "windowfixture.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>

#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <span>

namespace {

// Plays a pseudo-random user against a window fixture and compares the net, the controls and the
// picture with the rules as it goes. RandomUser feeds one seeded generator into the choice of
// focus, event, aim and quit answer, so adding or moving a single draw changes all that follows
// for a seed. Its run() takes an event from next(), hands it to perform() and stops at the first
// non-empty text, which names the broken rule. The window is replaced whenever Quit closes it,
// while the generator, the clock and the coverage carry on. RandomUseTest builds one such user per
// seed, sums the coverage, and judges the sum at the end.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    // An unset, non-numeric, zero or negative variable gives the fallback, so callers get at least
    // 1 as long as their fallback is positive.
    return ok && n > 0 ? n : fallback;
}

const QString CannotFire = QStringLiteral("Transition cannot fire!");
const QString NetDied = QStringLiteral("Petri Net has died.");
const QString NewNetQuestion = QStringLiteral("Save changes to the new net?");
constexpr std::array SaveAnswers{TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel};

// The part of the lattice that shows in the net area and so can be clicked.
constexpr int VisibleColumns = 12, VisibleRows = 7;
// Cells lie at twice the pitch of nodes: node column n touches cell columns 2n-2 to 2n, so 12 node
// columns reach cell column 24. Rows stop at 13, one short of 2 * 7. brokenRule() reports an arc
// beyond these limits, as no pointer could have drawn it.
constexpr int VisibleCellColumns = 24, VisibleCellRows = 13;

// How often the drawn picture is compared with the model, in events: the part
// where events are made often, the whole net area now and then (it costs more).
constexpr int PictureEvery = 16;
constexpr int WholePictureEvery = 400;

// Seeds and events per seed when the environment does not say. A sanitized build is some
// ten times slower, so it explores less on each run of the suite; the soak explores far more.
constexpr int DefaultSeeds = 6;
#if defined(__SANITIZE_ADDRESS__)
constexpr int DefaultEvents = 3000;
#else
constexpr int DefaultEvents = 5000;
#endif

// Node to Window are regions, the rest are single controls. chooseAim() weighs them by mode and
// pointFor() turns the chosen one into a point.
enum class Aim { Node, Cell, Label, NetArea, Window, RadioType, RadioValue, ShowGrid, Run, Back, Auto, Quit };
enum class Gesture { Click, DoubleClick, Drag, Chord, Key, Tick };

const char *gestureName(Gesture g)
{
    switch (g) {
    case Gesture::Click: return "click";
    case Gesture::DoubleClick: return "double click";
    case Gesture::Drag: return "drag";
    case Gesture::Chord: return "chord";
    case Gesture::Key: return "key";
    case Gesture::Tick: return "timer tick";
    }
    return "?";
}

QString buttonName(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return QStringLiteral("left");
    case Qt::RightButton: return QStringLiteral("right");
    case Qt::MiddleButton: return QStringLiteral("middle");
    case Qt::ExtraButton1: return QStringLiteral("extra");
    default: return QStringLiteral("no");
    }
}

// Points are in window coordinates, and from equals to unless the pointer travels. Only a chord
// uses second, only a key event uses key and modifiers, and a tick leaves all of them at their
// defaults.
struct Event {
    int index = 0;
    Gesture gesture = Gesture::Click;
    Qt::MouseButton button = Qt::NoButton, second = Qt::NoButton;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QPoint from, to;
    QString under; // what lay under the pointer when the event was made
};

// What one seed reached. The numbers never steer the events. The last two are maxima, so unlike
// the counters they cannot be added up over seeds.
struct Coverage {
    int events = 0, clicks = 0, doubleClicks = 0, drags = 0, chords = 0, keys = 0, ticks = 0;
    // runEvents counts events that left the window in run mode with the rules of the model intact;
    // runEventsWithEnabled is the part of them with a transition able to fire.
    int runEntries = 0, autoStarts = 0, runEvents = 0, runEventsWithEnabled = 0;
    int autoFirings = 0, clickFirings = 0, cannotFire = 0, deaths = 0, reopened = 0, quitQuestions = 0, pictures = 0;
    int transitionsSeen = 0, tokensSeen = 0; // most at once
};

class RandomUser {
public:
    RandomUser(std::uint32_t seed)
        : m_seed(seed)
        , m_rng(seed)
    {
        open();
    }

    // Runs the events; returns what broke, or nothing.
    QString run(int events)
    {
        for (int i = 1; i <= events; ++i) {
            // Events count from 1, so a block is chosen before the first event and again at 251,
            // 501 and so on. The choice depends on i and not on the total, which makes a shorter
            // run the beginning of a longer one.
            if (i % 250 == 1)
                chooseFocus();
            Event e = next(i);
            const QString broken = perform(e);
            // Stored before the result is looked at, and after perform() has filled in what lay
            // under the pointer. With six kept, a failing event leaves five earlier ones for the
            // report.
            m_history.push_back(e);
            if (m_history.size() > 6)
                m_history.pop_front();
            ++m_coverage.events;
            if (!broken.isEmpty())
                return report(e, broken, events);
        }
        // Most events end without a picture check, and most checks see only the focus block, so
        // the whole area is compared once more at the end. back() needs at least one event, which
        // environmentNumber() ensures.
        if (const QString broken = brokenPicture(netArea()->rect()); !broken.isEmpty())
            return report(m_history.back(), broken, events);
        return {};
    }

    const Coverage &coverage() const { return m_coverage; }

private:
    TForm1 &form() { return m_fx->form; }
    TNetView *netArea() { return m_fx->netArea(); }

    // Used at construction and again after Quit has closed the window. Whatever points into the
    // fixture or counts along its message list must be renewed here, as the old fixture is
    // destroyed.
    void open()
    {
        m_fx = std::make_unique<WindowFixture>();
        // Ticks come from the test alone, so a run is the same on every machine.
        form().Timer1.setInterval(std::numeric_limits<int>::max());
        // Each reading is 1000 beyond the last, so its value depends on how many readings came
        // before and not on real time. The clock is not set back when the window is reopened.
        form().chance.tickCount = [this] { return m_clock += 1000; };
        // The draw itself is passed through unchanged. Bound and result are kept so that tick()
        // can tell which transition should have fired.
        form().chance.draw = [this](std::uint32_t seed, int bound) {
            m_drawBound = bound;
            return m_drawn = drawBelow(seed, bound);
        };
        m_messagesSeen = 0;
        m_wasRunning = false;
        m_runPanel = m_fx->control("runPanel");
        m_runButton = m_fx->control("RunButton");
        m_autoButton = m_fx->control<QPushButton>("Button1");
        m_quit = m_fx->control("BitBtn1");
        // What each code's cell shows, looked up once: the checks run after every event.
        for (int code = 0; code < 15; ++code)
            m_glyphImages[code] = form().glyphFor(code).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // isHidden() speaks of the panel's own state, whereas isVisible() would also turn false when
    // the window around it is not shown.
    bool inRunMode() { return !m_runPanel->isHidden(); }

    // Events keep to a small block of the lattice for a while, so that nets grow dense enough to run.
    void chooseFocus()
    {
        // One block in ten is all that shows; the others are 2 to 4 nodes wide and 2 or 3 high.
        // For a width of 3 the left column is 1 + pick(10), at most 10, so the block ends at
        // column 12 at the latest.
        if (pick(10) == 0) {
            m_focus = QRect(1, 1, VisibleColumns, VisibleRows);
            return;
        }
        const int w = 2 + pick(3), h = 2 + pick(2);
        m_focus = QRect(1 + pick(VisibleColumns - w + 1), 1 + pick(VisibleRows - h + 1), w, h);
    }

    // Gives 0 to bound - 1, so bound must be at least 1. Random choices of the user go through
    // here or pickIn(), both on the same generator.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_rng); }
    int pickIn(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    // A random point of a rectangle in net area coordinates, clipped to what shows, in window coordinates.
    QPoint inNetArea(QRect r)
    {
        // The rectangle must overlap the net area, since pickIn() needs low <= high. right() and
        // bottom() of a QRect are its last pixels, so the inclusive range fits without a
        // correction.
        r &= netArea()->rect();
        return netArea()->mapTo(&form(), QPoint(pickIn(r.left(), r.right()), pickIn(r.top(), r.bottom())));
    }
    // Only the geometry of the control counts, not whether it is shown or enabled, so the event
    // may land on something else that lies there.
    QPoint inControl(const char *name)
    {
        QWidget *w = m_fx->control(name);
        return w->mapTo(&form(), QPoint(pickIn(0, w->width() - 1), pickIn(0, w->height() - 1)));
    }

    QPoint pointFor(Aim aim)
    {
        switch (aim) {
        case Aim::Node:
            return inNetArea(WindowFixture::nodeRect(
                pickIn(m_focus.left(), m_focus.right()), pickIn(m_focus.top(), m_focus.bottom())));
        case Aim::Cell: {
            // Node columns 3 to 5 give cell columns 4 to 10. The clamps matter at the rim: node
            // column 1 would start at cell 0, and node row 7 would end at cell row 14, beyond the
            // last visible row 13.
            const int c0 = std::max(1, 2 * m_focus.left() - 2), c1 = std::min(VisibleCellColumns, 2 * m_focus.right());
            const int r0 = std::max(1, 2 * m_focus.top() - 2), r1 = std::min(VisibleCellRows, 2 * m_focus.bottom());
            // Not each position of the lattice is an arc cell, so positions are drawn until one
            // is. The loop ends only if the block holds at least one.
            for (;;) {
                const int c = pickIn(c0, c1), r = pickIn(r0, r1);
                if (isArcCell({c, r}))
                    return inNetArea(WindowFixture::cellRect(c, r));
            }
        }
        case Aim::Label: {
            std::vector<QRect> shown;
            for (const TItem &n : form().net().Items)
                if (!n.Lab().isEmpty())
                    shown.push_back(m_fx->labelRect(n.X, n.Y));
            // A net without counts has no label to aim at, and pick(0) would have no valid range,
            // so a node is taken instead.
            if (shown.empty())
                return pointFor(Aim::Node);
            return inNetArea(shown[pick(int(shown.size()))]);
        }
        case Aim::NetArea: return inNetArea(netArea()->rect());
        case Aim::Window: return {pickIn(1, form().width() - 1), pickIn(1, form().height() - 1)};
        case Aim::RadioType: return inControl("RadioButtonType");
        case Aim::RadioValue: return inControl("RadioChangeValue");
        case Aim::ShowGrid: return inControl("ShowGridBox");
        case Aim::Run: return inControl("RunButton");
        case Aim::Back: return inControl("backToEditbutton");
        case Aim::Auto: return inControl("Button1");
        case Aim::Quit: return inControl("BitBtn1");
        }
        return {};
    }

    // Where events aim depends on the mode, so that nets get drawn, run and run dry.
    Aim chooseAim(bool pointerOnly)
    {
        struct Weighted {
            Aim aim;
            int edit, manual, automatic;
        };
        // These are weights, not percentages. The edit column adds up to 871, so a click in edit
        // mode aims at Quit about once in 871 times.
        static constexpr Weighted table[] = {
            {Aim::Node, 340, 350, 200},
            {Aim::Cell, 260, 80, 50},
            {Aim::Label, 30, 20, 10},
            {Aim::NetArea, 30, 20, 10},
            {Aim::Window, 20, 20, 10},
            {Aim::RadioType, 40, 10, 5},
            {Aim::RadioValue, 50, 10, 5},
            {Aim::ShowGrid, 20, 10, 10},
            {Aim::Run, 60, 10, 5},
            {Aim::Back, 10, 40, 20},
            {Aim::Auto, 10, 60, 30},
            {Aim::Quit, 1, 0, 0},
        };
        // Column 0 is edit mode, 1 is run mode with the timer stopped, 2 is the auto run.
        const int column = !inRunMode() ? 0 : form().Timer1.isActive() ? 2 : 1;
        int total = 0;
        for (const Weighted &w : table)
            if (!(pointerOnly && w.aim == Aim::Quit))
                total += column == 0 ? w.edit : column == 1 ? w.manual : w.automatic;
        // Both loops must leave out the same rows, or k could outlast the table. In edit mode k =
        // 610 falls to 270 after Node, to 10 after Cell and to -20 after Label, so Label is the
        // aim.
        int k = pick(total);
        for (const Weighted &w : table) {
            if (pointerOnly && w.aim == Aim::Quit)
                continue;
            k -= column == 0 ? w.edit : column == 1 ? w.manual : w.automatic;
            if (k < 0)
                return w.aim;
        }
        return Aim::Node;
    }

    Qt::MouseButton chooseButton()
    {
        const int k = pick(100);
        // The limits are cumulative: 55 in 100 left, 20 right, 12 middle and 13 extra.
        return k < 55 ? Qt::LeftButton : k < 75 ? Qt::RightButton : k < 87 ? Qt::MiddleButton : Qt::ExtraButton1;
    }

    Event next(int index)
    {
        Event e;
        e.index = index;
        // The second half is drawn only while the timer is active, so the state of the window
        // takes part in the sequence of draws. During an auto run 45 events in 100 are ticks, and
        // the others can still interfere with it.
        if (form().Timer1.isActive() && pick(100) < 45) {
            e.gesture = Gesture::Tick;
            return e;
        }
        const int g = pick(100);
        // Cumulative again: 66 clicks, 14 double clicks, 13 drags, 4 chords and 3 keys in 100.
        e.gesture = g < 66 ? Gesture::Click
            : g < 80       ? Gesture::DoubleClick
            : g < 93       ? Gesture::Drag
            : g < 97       ? Gesture::Chord
                           : Gesture::Key;
        if (e.gesture == Gesture::Key) {
            // Enter and Space, and undo and redo by all their keys.
            static constexpr std::array<std::pair<Qt::Key, Qt::KeyboardModifiers::Int>, 5> Keys{{
                {Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Space, Qt::NoModifier},
                {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_Y, Qt::ControlModifier},
            }};
            const auto &[key, modifiers] = Keys[pick(int(Keys.size()))];
            e.key = key;
            e.modifiers = Qt::KeyboardModifiers(modifiers);
            return e;
        }
        e.button = chooseButton();
        // Only a single click may aim at Quit itself. The other pointer gestures can still meet it
        // by way of Aim::Window.
        e.from = pointFor(chooseAim(e.gesture != Gesture::Click));
        e.to = e.from;
        if (e.gesture == Gesture::Drag || e.gesture == Gesture::Chord)
            e.to = pointFor(chooseAim(true));
        // A chord needs two different buttons, so the second is drawn until it differs from the
        // first.
        if (e.gesture == Gesture::Chord)
            do
                e.second = chooseButton();
            while (e.second == e.button);
        return e;
    }

    // ---- Carrying out an event and checking what follows ------------------

    QString perform(Event &e)
    {
        // Input goes to the QWindow and not to a widget, so Qt itself finds the receiver, grabs
        // the mouse and moves the focus, as it would for a user.
        QWindow *window = m_fx->window();
        // Noted before delivery, because the event may change the very node or cell that it hits.
        e.under = whatIsAt(e.from);
        if (e.to != e.from)
            e.under += " to " + whatIsAt(e.to);
        QWidget *quit = m_quit;
        // Tells whether the event could activate Quit, judged beforehand because focus and layout
        // may change with it. Without it, a question or a closed window counts as broken further
        // down.
        const bool mayQuit = form().childAt(e.from) == quit || form().childAt(e.to) == quit
            || (e.gesture == Gesture::Key && form().focusWidget() == quit);
        const NetSnapshot before = NetSnapshot::of(form().net());
        // Quit asks about a net with changes, and the user answers as users
        // do, any way; Save then meets a save dialog cancelled.
        ScriptedDialogs &dialogs = m_fx->dialogs;
        // Read before delivery, since the question concerns the net as the event finds it.
        const bool changed = !form().document.history()->isClean();
        // The dialogs' list goes on growing while the window lives, so the old length marks where
        // this event's questions begin.
        const qsizetype questionsBefore = dialogs.of("question").size();
        // The generator is used only when Quit is within reach; other events take Cancel without a
        // draw.
        const TSaveAnswer answer = mayQuit ? SaveAnswers[pick(int(SaveAnswers.size()))] : TSaveAnswer::Cancel;
        dialogs.saveAnswers = {answer};
        dialogs.saveNames = {QString()};

        switch (e.gesture) {
        case Gesture::Click:
            ++m_coverage.clicks;
            QTest::mouseClick(window, e.button, {}, e.from);
            break;
        case Gesture::DoubleClick:
            ++m_coverage.doubleClicks;
            QTest::mouseDClick(window, e.button, {}, e.from);
            break;
        case Gesture::Drag:
            ++m_coverage.drags;
            QTest::mousePress(window, e.button, {}, e.from);
            QTest::mouseMove(window, e.to);
            QTest::mouseRelease(window, e.button, {}, e.to);
            break;
        case Gesture::Chord: // two buttons down at once, let go in the other order and place
            ++m_coverage.chords;
            QTest::mousePress(window, e.button, {}, e.from);
            QTest::mouseMove(window, e.to);
            QTest::mousePress(window, e.second, {}, e.to);
            QTest::mouseRelease(window, e.button, {}, e.to);
            QTest::mouseMove(window, e.from);
            QTest::mouseRelease(window, e.second, {}, e.from);
            break;
        case Gesture::Key:
            ++m_coverage.keys;
            QTest::keyClick(window, Qt::Key(e.key), e.modifiers);
            break;
        case Gesture::Tick:
            ++m_coverage.ticks;
            // tick() checks the firing itself against the snapshot. If that held, the event goes
            // on to the same checks as the others.
            if (const QString broken = tick(before); !broken.isEmpty())
                return broken;
            break;
        }

        const QStringList questions = dialogs.of("question").mid(questionsBefore);
        dialogs.saveAnswers.clear();
        dialogs.saveNames.clear();
        // The one question accepted is the new-net one, asked exactly once, on a net with changes,
        // by an event that could reach Quit.
        if (!questions.isEmpty() && !(mayQuit && changed && questions == QStringList{NewNetQuestion}))
            return QStringLiteral("asked \"%1\"%2")
                .arg(questions.join("\", \""), changed ? "" : " of a net without changes");
        // Save counts as staying open, because its file name is cancelled. With Discard closesNow
        // is true, so a window that is still visible equals it and is reported as having stayed
        // open.
        const bool closesNow = questions.isEmpty() || answer == TSaveAnswer::Discard;
        if (!questions.isEmpty() && form().isVisible() == closesNow)
            return QStringLiteral("the window %1 after the answer %2")
                .arg(closesNow ? "stayed open" : "closed")
                .arg(answer == TSaveAnswer::Save ? "Save, the name cancelled"
                        : closesNow              ? "Discard"
                                                 : "Cancel");
        m_coverage.quitQuestions += int(questions.size());
        if (!form().isVisible()) {
            if (!mayQuit)
                return QStringLiteral("the window closed without a click on Quit");
            // Closing in silence is right only for a net whose history was clean before the event.
            if (changed && questions.isEmpty())
                return QStringLiteral("the window closed on a net with changes without asking");
            if (const QString broken = otherWindows(); !broken.isEmpty())
                return broken;
            ++m_coverage.reopened;
            // This destroys the fixture that window, quit and dialogs refer to, so none of them
            // may be used afterwards and the function returns at once.
            open();
            return {};
        }
        if (const QString broken = newMessages(e); !broken.isEmpty())
            return broken;
        // Undo and redo can change counts as well, but their keys all hold Ctrl, so the test for
        // no modifier keeps them out of the firings.
        if (inRunMode() && e.gesture != Gesture::Tick && e.modifiers == Qt::NoModifier
            && NetSnapshot::of(form().net()).values != before.values)
            ++m_coverage.clickFirings;
        if (const QString broken = brokenRule(); !broken.isEmpty())
            return broken;
        // 400 is itself a multiple of 16, so the whole picture has to be asked for first; in the
        // other order the smaller check would always take its place.
        if (e.index % WholePictureEvery == 0)
            return brokenPicture(netArea()->rect());
        if (e.index % PictureEvery == 0)
            return brokenPicture(focusArea());
        return {};
    }

    // One tick of the auto run fires the drawn one of the enabled transitions, or stops the run.
    QString tick(const NetSnapshot &before)
    {
        const std::vector<NodePos> enabled = before.enabledTransitions();
        // -1 stands for no draw. Without this reset, the draw of an earlier tick could pass for
        // one made by this tick.
        m_drawBound = m_drawn = -1;
        // The timer's own interval is practically endless, so the signal is raised by name through
        // the meta-object; QTimer does not let others emit it directly. Directly connected slots
        // have run when the call returns.
        QMetaObject::invokeMethod(&form().Timer1, "timeout");
        const NetSnapshot after = NetSnapshot::of(form().net());
        // With nothing enabled the tick must draw nothing, move nothing and stop the timer.
        if (enabled.empty()) {
            ++m_coverage.deaths;
            if (m_drawBound != -1)
                return QStringLiteral("a tick with no enabled transition drew one of %1").arg(m_drawBound);
            if (after.values != before.values)
                return QStringLiteral("a tick with no enabled transition changed a count");
            if (form().Timer1.isActive())
                return QStringLiteral("the auto run goes on with no enabled transition");
            return {};
        }
        ++m_coverage.autoFirings;
        // The size of the draw is compared first, since a wrong candidate list would make the
        // drawn index meaningless.
        if (m_drawBound != int(enabled.size()))
            return QStringLiteral("a tick drew among %1 transitions, but %2 are enabled")
                .arg(m_drawBound)
                .arg(enabled.size());
        if (m_drawn < 0 || m_drawn >= m_drawBound)
            return QStringLiteral("a tick drew %1, outside 0..%2").arg(m_drawn).arg(m_drawBound - 1);
        // The index is applied to the snapshot's own list, so that list and the window's must be
        // in the same order. With (1, 1) and (3, 1) enabled, a draw of 1 means (3, 1).
        const NodePos chosen = enabled[m_drawn];
        if (after.values != before.firedAt(chosen).values)
            return QStringLiteral("a tick that drew transition (%1, %2) did not move exactly its tokens")
                .arg(chosen.I)
                .arg(chosen.J);
        // This holds even if the firing used up the last enabled transition: the run ends on the
        // following tick, which finds nothing to fire.
        if (!form().Timer1.isActive())
            return QStringLiteral("the auto run stopped although a transition could fire");
        return {};
    }

    // Reads on from the first message not yet seen. A refusal is accepted only in run mode and not
    // from a tick, the end of the net only from a tick; other texts break the run.
    QString newMessages(const Event &e)
    {
        const QStringList &messages = m_fx->messages;
        for (; m_messagesSeen < messages.size(); ++m_messagesSeen) {
            const QString &text = messages[m_messagesSeen];
            if (text == CannotFire && e.gesture != Gesture::Tick && inRunMode())
                ++m_coverage.cannotFire;
            else if (text == NetDied && e.gesture == Gesture::Tick)
                continue; // counted with the tick
            else
                return QStringLiteral("unexpected message \"%1\"").arg(text);
        }
        return {};
    }

    // Looks through the application's top-level widgets, so a dialog or popup left visible by an
    // event is found whoever opened it.
    QString otherWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &form())
                return QStringLiteral("another window is open: %1 \"%2\"")
                    .arg(w->metaObject()->className(), w->windowTitle());
        return {};
    }

    // The rules that hold after every event, from the model's side.
    QString brokenRule()
    {
        TForm1 &f = form();
        const bool run = inRunMode();
        const bool autoOn = f.Timer1.isActive();
        const bool runEnabled = m_runButton->isEnabled();
        const QString caption = m_autoButton->text();
        // Run must be enabled in edit mode and disabled in run mode, so two equal flags mean that
        // they disagree.
        if (run == runEnabled)
            return QStringLiteral("Run Petri net is %1 in %2 mode")
                .arg(runEnabled ? "enabled" : "disabled", run ? "run" : "edit");
        if (!run && autoOn)
            return QStringLiteral("the auto run is on in edit mode");
        if (caption != (autoOn ? "Stop auto" : "Start auto"))
            return QStringLiteral("Button1 reads \"%1\" with the auto run %2").arg(caption, autoOn ? "on" : "off");
        // The kinds are recorded at the first check that finds run mode, and this must come before
        // the node loop, which compares with them.
        if (run && !m_wasRunning) {
            ++m_coverage.runEntries;
            m_kindsAtRunStart = NetSnapshot::of(f.net());
        }
        if (autoOn && !m_autoWasOn)
            ++m_coverage.autoStarts;
        m_wasRunning = run;
        m_autoWasOn = autoOn;

        const NetSnapshot now = NetSnapshot::of(f.net());
        int transitions = 0, tokens = 0, enabled = 0;
        // Goes through the whole net and not just the visible nodes, so a change out of the
        // pointer's reach is noticed too.
        for (const TItem &n : f.net().Items) {
            const NodePos at{n.X, n.Y};
            const auto where = [&n] { return QStringLiteral("node (%1, %2)").arg(n.X).arg(n.Y); };
            const int v = n.Value();
            if (v < 0)
                return where() + QStringLiteral(" holds %1 tokens").arg(v);
            if (v != 0 && n.State() != TItemState::Place)
                return where() + QStringLiteral(" holds %1 tokens but is no place").arg(v);
            if ((n.X > VisibleColumns || n.Y > VisibleRows) && n.State() != TItemState::Empty)
                return where() + QStringLiteral(" cannot be seen but is no longer empty");
            if (run && n.State() != m_kindsAtRunStart.state(at))
                return where() + QStringLiteral(" changed its kind in run mode");
            if (n.Lab() != (v == 0 ? QString() : QString::number(v)))
                return where() + QStringLiteral(" holds %1 tokens but its label reads \"%2\"").arg(v).arg(n.Lab());
            // Worked out afresh from the snapshot and compared with the mark in both directions: a
            // missing mark is reported as well as a surplus one. Outside run mode no node may be
            // marked.
            const bool should = run && n.State() == TItemState::Transition && referenceEnabled(now, at);
            if (n.isMarked() != should)
                return where()
                    + QStringLiteral(" is %1marked but %2")
                          .arg(n.isMarked() ? "" : "not ")
                          .arg(!run                                     ? "the window is in edit mode"
                                  : n.State() != TItemState::Transition ? "is no transition"
                                  : should                              ? "can fire"
                                                                        : "cannot fire");
            transitions += n.State() == TItemState::Transition;
            enabled += should;
            // Counts places that hold tokens, not tokens: places with 5 and 2 add 2.
            tokens += v > 0;
        }
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r) {
                if (!isArcCell({c, r}))
                    continue;
                const int code = f.net().code({c, r});
                const auto where
                    = [=] { return QStringLiteral("arc cell (%1, %2) with code %3").arg(c).arg(r).arg(code); };
                // A class has its codes in one unbroken range that starts with the one for no arc.
                // A diagonal cell accepts none to none + 4, the others none to none + 2.
                const int none = noArcCode(cellClass({c, r})),
                          codes = cellClass({c, r}) == TCellClass::Diagonal ? 5 : 3;
                if (code < none || code >= none + codes)
                    return where() + QStringLiteral(" has a code of another class of cell");
                if ((c > VisibleCellColumns || r > VisibleCellRows) && code != noArcCode(cellClass({c, r})))
                    return where() + QStringLiteral(" cannot be seen but has an arc");
            }
        if (const QString broken = otherWindows(); !broken.isEmpty())
            return broken;
        if (run) {
            ++m_coverage.runEvents;
            m_coverage.runEventsWithEnabled += enabled > 0;
        }
        m_coverage.transitionsSeen = std::max(m_coverage.transitionsSeen, transitions);
        m_coverage.tokensSeen = std::max(m_coverage.tokensSeen, tokens);
        return {};
    }

    // The net area around the block that events keep to, in net area coordinates.
    QRect focusArea() const
    {
        // Same mapping as for aiming at a cell, but clamped to the full lattice. The result may
        // reach past what shows; brokenPicture() cuts it to the net area.
        const int c0 = std::max(1, 2 * m_focus.left() - 2), c1 = std::min(CELLCOLS, 2 * m_focus.right());
        const int r0 = std::max(1, 2 * m_focus.top() - 2), r1 = std::min(CELLROWS, 2 * m_focus.bottom());
        // A QRect made from two corners includes both, hence the - 1 to end on the last pixel of
        // the last cell.
        return QRect(QPoint(cellLeft(c0), cellTop(r0)), QPoint(cellLeft(c1) + XSIZE - 1, cellTop(r1) + YSIZE - 1));
    }

    // The rules that hold after every event, from the picture's side: outlines by kind and mark,
    // glyphs by code, on everything that shows in the given part of the net area. The picture is
    // what the screen shows, so a part left unpainted after a change shows up too.
    QString brokenPicture(QRect area)
    {
        area &= netArea()->rect();
        ++m_coverage.pictures;
        const QImage whole = m_fx->shownNetPicture();
        // Net area coordinates serve as pixel positions from here on, which works only if the
        // sizes agree.
        if (whole.size() != netArea()->size())
            return QStringLiteral("the screen shows the net area at %1 x %2").arg(whole.width()).arg(whole.height());
        const QImage fresh = netArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // This covers the whole net area whatever part was asked for. Comparing the images at once
        // settles the usual case; the loops only find the first differing pixel for the message.
        if (whole != fresh)
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    if (whole.pixel(x, y) != fresh.pixel(x, y))
                        return QStringLiteral("the screen shows %1 at (%2, %3) of the net area, a fresh drawing %4")
                            .arg(QColor(whole.pixel(x, y)).name())
                            .arg(x)
                            .arg(y)
                            .arg(QColor(fresh.pixel(x, y)).name());
        const QImage picture = whole.copy(area);
        // Takes net area coordinates and shifts them into the cut-out, so callers must first make
        // sure that the area contains the point.
        const auto pixel = [&](QPoint p) { return picture.pixel(p - area.topLeft()); };
        std::vector<std::pair<NodePos, QRect>> labels;
        for (const TItem &n : form().net().Items)
            if (!n.Lab().isEmpty())
                labels.push_back({{n.X, n.Y}, m_fx->labelRect(n.X, n.Y)});
        // A count label wider than its node reaches over whatever lies to its right.
        const auto covered = [&](QPoint p, NodePos owner) {
            // A node's own label is no excuse: it has to leave the tested points of its node free.
            return std::ranges::any_of(labels, [&](const auto &l) { return l.second.contains(p) && l.first != owner; });
        };
        static constexpr QPoint emptyInside[] = {{10, 3}, {3, 10}};
        // The top of the outline: a square's whole edge and its left side, a circle's topmost pixels.
        static constexpr QPoint squareEdge[] = {{0, 0}, {10, 0}, {19, 0}, {0, 10}};
        static constexpr QPoint circleTop[] = {{9, 0}, {10, 0}};
        for (int I = 1; I <= VisibleColumns; ++I)
            for (int J = 1; J <= VisibleRows; ++J) {
                const TItem *n = m_fx->node(I, J);
                const QPoint o = WindowFixture::nodeRect(I, J).topLeft();
                const auto where = [=] { return QStringLiteral("node (%1, %2)").arg(I).arg(J); };
                if (n->State() == TItemState::Empty) {
                    for (QPoint p : emptyInside)
                        if (area.contains(o + p) && !covered(o + p, {I, J}) && pixel(o + p) != White)
                            return where()
                                + QStringLiteral(" is empty but not white at (%1, %2)").arg(p.x()).arg(p.y());
                    continue;
                }
                // Blue belongs to marked transitions alone; a place is expected to be black
                // whatever its mark.
                const QRgb want = n->State() == TItemState::Place ? Black : n->isMarked() ? Blue : Black;
                // The two point lists differ in length, 4 and 2, and spans give both branches one
                // type.
                const std::span<const QPoint> edge = n->State() == TItemState::Transition
                    ? std::span<const QPoint>(squareEdge)
                    : std::span<const QPoint>(circleTop);
                for (QPoint p : edge)
                    if (area.contains(o + p) && !covered(o + p, {I, J}) && pixel(o + p) != want)
                        return where()
                            + QStringLiteral(" shows %1 at (%2, %3) of its outline, not %4")
                                  .arg(QColor(pixel(o + p)).name())
                                  .arg(p.x())
                                  .arg(p.y())
                                  .arg(QColor(want).name());
            }
        for (int c = 1; c <= VisibleCellColumns; ++c)
            for (int r = 1; r <= VisibleCellRows; ++r) {
                if (!isArcCell({c, r}))
                    continue;
                const TArcCell *cell = m_fx->cell(c, r);
                // The tag is used as an index, so it must lie within 0 to 14.
                const QImage &glyph = m_glyphImages[cell->Tag()];
                const QRect place = WindowFixture::cellRect(c, r);
                const QRect shown = place & area;
                for (int x = shown.left(); x <= shown.right(); ++x)
                    for (int y = shown.top(); y <= shown.bottom(); ++y) {
                        const QPoint p(x, y), local = p - place.topLeft();
                        const QRgb got = pixel(p);
                        // With a glyph each pixel must match it exactly, and a label over it is
                        // not excused. Without one, White and Grey pass, and so does whatever a
                        // count label covers.
                        const bool right = glyph.isNull() ? got == White || got == Grey
                                || std::ranges::any_of(labels, [&](const auto &l) { return l.second.contains(p); })
                                                          : got == glyph.pixel(local);
                        if (!right)
                            return QStringLiteral("arc cell (%1, %2) with code %3 shows %4 at (%5, %6)")
                                .arg(c)
                                .arg(r)
                                .arg(cell->Tag())
                                .arg(QColor(got).name())
                                .arg(local.x())
                                .arg(local.y());
                    }
            }
        return {};
    }

    // ---- Reporting ---------------------------------------------------------

    QString whatIsAt(QPoint p)
    {
        // The net is asked first, as nodes, labels and cells say more than the name of the widget
        // that shows them. Without a hit the child widget is named, by its class if it has no
        // object name.
        const THit hit = netArea()->hitAt(p);
        switch (hit.kind) {
        case THit::Node: {
            const TItem &n = form().net().node(hit.node);
            return QStringLiteral("node (%1, %2) of kind %3 with %4 tokens")
                .arg(n.X)
                .arg(n.Y)
                .arg(int(n.State()))
                .arg(n.Value());
        }
        case THit::Label: return QStringLiteral("count label of node (%1, %2)").arg(hit.node.I).arg(hit.node.J);
        case THit::Cell:
            return QStringLiteral("arc cell (%1, %2) with code %3")
                .arg(hit.cell.c)
                .arg(hit.cell.r)
                .arg(form().net().code(hit.cell));
        case THit::Nothing: break;
        }
        QWidget *w = form().childAt(p);
        if (!w)
            return QStringLiteral("the window");
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    // Keys and ticks return early, since they have no button or position worth printing.
    static QString describe(const Event &e)
    {
        QString text = QStringLiteral("#%1: %2").arg(e.index).arg(gestureName(e.gesture));
        if (e.gesture == Gesture::Key)
            return text + QLatin1Char(' ') + QKeySequence(QKeyCombination(e.modifiers, Qt::Key(e.key))).toString();
        if (e.gesture == Gesture::Tick)
            return text;
        text += QStringLiteral(", %1 button").arg(buttonName(e.button));
        if (e.gesture == Gesture::Chord)
            text += QStringLiteral(" then %1").arg(buttonName(e.second));
        text += QStringLiteral(", at (%1, %2)").arg(e.from.x()).arg(e.from.y());
        if (e.to != e.from)
            text += QStringLiteral(" to (%1, %2)").arg(e.to.x()).arg(e.to.y());
        return text + ", on " + e.under;
    }

    QString report(const Event &e, const QString &broken, int events)
    {
        // The description and the broken rule go in with a single arg() call, so a percent sign
        // inside the first cannot be taken for a place marker.
        QString text = QStringLiteral("\nseed %1, %2 events\n  event %3\n  broke: %4\n  earlier events:\n")
                           .arg(m_seed)
                           .arg(events)
                           .arg(describe(e), broken);
        for (const Event &earlier : m_history)
            if (earlier.index != e.index)
                text += "    " + describe(earlier) + "\n";
        // The rerun asks for just as many events as it took to fail. Since the draws do not depend
        // on the total, it ends with the failing event.
        return text
            + QStringLiteral("  rerun: %1 PETRINET_SEED=%2 PETRINET_EVENTS=%3 tst_randomuse")
                  .arg(testEnvironment::rerunPrefix())
                  .arg(m_seed)
                  .arg(e.index);
    }

    std::uint32_t m_seed;
    std::mt19937 m_rng;
    std::unique_ptr<WindowFixture> m_fx;
    QRect m_focus{1, 1, VisibleColumns, VisibleRows};
    Coverage m_coverage;
    std::deque<Event> m_history;
    // Holds good only while m_wasRunning is true; the next entry into run mode overwrites it.
    NetSnapshot m_kindsAtRunStart;
    bool m_wasRunning = false, m_autoWasOn = false;
    int m_messagesSeen = 0;
    std::uint32_t m_clock = 0;
    int m_drawBound = -1, m_drawn = -1;
    // Borrowed from the window in m_fx and valid only as long as that fixture lives; open() looks
    // them up anew.
    QWidget *m_runPanel = nullptr, *m_runButton = nullptr, *m_quit = nullptr;
    QPushButton *m_autoButton = nullptr;
    // Kept in RGB32 so that pixels compare as plain numbers. A code without a glyph leaves a null
    // image, which brokenPicture() treats as a cell of its own kind.
    std::array<QImage, 15> m_glyphImages{};
};

} // namespace

class RandomUseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void randomUseKeepsEveryRule_data();
    void randomUseKeepsEveryRule();
    // Must stay behind the slot above: Qt Test runs slots in the order of declaration, and this
    // one reads the total gathered there. Called alone it finds no events and skips.
    void randomUseReachedFiringsRefusalsAndDeaths();

private:
    Coverage m_total; // over every seed of this run
};

void RandomUseTest::initTestCase()
{
    // Quit closes the window; the test opens a fresh one and goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void RandomUseTest::randomUseKeepsEveryRule_data()
{
    // Names and types must match the QFETCH lines of the test itself.
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("events");
    const int events = environmentNumber("PETRINET_EVENTS", DefaultEvents);
    if (qEnvironmentVariableIsSet("PETRINET_SEED")) {
        // Not read through environmentNumber(), which would turn 0 into the fallback; here 0 is a
        // seed like others. Naming one seed also makes the two variables for a range of seeds
        // irrelevant.
        const uint seed = qEnvironmentVariable("PETRINET_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed << events;
        return;
    }
    const uint first = uint(environmentNumber("PETRINET_FIRST_SEED", 1));
    // A first seed of 10 and 3 seeds give the rows 10, 11 and 12.
    for (uint seed = first; seed < first + uint(environmentNumber("PETRINET_SEEDS", DefaultSeeds)); ++seed)
        QTest::addRow("seed %u", seed) << seed << events;
}

// Whatever a user clicks, in any order, and whatever is undone and redone: counts stay in range
// and only in places, labels show them, outlines are blue exactly on the transitions that can
// fire, the controls agree with the mode, kinds stay put while running, and no other window opens.
void RandomUseTest::randomUseKeepsEveryRule()
{
    QFETCH(uint, seed);
    QFETCH(int, events);
    RandomUser user(seed);
    const QString broken = user.run(events);
    const Coverage &c = user.coverage();
    qInfo("seed %u: %d events (%d clicks, %d double clicks, %d drags, %d chords, %d keys, %d ticks), "
          "%d runs entered, %d auto runs, %d of %d run-mode events with a transition enabled, "
          "%d firings by tick, %d clicks that moved tokens, %d \"cannot fire\", %d deaths, %d reopened, "
          "%d questions on quitting, %d pictures checked, up to %d transitions and %d places with tokens",
        seed, c.events, c.clicks, c.doubleClicks, c.drags, c.chords, c.keys, c.ticks, c.runEntries, c.autoStarts,
        c.runEventsWithEnabled, c.runEvents, c.autoFirings, c.clickFirings, c.cannotFire, c.deaths, c.reopened,
        c.quitQuestions, c.pictures, c.transitionsSeen, c.tokensSeen);
    // Added before the verdict, because QFAIL leaves the function; a seed that fails still counts
    // towards what the run reached.
    m_total.events += c.events;
    m_total.autoFirings += c.autoFirings;
    m_total.clickFirings += c.clickFirings;
    m_total.cannotFire += c.cannotFire;
    m_total.deaths += c.deaths;
    m_total.runEvents += c.runEvents;
    m_total.runEventsWithEnabled += c.runEventsWithEnabled;
    if (!broken.isEmpty())
        QFAIL(qPrintable(broken));
}

// The events reached what matters: nets fired by tick and by click, clicks refused, auto runs
// that ran dry, and a good share of run-mode time with something to fire. A run of a few
// hundred events, such as a rerun of one failure, is too short to ask this of.
void RandomUseTest::randomUseReachedFiringsRefusalsAndDeaths()
{
    const Coverage &c = m_total;
    qInfo("%d events: %d firings by tick, %d clicks that moved tokens, %d \"cannot fire\", %d deaths, "
          "%d of %d run-mode events with a transition enabled",
        c.events, c.autoFirings, c.clickFirings, c.cannotFire, c.deaths, c.runEventsWithEnabled, c.runEvents);
    // Six seeds at either default length lie far above this limit, so a skip means that the
    // environment shortened the run or that seeds failed early.
    if (c.events < 2000)
        QSKIP("too few events to judge");
    QVERIFY2(c.autoFirings > 0 && c.clickFirings > 0, "no transition fired");
    QVERIFY2(c.cannotFire > 0, "no click on a transition that cannot fire");
    QVERIFY2(c.deaths > 0, "no auto run ran dry");
    // Multiplying avoids a division, so no run-mode events at all simply fail the comparison. Of
    // 1000 such events 501 are enough and 500 are not.
    QVERIFY2(c.runEventsWithEnabled * 2 > c.runEvents, "run mode had nothing to fire most of the time");
}

PETRINET_TEST_MAIN(RandomUseTest, 1)
#include "tst_randomuse.moc"
