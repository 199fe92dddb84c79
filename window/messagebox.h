// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's message boxes: modal, titled with the program's file name,
// above the window that shows them and centred on that window's screen where
// the platform lets a program place them.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows text with an information icon and one OK button.
void showInformation(QWidget *window, const QString &text);

// Shows text with a warning icon and one OK button: something the user asked
// for could not be done.
void showWarning(QWidget *window, const QString &text);

// Asks text ("Save changes to NAME.pnml?") with the buttons Save, Discard and
// Cancel; Save is the default, Escape is Cancel. Returns the button chosen.
QMessageBox::StandardButton askSaveChanges(QWidget *window, const QString &text);

// Asks whether the existing file of this name is to be replaced ("NAME already
// exists. Do you want to replace it?", as the file dialogs ask it), with the
// buttons Yes and No; No is the default and Escape. True for Yes.
bool askToReplace(QWidget *window, const QString &fileName);
