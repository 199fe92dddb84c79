// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history window: a small window of its own that lists every step of the
// net's history in words, the present one selected. Picking a step asks to go
// straight to it; the list then shows where the history is, which is the step
// picked only where the history may move there (a run reaches only its own
// steps, and those out of reach are greyed).
#pragma once

#include <QDialog>

class QUndoView;
class TNetDocument;

class THistoryWindow : public QDialog {
    Q_OBJECT

public:
    THistoryWindow(TNetDocument *document, QWidget *window);

    // The list of steps, for tests and screen readers.
    QUndoView *steps() const { return m_steps; }

signals:
    // A step picked, by the index the history would have there.
    void stepPicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPresentStep();

    TNetDocument *m_document;
    QUndoView *m_steps;
    bool m_showing = false; // the list follows the history, picking nothing
};
