// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of the real program: builds the main window, shows it and ends
// when its first complete frame has been painted. Built with EMPTY_NET_AREA it
// is the floor the window is measured against: the same window with nothing
// in its net area (no net, no grid lines), so the difference is what the net
// and its drawing cost. Built with ACCESSIBILITY_ON it joins the accessibility
// bus as it does when a screen reader runs.
#include "firstframe.h"
#include "tform1.h"

#ifdef EMPTY_NET_AREA
#include "netview.h"
#endif

int main(int argc, char *argv[])
{
    startupOrigin();
    notePhase("main");
#ifdef ACCESSIBILITY_ON
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
    QApplication app(argc, argv);
    notePhase("application");
    TForm1 form;
#ifdef EMPTY_NET_AREA
    auto *area = form.findChild<TNetView *>(QStringLiteral("NetArea"));
    area->setNet(nullptr);
    area->setGridShown(false);
#endif
    notePhase("window");
    FirstFrame probe(&form);
    form.show();
    return app.exec();
}
