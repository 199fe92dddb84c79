// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Answers the program's message boxes as a user would, noting what each one
// showed: with OK, or with the button a test sets in answer. A box it cannot
// answer in time is closed anyway and noted, so a test that opens one fails
// instead of waiting in the box's event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

class BoxAnswerer : public QObject {
public:
    // ready() decides when to press OK; by default at once. A box still open
    // after deadlineMs is closed and counted in timedOut.
    explicit BoxAnswerer(
        std::function<bool()> ready = [] { return true; }, int deadlineMs = 5000)
        : m_ready(std::move(ready))
        , m_deadlineMs(deadlineMs)
    {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_poll.start(5);
    }

    QMessageBox::StandardButton answer = QMessageBox::Ok;

    QStringList texts, titles;
    QList<QMessageBox::Icon> icons;
    QList<int> buttonCounts;
    QList<QMessageBox::StandardButtons> standardButtons;
    QList<QPoint> offCentre; // of the box's frame from its screen's middle
    QList<QWindow *> transientParents;
    int timedOut = 0;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != m_box) {
            m_box = box;
            m_open.start();
        }
        const bool late = m_open.elapsed() > m_deadlineMs;
        // A window manager frames the box as it maps it: look once the box
        // shows in its frame, or has shown for a second without one.
        QWindow *window = box->windowHandle();
        const bool shows = window && window->isExposed();
        const bool framed = shows && window->frameGeometry() != window->geometry();
        if (!late && (!shows || (!framed && m_open.elapsed() < 1000) || !m_ready()))
            return;
        timedOut += late;
        texts << box->text();
        titles << box->windowTitle();
        icons << box->icon();
        buttonCounts << int(box->buttons().size());
        standardButtons << box->standardButtons();
        // The frame as the window manager has it now; the widget's copy follows
        // only when the box moves.
        offCentre << (window && box->screen()
                ? window->frameGeometry().center() - box->screen()->availableGeometry().center()
                : QPoint(INT_MAX / 2, INT_MAX / 2));
        transientParents << (window ? window->transientParent() : nullptr);
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
        m_box = nullptr;
    }

    std::function<bool()> m_ready;
    int m_deadlineMs;
    QTimer m_poll;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_open;
};
