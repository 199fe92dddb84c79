// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program asks and tells its user, answered by the window's own
// message boxes (messagebox.h) and file dialogs (filedialogs.h), each above
// the window that shows them.
#pragma once

#include "userdialogs.h"

class QWidget;

class TWindowDialogs : public TUserDialogs {
public:
    explicit TWindowDialogs(QWidget *window)
        : m_window(window)
    {
    }

    void showMessage(const QString &text) override;
    void showWarning(const QString &text) override;
    TSaveAnswer askSaveChanges(const QString &text) override;
    bool askReplaceFile(const QString &fileName) override;
    QString askOpenName(const QString &folder) override;
    QString askSaveName(const QString &proposed) override;
    QString askExportName(const QString &proposed) override;

private:
    QWidget *m_window;
};
