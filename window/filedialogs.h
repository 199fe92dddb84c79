// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions for a file name: Qt's file dialogs (or the desktop's), which
// show Petri net files.
#pragma once

#include <QString>

class QWidget;

// What the dialogs show of a folder: Petri net files, or in the Open dialog
// every file too.
extern const QString PNML_FILTER;
extern const QString ALL_FILES_FILTER;

// The name with ".pnml" after it, unless it ends so already (in any case).
QString withPnmlSuffix(const QString &name);

// A file to open, starting in folder (the working folder when empty); empty
// when the user cancels.
QString askOpenFileName(QWidget *window, const QString &folder);

// A name to save under, proposed first (a file or a folder, or none); the
// dialog adds the suffix when the name typed lacks one, and asks before an
// existing file is replaced. Empty when the user cancels.
QString askSaveFileName(QWidget *window, const QString &proposed);
