// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A guard in front of Qt's adaptor on the accessibility bus. Any program on
// the bus may call any method with any arguments; Qt 6.4's adaptor reads the
// arguments a method takes without checking that they are there, and a call
// with too few crashes the program. The guard answers a call whose arguments
// do not match its method with an error, as a D-Bus service should, and hands
// every other call on.
#pragma once

#include <QString>

// Puts the guard in place whenever Qt joins the accessibility bus. Call it
// once, before the first window shows.
void guardAccessibilityBus();

// Why a call of interface.member with these D-Bus argument types cannot be
// answered; empty when it can be handed on.
QString wrongArguments(const QString &interface, const QString &member, const QString &signature);
