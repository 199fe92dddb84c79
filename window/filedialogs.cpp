// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filedialogs.h"

#include "messagebox.h"
#include "netexport.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSettings>

#include <algorithm>

const QString PNML_FILTER = QStringLiteral("Petri nets (*.pnml)");
const QString ALL_FILES_FILTER = QStringLiteral("All files (*)");

namespace {

const QString Suffix = QStringLiteral("pnml");

// What the export dialogs remember, in the user's settings
// (~/.config/petrinet/petrinet.conf on Linux).
const QString SettingsName = QStringLiteral("petrinet");
const QString OnlyTheNetKey = QStringLiteral("pictures/onlyTheNet");
const QString FolderKey = QStringLiteral("pictures/folder");

QSettings settings()
{
    return QSettings(SettingsName, SettingsName);
}

// A kind of file the export dialog offers: its filter and its suffix.
struct TFileKind {
    QString filter, suffix;
};

TFileKind pictureKind(TPictureFormat format)
{
    const QString suffix = pictureSuffix(format);
    switch (format) {
    case TPictureFormat::Svg: return {QStringLiteral("SVG pictures (*.svg)"), suffix};
    case TPictureFormat::Pdf: return {QStringLiteral("PDF documents (*.pdf)"), suffix};
    case TPictureFormat::Png: return {QStringLiteral("PNG pictures (*.png)"), suffix};
    }
    return {};
}

const QList<TFileKind> PictureKinds
    = {pictureKind(TPictureFormat::Svg), pictureKind(TPictureFormat::Pdf), pictureKind(TPictureFormat::Png)};
const TFileKind DotKind = {QStringLiteral("Graphviz DOT files (*.dot)"), QStringLiteral("dot")};

// The dialog asks nothing itself: a desktop's dialog would ask about the name
// typed, not about the one with the suffix that is added to it. It is Qt's
// own, which has room for a check box, and opens in the folder of the picture
// exported last where there was one and it is still there.
QString askKindOfFile(QWidget *window, const QString &title, const QString &proposed, const QList<TFileKind> &kinds,
    bool offerOnlyTheNet = false)
{
    QString start = proposed;
    if (const QString folder = settings().value(FolderKey).toString(); !folder.isEmpty() && QFileInfo(folder).isDir())
        start = QDir(folder).filePath(QFileInfo(proposed).fileName());
    QStringList filters;
    for (const TFileKind &kind : kinds)
        filters << kind.filter;
    const auto suffixed = [&](const QString &path) {
        return std::ranges::find_if(kinds,
            [&](const TFileKind &kind) { return path.endsWith(QLatin1Char('.') + kind.suffix, Qt::CaseInsensitive); });
    };
    QFileDialog dialog(window, title, start, filters.join(QLatin1String(";;")));
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectNameFilter(suffixed(proposed) != kinds.end() ? suffixed(proposed)->filter : kinds.constFirst().filter);
    QCheckBox *onlyTheNet = nullptr;
    if (offerOnlyTheNet) {
        onlyTheNet = new QCheckBox(QStringLiteral("Only the net"), &dialog);
        onlyTheNet->setObjectName(QStringLiteral("onlyTheNet"));
        onlyTheNet->setToolTip(
            QStringLiteral("The places, transitions and arrows with a node's margin, not the whole area"));
        onlyTheNet->setChecked(pictureExtent() == TPictureExtent::OnlyTheNet);
        // Under the list of kinds, where the dialog's grid has room.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(onlyTheNet, grid->rowCount(), 1);
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString path = dialog.selectedFiles().constFirst();
        // The suffix typed chooses the kind; else the kind chosen adds its own.
        const auto chosen = std::ranges::find(kinds, dialog.selectedNameFilter(), &TFileKind::filter);
        if (suffixed(path) == kinds.end())
            path += QLatin1Char('.') + (chosen != kinds.end() ? chosen->suffix : kinds.constFirst().suffix);
        if (!QFileInfo::exists(path) || askToReplace(window, QFileInfo(path).fileName())) {
            QSettings remembered = settings();
            if (onlyTheNet)
                remembered.setValue(OnlyTheNetKey, onlyTheNet->isChecked());
            remembered.setValue(FolderKey, QFileInfo(path).absolutePath());
            return path;
        }
        dialog.selectFile(path); // back to the dialog, as the user left it
    }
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

QString askExportFileName(QWidget *window, const QString &proposed)
{
    return askKindOfFile(window, QStringLiteral("Export a picture of the net"), proposed, PictureKinds, true);
}

TPictureExtent pictureExtent()
{
    return settings().value(OnlyTheNetKey, false).toBool() ? TPictureExtent::OnlyTheNet : TPictureExtent::WholeArea;
}

QString graphPictureNameFor(const QString &netFile)
{
    const QString name = QStringLiteral("graph.") + pictureSuffix(TPictureFormat::Svg);
    if (netFile.isEmpty())
        return name;
    const QFileInfo net(netFile);
    return net.dir().filePath(net.completeBaseName() + QLatin1Char('-') + name);
}

QString askGraphExportFileName(QWidget *window, const QString &proposed)
{
    return askKindOfFile(
        window, QStringLiteral("Export a picture of the reachability graph"), proposed, PictureKinds + QList{DotKind});
}
