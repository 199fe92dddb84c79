// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the two start-up programs: notes how long each phase of start-up
// took, counted from the moment the runner spawned the process, and ends the
// program once the window's first complete frame is painted.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The runner puts its spawn time in STARTUP_T0_NS; run by hand, phases count from main().
inline long long startupOrigin()
{
    static const long long origin = [] {
        const char *t0 = std::getenv("STARTUP_T0_NS");
        return t0 ? std::atoll(t0) : monotonicNs();
    }();
    return origin;
}

// One line the runner reads: "phase NAME MILLISECONDS".
inline void notePhase(const char *name)
{
    std::printf("phase %s %.3f\n", name, double(monotonicNs() - startupOrigin()) / 1e6);
    std::fflush(stdout);
}

// The first paint event of the top-level widget arrives while its whole tree is
// painted and flushed in one go; a queued call runs only once that has
// returned, so it sees the first complete frame.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    notePhase("frame");
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
