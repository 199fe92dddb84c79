// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the platform under test lets a program do with its windows. A test
// that needs more than a platform gives, a window or box placed by the
// program or a window made active, skips there and says why.
#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// On Wayland the compositor places every window and box; a program cannot.
inline bool programPlacesWindows()
{
    return !onWayland();
}

// Whether the window became active within the deadline. A window manager
// activates a new window a moment after it shows; offscreen does it at once.
inline bool waitForActiveWindow(QWidget *window, int timeoutMs = 5000)
{
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, timeoutMs);
}

#define SKIP_UNLESS_PROGRAM_PLACES_WINDOWS()                                                                           \
    do {                                                                                                               \
        if (!programPlacesWindows())                                                                                   \
            QSKIP("on Wayland the compositor places windows and boxes, not the program");                              \
    } while (false)

// Waits for the window to become active. A Wayland compositor activates
// windows as it sees fit, and a headless one never does: the test skips
// there. Anywhere else a window that never becomes active fails it.
#define WAIT_FOR_ACTIVE_WINDOW_OR_SKIP(window)                                                                         \
    do {                                                                                                               \
        if (!waitForActiveWindow(window)) {                                                                            \
            if (onWayland())                                                                                           \
                QSKIP("the Wayland compositor did not activate the window (a headless one never does)");               \
            QFAIL("the window did not become active within 5 s");                                                      \
        }                                                                                                              \
    } while (false)
