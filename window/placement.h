// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the small windows beside the main one open: the history and the help.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a frame of this size goes, beside the main window's frame and on the
// screen's available area: right of it where there is room, else left, else
// below, else above; where none has room, at the screen's left or right edge,
// whichever covers less of the net (then of the main window), so that the
// net stays in sight as far as it can.
QPoint besideFramePlace(const QRect &mainFrame, const QRect &net, const QSize &frame, const QRect &screen);

// How wide a frame beside the main window's frame may be: as wide as asked
// where one of besideFramePlace's four places has room for it; else as wide
// as the wider side's room, where that is at least leastWidth, so that the
// frame stands beside the net instead of on it; else as wide as asked.
int besideFrameWidth(const QRect &mainFrame, const QSize &frame, int leastWidth, const QRect &screen);

// Sizes a window beside the main window to this width (or narrower, down to
// leastWidth, where only that keeps it off the net: besideFrameWidth; none:
// never narrower) and at
// least the main window's height (never wider or taller than the screen: a
// large scale makes a small screen so), and puts it beside the main window
// (besideFramePlace), keeping the net in sight. net is the net area in global
// coordinates. (Where the desktop places windows itself, as on Wayland, it
// decides.)
void placeBeside(
    QWidget *beside, const QWidget *window, const QRect &net, int width, int leastHeight = 0, int leastWidth = 0);
