// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window asks and tells its user: the file workflow's questions
// and messages, and beyond them printing and the names of the reachability
// graph's pictures. TWindowDialogs answers with the window's own message
// boxes (messagebox.h), file dialogs (filedialogs.h) and print dialogs
// (printdialogs.h), each above the window it belongs to; tests answer in
// advance.
#pragma once

#include "printdialogs.h"
#include "userdialogs.h"

#include <QPointer>
#include <QWidget>

class TFormDialogs : public TUserDialogs {
public:
    // How to print, with the print dialog or first the preview, printing
    // through the job; true once it ran, false when cancelled.
    virtual bool askPrint(QPrinter &printer, bool preview, const TPrintJob &job) = 0;
    // A name for a picture of the reachability graph, or its DOT file,
    // proposed first; empty when the user cancels.
    virtual QString askGraphExportName(const QString &proposed) = 0;
};

class TWindowDialogs : public TFormDialogs {
public:
    explicit TWindowDialogs(QWidget *window)
        : m_window(window)
    {
    }

    // The graph's window, above which its pictures are asked for.
    void setGraphWindow(QWidget *window) { m_graphWindow = window; }

    void showMessage(const QString &text) override;
    void showWarning(const QString &text) override;
    TSaveAnswer askSaveChanges(const QString &text) override;
    bool askReplaceFile(const QString &fileName) override;
    QString askOpenName(const QString &folder) override;
    QString askSaveName(const QString &proposed) override;
    QString askExportName(const QString &proposed) override;
    bool askPrint(QPrinter &printer, bool preview, const TPrintJob &job) override;
    QString askGraphExportName(const QString &proposed) override;

private:
    QWidget *m_window;
    QPointer<QWidget> m_graphWindow;
};
