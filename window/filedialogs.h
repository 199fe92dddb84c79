// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions for a file name: Qt's file dialogs (or the desktop's), which
// show Petri net files, or pictures of the net.
#pragma once

#include "netexport.h"

#include <QString>

class QWidget;

// What the dialogs show of a folder: Petri net files, or in the Open dialog
// every file too.
extern const QString PNML_FILTER;
extern const QString ALL_FILES_FILTER;

// A file to open, starting in folder (the working folder when empty); empty
// when the user cancels.
QString askOpenFileName(QWidget *window, const QString &folder);

// A name to save under, proposed first (a file or a folder, or none); the
// dialog adds the suffix when the name typed lacks one, and asks before an
// existing file is replaced. Empty when the user cancels.
QString askSaveFileName(QWidget *window, const QString &proposed);

// The name a picture of the net in netFile is proposed under: its own with
// the suffix ".svg" ("lab1.pnml" gives "lab1.svg"); none for none.
QString pictureNameFor(const QString &netFile);

// A name for a picture of the net, proposed first (a file or none). The dialog
// offers SVG, PDF and PNG; the name ends in the suffix typed, else in that of
// the kind chosen, which is added to it. Asks before an existing file is
// replaced: the one the name with its suffix names. Empty when the user cancels.
// It is Qt's own dialog, with the check box "Only the net" (pictureExtent),
// and opens in the folder of the picture exported last, where there was one
// and it is still there; both are remembered in the user's settings.
QString askExportFileName(QWidget *window, const QString &proposed);

// What the user chose last in the export dialog's check box "Only the net":
// the whole net area until then.
TPictureExtent pictureExtent();

// The name a picture of the reachability graph of the net in netFile is
// proposed under: "lab1-graph.svg"; "graph.svg" for a net of no file.
QString graphPictureNameFor(const QString &netFile);
// The same question for a picture of the reachability graph, which offers
// DOT, Graphviz's own text, as a fourth kind, and no check box; it opens in
// the folder of the picture exported last as well.
QString askGraphExportFileName(QWidget *window, const QString &proposed);
