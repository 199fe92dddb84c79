// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a window of the program's own (the history, the reachability graph)
// opens: beside the main window, right or else left, as tall as it where the
// screen has room, so that the net stays in sight.
#pragma once

class QWidget;

// Gives beside this width and places it by window. (Where the desktop places
// windows itself, as on Wayland, it decides.)
void placeBeside(QWidget *beside, const QWidget *window, int width);
