// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowdialogs.h"

#include "filedialogs.h"
#include "messagebox.h"

#include <QApplication>
#include <QWindow>

namespace {

// A box that closes with a dialog opened at once ("Save changes?", then the
// file dialog) can leave the window focused by the window system while Qt's
// widgets count no window active: it took the focus back while the dialog
// still blocked it. Its keys then reach no control, and screen readers hear
// nothing of it. Once the last of them is closed, the window is made active.
void settleActivation(QWidget *window)
{
    if (QGuiApplication::focusWindow() == window->windowHandle() && !QApplication::activeWindow()
        && !QApplication::activeModalWidget())
        QApplication::setActiveWindow(window);
}

template <class Ask> auto settledAfter(QWidget *window, Ask ask)
{
    const auto answer = ask();
    settleActivation(window);
    return answer;
}

} // namespace

void TWindowDialogs::showMessage(const QString &text)
{
    showInformation(m_window, text);
    settleActivation(m_window);
}

void TWindowDialogs::showWarning(const QString &text)
{
    ::showWarning(m_window, text);
    settleActivation(m_window);
}

TSaveAnswer TWindowDialogs::askSaveChanges(const QString &text)
{
    switch (settledAfter(m_window, [&] { return ::askSaveChanges(m_window, text); })) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
    }
}

bool TWindowDialogs::askReplaceFile(const QString &fileName)
{
    return settledAfter(m_window, [&] { return askToReplace(m_window, fileName); });
}

QString TWindowDialogs::askOpenName(const QString &folder)
{
    return settledAfter(m_window, [&] { return askOpenFileName(m_window, folder); });
}

QString TWindowDialogs::askSaveName(const QString &proposed)
{
    return settledAfter(m_window, [&] { return askSaveFileName(m_window, proposed); });
}

QString TWindowDialogs::askExportName(const QString &proposed)
{
    return settledAfter(m_window, [&] { return askExportFileName(m_window, proposed); });
}

bool TWindowDialogs::askPrint(QPrinter &printer, bool preview, const TPrintJob &job)
{
    return settledAfter(m_window, [&] { return askToPrint(m_window, printer, preview, job); });
}

QString TWindowDialogs::askGraphExportName(const QString &proposed)
{
    QWidget *over = m_graphWindow ? m_graphWindow.data() : m_window;
    return settledAfter(over, [&] { return askGraphExportFileName(over, proposed); });
}
