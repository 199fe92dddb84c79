// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the small windows beside the main one open: the history and the help.
#pragma once

class QWidget;

// Sizes a window beside the main window to this width and at least the main
// window's height (never taller than the screen: a large scale makes the main
// window so), and puts it right or else left of the main window where the
// screen has room, so that the net stays in sight. (Where the desktop places
// windows itself, as on Wayland, it decides.)
void placeBeside(QWidget *beside, const QWidget *window, int width, int leastHeight = 0);
