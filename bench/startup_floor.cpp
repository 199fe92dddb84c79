// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor for start-up: an empty top-level window of the main window's
// client size and title, shown until its first frame has been painted. Built
// with FLOOR_WITH_TEXT it also shows one line of text, so that it loads fonts
// as every window with a caption must.
#include "firstframe.h"

#ifdef FLOOR_WITH_TEXT
#include <QLabel>
#endif

int main(int argc, char *argv[])
{
    startupOrigin();
    notePhase("main");
    QApplication app(argc, argv);
    notePhase("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Petri net simulator"));
    window.setGeometry(347, 156, 508, 439);
#ifdef FLOOR_WITH_TEXT
    auto *text = new QLabel(QStringLiteral("Petri net simulator"), &window);
    text->move(52, 406);
#endif
    notePhase("window");
    FirstFrame probe(&window);
    window.show();
    return app.exec();
}
