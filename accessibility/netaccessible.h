// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net area as screen readers find it: a group of the lattice positions a
// click can reach, each named with what a sighted user sees there and acting
// as a click there does, through the same view as the mouse.
#pragma once

class QAccessibleInterface;
class QObject;

// The net view's accessible interface; null for any other object.
QAccessibleInterface *netAccessible(QObject *object);
