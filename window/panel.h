// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A raised panel inside the window, such as the run panel. Its own class so
// that screen readers find it as a panel: Qt gives a plain frame the role of
// a window of its own.
#pragma once

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;
};
