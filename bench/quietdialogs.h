// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Dialogs for a measured window: messages show nowhere, and every question is
// answered as by a user who cancels, so that no box stops a measurement.
#pragma once

#include "windowdialogs.h"

class QuietDialogs : public TFormDialogs {
public:
    void showMessage(const QString &) override { }
    void showWarning(const QString &) override { }
    TSaveAnswer askSaveChanges(const QString &) override { return TSaveAnswer::Cancel; }
    bool askReplaceFile(const QString &) override { return false; }
    QString askOpenName(const QString &) override { return {}; }
    QString askSaveName(const QString &) override { return {}; }
    QString askExportName(const QString &) override { return {}; }
    bool askPrint(QPrinter &, bool, const TPrintJob &) override { return false; }
    QString askGraphExportName(const QString &) override { return {}; }
};
