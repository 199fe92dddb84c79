// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net a user works on, its history and its file: one document. Every
// change to the net is a step of the history, a command on Qt's undo stack,
// so no code path changes the net without leaving a step. The window shows
// the document and forwards what the user does.
#pragma once

#include "net.h"
#include "pnml.h"

#include <QObject>
#include <QUndoStack>

#include <optional>

class TNetCommand;

class TNetDocument : public QObject {
    Q_OBJECT

public:
    // Steps kept, the oldest let go first: more than a day of auto run (86 400
    // firings), far more than anyone makes by hand; at most about 18 MiB.
    static constexpr int HISTORY_LIMIT = 100000;

    explicit TNetDocument(QObject *parent = nullptr);
    ~TNetDocument() override;

    const TNet &net() const { return m_net; }
    // For a view of the history, which moves through it with goTo() only:
    // that keeps to a run's reach.
    QUndoStack *history() { return &m_history; }

    // The changes a user makes, each one step. A change that would change
    // nothing makes no step and returns false.
    bool cycleKind(NodePos n);
    bool setTokens(NodePos n, int value);
    void turnArrow(CellPos p);
    // A firing is a step even where it moves no token: the token game was played.
    void fire(NodePos t);

    // The marking pass: with B, marks each transition that can fire and
    // clears the others; without, clears every mark. Marks are no step: they
    // follow from the rest.
    void colorTransitions(bool B);

    // A run of the token game. While it lasts, undo and redo reach only the
    // steps made in it, and the marks follow every step at once.
    void beginRun();
    void endRun();
    bool inRun() const { return m_inRun; }

    // The history's indexes that undo, redo and goTo may reach now: the
    // present index is the number of steps done.
    int firstReachable() const;
    int lastReachable() const;
    bool canUndo() const { return m_history.index() > firstReachable(); }
    bool canRedo() const { return m_history.index() < lastReachable(); }
    // Each false where the move is out of reach.
    bool undo();
    bool redo();
    bool goTo(int index);
    // What the step undo would take back, or redo would do again, did.
    QString undoText() const { return m_history.undoText(); }
    QString redoText() const { return m_history.redoText(); }
    // The node or arc cell that the words of the step done index-th name.
    CellPos stepPosition(int index) const;

    // The file the net was last opened from or saved to, absolute; empty
    // while the net has met no file.
    const QString &fileName() const { return m_fileName; }
    // Whether the net has changes that no file holds: the present step is not
    // the one last opened or saved, or, for a net that has met no file, not
    // the new net's first. A change undone is no change.
    bool isModified() const { return !m_history.isClean(); }
    // Puts a whole net in place with a fresh history, as read from a file
    // (or, with no name, from none).
    void replaceNet(const TNet &net, const QString &fileName);
    // Writes the net to a file, which then holds the present step.
    std::optional<TPnmlError> save(const QString &path);

signals:
    // What is drawn at a node or an arc cell changed.
    void nodeChanged(NodePos n);
    void cellChanged(CellPos p);
    // The whole net changed at once.
    void netReplaced();
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &fileName);
    // A run began or ended: other steps are in reach.
    void reachChanged();

private:
    friend class TNetCommand;

    // Every write of the net, each followed by its signal.
    void setKind(NodePos n, TItemState kind, int value);
    void setValue(NodePos n, int value);
    void modifyValue(NodePos n, int N);
    void setCode(CellPos p, int code);

    void push(TNetCommand *step);
    void setFileName(const QString &path);

    TNet m_net;
    QUndoStack m_history;
    QString m_fileName;
    bool m_inRun = false;
    int m_runFirst = 0, m_runLast = 0; // the run's own steps lie between
};
