// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program asks and tells its user, as one small interface: the
// window's own message boxes and file dialogs answer it (windowdialogs.h), and
// tests answer it in advance, noting what was asked.
#pragma once

#include <QString>

// The answers to "Save changes to NAME?".
enum class TSaveAnswer { Save, Discard, Cancel };

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Something that happened ("Petri Net has died."), with an information icon.
    virtual void showMessage(const QString &text) = 0;
    // Why something the user asked for could not be done.
    virtual void showWarning(const QString &text) = 0;
    // "Save changes to NAME?", with Save, Discard and Cancel; a box closed
    // otherwise is Cancel.
    virtual TSaveAnswer askSaveChanges(const QString &text) = 0;
    // Whether the existing file of this name (without its folder) may be replaced.
    virtual bool askReplaceFile(const QString &fileName) = 0;
    // A net file to open, the dialog starting in folder (the working folder
    // when empty); empty when the user cancels.
    virtual QString askOpenName(const QString &folder) = 0;
    // A name to save the net under, proposed first (a file, or none); empty
    // when the user cancels.
    virtual QString askSaveName(const QString &proposed) = 0;
    // A name for a picture of the net, proposed first (a file, or none);
    // empty when the user cancels.
    virtual QString askExportName(const QString &proposed) = 0;
};
