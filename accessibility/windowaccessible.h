// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as screen readers find it: a frame (Qt gives a plain
// widget the role of a filler) whose objects come in the order Tab visits
// them, the net last, its panels as panels inside it, the net as a group of
// named positions, and a notification that says what happened.
#pragma once

class QString;
class QWidget;
struct QMetaObject;

// Gives the window, its panels and the net their accessible interfaces: the
// window's class and its panels' class are those given here. Call it before
// the window is made: Qt keeps the first interface it finds.
void installAccessibility(const QMetaObject &window, const QMetaObject &panel);

// Tells a screen reader what just happened in the window, without moving the
// keyboard: "Run mode, 2 transitions can fire". Does nothing while no screen
// reader listens.
void announce(QWidget *window, const QString &text);
