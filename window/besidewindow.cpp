// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "besidewindow.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

// Sizes the window, then tries the right side of the main window and then the left; if neither has
// room, it is resized but not moved.
void placeBeside(QWidget *beside, const QWidget *window, int width)
{
    constexpr int Gap = 8;
    const QScreen *screen = window->screen();
    if (!screen) {
        beside->resize(width, window->height());
        return;
    }
    const QRect frame = window->frameGeometry(), available = screen->availableGeometry();
    // The main window's frame thickness stands in for that of beside, which may not have a frame
    // yet.
    const QMargins margins(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    // Never taller than the screen: a large scale makes the main window so.
    beside->resize(width, std::min(window->height(), available.height() - margins.top() - margins.bottom()));
    const int framedWidth = width + margins.left() + margins.right();
    const int framedHeight = beside->height() + margins.top() + margins.bottom();
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - framedHeight);
    // With a frame ending at pixel 1000 and a framed width of 500, 1508 must fit; the window then
    // starts at 1009, leaving 8 pixels free.
    if (frame.right() + Gap + framedWidth <= available.right())
        beside->move(frame.right() + 1 + Gap, top);
    else if (frame.left() - Gap - framedWidth >= available.left())
        beside->move(frame.left() - Gap - framedWidth, top);
}
