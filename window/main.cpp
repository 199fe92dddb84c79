// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"
#include "tform1.h"

#include <QApplication>
#include <QIcon>

// The name of the installed desktop entry, without ".desktop": desktops use it
// to match the running window with its menu entry and icon.
static const char DesktopId[] = "io.github.petrinet.simulator";

// The net file named on the command line, if any: the first argument that is
// no option. Qt has taken out the options it knows; others are ignored.
static QString fileArgument(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1))
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
    return {};
}

int main(int argc, char *argv[])
{
    // Before any QApplication: the command line needs no display.
    if (wantsCommandLine(argc, argv))
        return runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    app.setWindowIcon(QIcon(QStringLiteral(":/resources/petrinet.png"))); // MAINICON
    TForm1 form;
    form.show();
    // Over the window: a file that cannot be opened says why, and the empty
    // net stays.
    if (const QString file = fileArgument(QCoreApplication::arguments()); !file.isEmpty())
        form.openFile(file);
    return app.exec();
}
