// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filedialogs.h"

#include "messagebox.h"
#include "netexport.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

const QString PNML_FILTER = QStringLiteral("Petri nets (*.pnml)");
const QString ALL_FILES_FILTER = QStringLiteral("All files (*)");

namespace {

const QString Suffix = QStringLiteral("pnml");

const TPictureFormat PictureFormats[] = {TPictureFormat::Svg, TPictureFormat::Pdf, TPictureFormat::Png};

QString pictureFilter(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Svg: return QStringLiteral("SVG pictures (*.svg)");
    case TPictureFormat::Pdf: return QStringLiteral("PDF documents (*.pdf)");
    case TPictureFormat::Png: return QStringLiteral("PNG pictures (*.png)");
    }
    return {};
}

} // namespace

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

QString pictureNameFor(const QString &netFile)
{
    if (netFile.isEmpty())
        return {};
    const QFileInfo net(netFile);
    return net.dir().filePath(net.completeBaseName() + QLatin1Char('.') + pictureSuffix(TPictureFormat::Svg));
}

// The dialog asks nothing itself: a desktop's dialog would ask about the name
// typed, not about the one with the suffix that is added to it.
QString askExportFileName(QWidget *window, const QString &proposed)
{
    QStringList filters;
    for (TPictureFormat format : PictureFormats)
        filters << pictureFilter(format);
    QFileDialog dialog(
        window, QStringLiteral("Export a picture of the net"), proposed, filters.join(QLatin1String(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectNameFilter(pictureFilter(pictureFormatOf(proposed).value_or(TPictureFormat::Svg)));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString path = dialog.selectedFiles().constFirst();
        // The suffix typed chooses the kind; else the kind chosen adds its own.
        const auto chosen = std::ranges::find(PictureFormats, dialog.selectedNameFilter(), pictureFilter);
        const TPictureFormat kind = chosen != std::end(PictureFormats) ? *chosen : TPictureFormat::Svg;
        if (!pictureFormatOf(path))
            path += QLatin1Char('.') + pictureSuffix(kind);
        if (!QFileInfo::exists(path) || askToReplace(window, QFileInfo(path).fileName()))
            return path;
        dialog.selectFile(path); // back to the dialog, as the user left it
    }
}
