// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The file workflow of a document: opening a net file, saving the net, and
// the questions on the way ("Save changes to NAME?" before a net with changes
// is let go, "NAME already exists" before a file is replaced). Every entry
// point that opens, saves or replaces a net runs it: the window's keys, a
// dropped file, the command line, and whatever comes to need it. The user's
// answers and the messages go through TUserDialogs.
#pragma once

#include "netdocument.h"
#include "userdialogs.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The name with ".pnml" after it, unless it ends so already (in any case).
QString withPnmlSuffix(const QString &name);

class TFileWorkflow : public QObject {
    Q_OBJECT

public:
    // reach: the cell columns and rows a net read from a file may use now
    // (the view's, as TNetView::reach() gives them).
    TFileWorkflow(
        TNetDocument &document, TUserDialogs &dialogs, std::function<QSize()> reach, QObject *parent = nullptr);

    // Who is asked and told from now on.
    void setDialogs(TUserDialogs &dialogs) { m_dialogs = &dialogs; }
    TUserDialogs &dialogs() const { return *m_dialogs; }

    // Asks about the changes first, then for a file, and opens it. Cancelled
    // anywhere, or with a file that cannot be read, the net stays as it was.
    // False when no file was opened.
    bool open();
    // Opens a named file (dropped, or named on the command line). A file that
    // cannot be read is refused before any question; once the question is
    // answered it is read again, since the answer may have saved the net to
    // that very file. False when it was not opened.
    bool openFile(const QString &path);
    // Saves to the net's file, or the first time asks for a name.
    bool save();
    // Asks for a name and saves there; a file that the suffix added after the
    // dialog names is replaced only after a question. False when cancelled or
    // failed.
    bool saveAs();
    // Whether the net may be let go (closed, or replaced): with changes since
    // it last met a file, or since it was new, asks to save them. False on
    // Cancel, and on a save that is cancelled or fails.
    bool mayLetGo();

signals:
    // The net on screen is about to be replaced by a file's.
    void aboutToReplace();
    // A file was opened or the net saved, by its absolute name.
    void opened(const QString &path);
    void saved(const QString &path);

private:
    std::optional<TNet> read(const QString &path);
    void replaceWith(const TNet &net, const QString &path);
    bool saveTo(const QString &path);

    TNetDocument &m_document;
    TUserDialogs *m_dialogs;
    std::function<QSize()> m_reach;
};
