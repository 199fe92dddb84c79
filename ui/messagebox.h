// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

// Shows text in a modal box with an information icon and one OK button,
// titled with the program's file name. The box stays above the window that
// shows it and is centred on that window's screen where the platform lets a
// program place it.
void showInformation(QWidget *window, const QString &text);
