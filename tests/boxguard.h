// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Closes any modal dialog or message box that stays open with nobody to answer it,
// and fails the test that opened it. Without it a box's event loop waits for
// Qt Test's watchdog, which ends the whole binary and every later test with
// it. Tests that expect a box answer it first (BoxAnswerer, well within the
// deadline here).
#pragma once

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

class UnansweredBoxGuard : public QObject {
public:
    // PETRINET_BOX_DEADLINE_MS shortens the wait for tests of the guard itself.
    static int deadlineMs()
    {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("PETRINET_BOX_DEADLINE_MS", &ok);
        return ok && ms > 0 ? ms : 10'000;
    }

    // Sees every dialog of the application as it shows.
    explicit UnansweredBoxGuard(QObject *application)
        : m_deadlineMs(deadlineMs())
    {
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog that is not modal (the history window) waits for nobody.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow() && dialog->isModal())
                watch(dialog);
        return false;
    }

private:
    void watch(QDialog *dialog)
    {
        const quint64 showing = ++m_shows;
        m_showing[dialog] = showing; // a dialog shown again is timed afresh
        QTimer::singleShot(m_deadlineMs, this, [this, box = QPointer<QDialog>(dialog), showing] {
            if (box && box->isVisible() && m_showing.value(box) == showing)
                fail(box);
        });
    }

    void fail(QDialog *dialog)
    {
        const auto *box = qobject_cast<QMessageBox *>(dialog);
        const QString what = box ? QStringLiteral("a message box saying \"%1\"").arg(box->text())
                                 : QStringLiteral("a dialog titled \"%1\"").arg(dialog->windowTitle());
        const QString message = QStringLiteral("%1 was still open after %2 ms with nobody to answer it: closed it")
                                    .arg(what)
                                    .arg(m_deadlineMs);
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        dialog->done(QDialog::Rejected); // ends its event loop; the test goes on to its end
    }

    int m_deadlineMs;
    quint64 m_shows = 0;
    QHash<const QDialog *, quint64> m_showing;
};
