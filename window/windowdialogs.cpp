// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowdialogs.h"

#include "filedialogs.h"
#include "messagebox.h"

void TWindowDialogs::showMessage(const QString &text)
{
    showInformation(m_window, text);
}

void TWindowDialogs::showWarning(const QString &text)
{
    ::showWarning(m_window, text);
}

TSaveAnswer TWindowDialogs::askSaveChanges(const QString &text)
{
    switch (::askSaveChanges(m_window, text)) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
    }
}

bool TWindowDialogs::askReplaceFile(const QString &fileName)
{
    return askToReplace(m_window, fileName);
}

QString TWindowDialogs::askOpenName(const QString &folder)
{
    return askOpenFileName(m_window, folder);
}

QString TWindowDialogs::askSaveName(const QString &proposed)
{
    return askSaveFileName(m_window, proposed);
}

QString TWindowDialogs::askExportName(const QString &proposed)
{
    return askExportFileName(m_window, proposed);
}

bool TWindowDialogs::askPrint(QPrinter &printer, bool preview, const TPrintJob &job)
{
    return askToPrint(m_window, printer, preview, job);
}

QString TWindowDialogs::askGraphExportName(const QString &proposed)
{
    return askGraphExportFileName(m_graphWindow ? m_graphWindow.data() : m_window, proposed);
}
