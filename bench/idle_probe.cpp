// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether the shown window rests when nothing happens: the timers registered,
// how often the event loop wakes and the CPU time the process spends over a
// few idle seconds; then the same with the auto run on, which should wake
// once a second for its tick and do nothing else.
//
//   idle_probe [--label TEXT] [--seconds N]
#include "quietdialogs.h"
#include "tform1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t); // every thread of the process
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every timer the event dispatcher holds for any object reachable from the
// application, its widgets and windows, and the window's own Timer1.
QStringList registeredTimers(TForm1 &form)
{
    std::set<QObject *> objects{qApp, &form.Timer1};
    const auto addTree = [&](QObject *root) {
        objects.insert(root);
        for (QObject *child : root->findChildren<QObject *>())
            objects.insert(child);
    };
    addTree(qApp);
    for (QWidget *widget : QApplication::allWidgets())
        addTree(widget);
    for (QWindow *window : QGuiApplication::allWindows())
        addTree(window);

    QStringList timers;
    for (QObject *object : objects)
        for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
            const QString name = object == &form.Timer1 ? QStringLiteral("Timer1") : object->objectName();
            timers << QStringLiteral("%1 %2 every %3 ms")
                          .arg(QString::fromLatin1(object->metaObject()->className()), name)
                          .arg(timer.interval);
        }
    return timers;
}

// Times the main thread went to sleep and was woken: its voluntary context switches.
long mainThreadSleeps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

struct Sample {
    QStringList timers; // registered as the measure starts, before its own end timer
    long wakeups = 0; // from sleep, not counting the one that ends the measure
    int passes = 0; // of the event loop, likewise
    int strayPasses = 0; // passes that belong to no tick
    int ticks = 0;
    double cpuMs = 0;
};

// Lets the event loop run for a while and counts what it did. A pass of the
// event loop belongs to a tick when it comes just before the tick's handler
// (the pass that delivers it) or within 100 ms after it (its repaint and the
// display server's answers to it).
Sample measure(TForm1 &form, int milliseconds)
{
    Sample sample;
    sample.timers = registeredTimers(form);
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> passes, ticks;
    const auto woke = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
        [&] { passes.push_back(clock.elapsed()); });
    const auto ticked = QObject::connect(&form.Timer1, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
    const double cpu0 = processCpuMs();
    const long sleeps0 = mainThreadSleeps();
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    sample.cpuMs = processCpuMs() - cpu0;
    sample.wakeups = std::max(0L, mainThreadSleeps() - sleeps0 - 1);
    QObject::disconnect(woke);
    QObject::disconnect(ticked);

    if (!passes.empty())
        passes.pop_back(); // the end of the measure
    sample.passes = int(passes.size());
    sample.ticks = int(ticks.size());
    for (const qint64 pass : passes)
        if (std::none_of(
                ticks.begin(), ticks.end(), [&](qint64 tick) { return pass >= tick - 5 && pass <= tick + 100; }))
            ++sample.strayPasses;
    return sample;
}

// Lets whatever the last action queued run its course, without a timer.
void settle()
{
    QTest::qWait(500);
}

QString listed(const QStringList &timers)
{
    return timers.isEmpty() ? QStringLiteral("none") : timers.join(", ");
}

// A net that lives for ever: one token going round A -> T -> B -> T2 -> A, so
// every tick fires a transition and changes two counts and two outlines.
void drawRoundabout(TForm1 &form)
{
    TNet net;
    net.Items(1, 1).setState(TItemState::Place);
    net.Items(1, 1).setValue(1);
    net.Items(2, 1).setState(TItemState::Transition);
    net.Items(3, 1).setState(TItemState::Place);
    net.Items(2, 2).setState(TItemState::Transition);
    const auto arc = [&](int c, int r, int code) {
        TArcCell &cell = net.Arrows(c, r);
        while (cell.Tag() != code)
            cell.cycle();
    };
    arc(2, 1, ArcCode::Right); // A -> T
    arc(4, 1, ArcCode::Right); // T -> B
    arc(4, 2, ArcCode::DownLeft); // B -> T2
    arc(2, 2, ArcCode::UpLeft); // T2 -> A
    form.document.replaceNet(net, {});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString label = QGuiApplication::platformName();
    int seconds = 3;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--label"))
            label = args[++i];
        else if (args[i] == QLatin1String("--seconds"))
            seconds = std::max(1, args[++i].toInt());
    }

    QuietDialogs dialogs;
    TForm1 form;
    form.useDialogs(&dialogs);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the main window was never exposed");
    settle();

    const Sample idle = measure(form, seconds * 1000);
    const bool timer1Idle = !form.Timer1.isActive();

    drawRoundabout(form);
    form.findChild<QPushButton *>(QStringLiteral("RunButton"))->click();
    form.findChild<QPushButton *>(QStringLiteral("Button1"))->click(); // start auto
    settle();
    const Sample running = measure(form, seconds * 1000);
    const int marked = int(std::ranges::count_if(form.net().Items, [](const TItem &n) { return n.isMarked(); }));

    std::printf("Idle on %s, %d s each\n", qPrintable(label), seconds);
    std::printf("  shown, idle:  Timer1 %s; timers: %s; %ld wake-ups, %d event loop passes; CPU %.2f ms\n",
        timer1Idle ? "stopped" : "RUNNING", qPrintable(listed(idle.timers)), idle.wakeups, idle.passes, idle.cpuMs);
    std::printf("  auto run on:  timers: %s; %d ticks, %ld wake-ups, %d event loop passes, %d of them outside a "
                "tick; CPU %.2f ms (%.2f ms a tick); %d marked\n",
        qPrintable(listed(running.timers)), running.ticks, running.wakeups, running.passes, running.strayPasses,
        running.cpuMs, running.ticks ? running.cpuMs / running.ticks : 0.0, marked);

    const bool idleMet = timer1Idle && idle.timers.isEmpty() && idle.wakeups == 0 && idle.passes == 0;
    std::printf("target  idle, %s: %d timers, %ld wake-ups, CPU %.2f ms in %d s (target: no timer, no wake-up): %s\n",
        qPrintable(label), int(idle.timers.size()), idle.wakeups, idle.cpuMs, seconds, idleMet ? "met" : "MISSED");
    const bool onlyTimer1 = running.timers.size() == 1 && running.timers.front().contains(QLatin1String("Timer1"));
    const bool autoMet = onlyTimer1 && running.ticks >= seconds - 1 && running.strayPasses == 0;
    std::printf("target  auto run, %s: %d timers, %d ticks in %d s, %d event loop passes outside a tick (target: "
                "Timer1 alone, waking only for its tick): %s\n",
        qPrintable(label), int(running.timers.size()), running.ticks, seconds, running.strayPasses,
        autoMet ? "met" : "MISSED");
    return 0;
}
