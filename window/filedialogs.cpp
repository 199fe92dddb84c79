// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filedialogs.h"

#include <QFileDialog>

const QString PNML_FILTER = QStringLiteral("Petri nets (*.pnml)");
const QString ALL_FILES_FILTER = QStringLiteral("All files (*)");

namespace {
const QString Suffix = QStringLiteral("pnml");
}

QString withPnmlSuffix(const QString &name)
{
    return name.endsWith(QLatin1Char('.') + Suffix, Qt::CaseInsensitive) ? name : name + QLatin1Char('.') + Suffix;
}

QString askOpenFileName(QWidget *window, const QString &folder)
{
    // Other tools save their nets under other suffixes, such as ".xml".
    return QFileDialog::getOpenFileName(
        window, QStringLiteral("Open a net"), folder, PNML_FILTER + QStringLiteral(";;") + ALL_FILES_FILTER);
}

QString askSaveFileName(QWidget *window, const QString &proposed)
{
    QFileDialog dialog(window, QStringLiteral("Save the net"), proposed, PNML_FILTER);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
