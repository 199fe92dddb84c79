// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileworkflow.h"

#include "pnml.h"

#include <QFileInfo>

QString withPnmlSuffix(const QString &name)
{
    // An ending in another case counts, so "net.PNML" stays as it is while "net" becomes
    // "net.pnml". An empty name would become ".pnml", which is why saveAs() tests for a cancelled
    // dialog first.
    static const QString suffix = QStringLiteral(".pnml");
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

TFileWorkflow::TFileWorkflow(
    TNetDocument &document, TUserDialogs &dialogs, std::function<QSize()> reach, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_dialogs(&dialogs)
    , m_reach(std::move(reach))
{
}

bool TFileWorkflow::open()
{
    if (!mayLetGo())
        return false;
    // Asked only now: a save in answer may have given the net its first folder.
    const QString &current = m_document.fileName();
    const QString path = m_dialogs->askOpenName(current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
    if (path.isEmpty())
        return false;
    // The file is read in full before the document is touched; read() has already told the user of
    // a failure.
    const std::optional<TNet> net = read(path);
    if (!net)
        return false;
    replaceWith(*net, path);
    return true;
}

bool TFileWorkflow::openFile(const QString &path)
{
    std::optional<TNet> net = read(path);
    if (!net)
        return false;
    // The order of the tests matters: an unchanged net skips both the question and the second
    // read. If b.pnml is dropped on a changed b.pnml and the answer is Save, the first read holds
    // the old contents, so net is assigned anew.
    if (m_document.isModified() && (!mayLetGo() || !(net = read(path))))
        return false;
    replaceWith(*net, path);
    return true;
}

bool TFileWorkflow::save()
{
    return m_document.fileName().isEmpty() ? saveAs() : saveTo(m_document.fileName());
}

bool TFileWorkflow::saveAs()
{
    const QString typed = m_dialogs->askSaveName(m_document.fileName());
    if (typed.isEmpty())
        return false;
    // The dialog asked about the name it returned, not about the one the
    // suffix makes of it ("week 3.lesson" becomes "week 3.lesson.pnml").
    const QString path = withPnmlSuffix(typed);
    const QFileInfo file(path);
    // When the suffix changed nothing, the question is skipped. A folder of that name gets no
    // question either, and goes on to saveTo().
    if (path != typed && file.exists() && !file.isDir() && !m_dialogs->askReplaceFile(file.fileName()))
        return false;
    return saveTo(path);
}

bool TFileWorkflow::mayLetGo()
{
    if (!m_document.isModified())
        return true;
    const QString &file = m_document.fileName();
    const QString name = file.isEmpty() ? QStringLiteral("the new net") : QFileInfo(file).fileName();
    switch (m_dialogs->askSaveChanges(QStringLiteral("Save changes to %1?").arg(name))) {
    // A net without a file goes on to saveAs() here, so cancelling the name dialog also keeps the
    // net.
    case TSaveAnswer::Save: return save();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: return false;
    }
    return false;
}

std::optional<TNet> TFileWorkflow::read(const QString &path)
{
    // The reach is fetched at each read, so a second read uses the limits of that moment.
    TPnmlResult result = readPnmlFile(path, m_reach());
    if (const auto *error = std::get_if<TPnmlError>(&result)) {
        m_dialogs->showWarning(QStringLiteral("Cannot open %1.").arg(error->message()));
        return std::nullopt;
    }
    return std::get<TNet>(std::move(result));
}

void TFileWorkflow::replaceWith(const TNet &net, const QString &path)
{
    // Directly connected receivers run before the document changes and still find the old net
    // there.
    emit aboutToReplace();
    m_document.replaceNet(net, path);
    emit opened(m_document.fileName());
}

bool TFileWorkflow::saveTo(const QString &path)
{
    // A value here means failure; an empty optional means the net was saved.
    if (const std::optional<TPnmlError> error = m_document.save(path)) {
        m_dialogs->showWarning(QStringLiteral("Cannot save %1.").arg(error->message()));
        return false;
    }
    emit saved(m_document.fileName());
    return true;
}
