// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform1.h"

#include <QApplication>
#include <QIcon>

// The name of the installed desktop entry, without ".desktop": desktops use it
// to match the running window with its menu entry and icon.
static const char DesktopId[] = "io.github.petrinet.simulator";

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    app.setWindowIcon(QIcon(QStringLiteral(":/resources/petrinet.png"))); // MAINICON
    TForm1 form;
    form.show();
    return app.exec();
}
