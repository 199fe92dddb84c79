// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// petrinet-manpage MANUAL.md CHANGELOG VERSION OUTPUT: writes the manual page
// petrinet(1) from the manual, dated as the changelog's newest entry. Run by
// the build; fails, saying why, rather than write half a page.
#include "manual.h"
#include "manualpage.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "petrinet-manpage: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's Markdown reader sizes headings from the application's font; no
    // window is shown, whatever the desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return fail(QStringLiteral("usage: petrinet-manpage MANUAL.md CHANGELOG VERSION OUTPUT"));
    const auto readAll = [](const QString &path, QString &text) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromUtf8(file.readAll());
        return true;
    };
    QString markdown, changelog;
    if (!readAll(arguments.at(1), markdown))
        return fail(QStringLiteral("cannot read %1").arg(arguments.at(1)));
    if (!readAll(arguments.at(2), changelog))
        return fail(QStringLiteral("cannot read %1").arg(arguments.at(2)));
    const QString date = newestChangelogDate(changelog);
    if (date.isEmpty())
        return fail(QStringLiteral("%1 has no dated entry").arg(arguments.at(2)));

    QTextDocument document;
    manual::read(document, markdown);
    const QString page = manualPage(document,
        {QStringLiteral("petrinet"), 1, date, QStringLiteral("petrinet ") + arguments.at(3),
            QStringLiteral("User Commands")});
    QSaveFile out(arguments.at(4));
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0 || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(arguments.at(4)));
    return 0;
}
