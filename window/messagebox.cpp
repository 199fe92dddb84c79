// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

// A message box that belongs to its window (the window manager keeps it above
// it, and on Wayland it cannot open behind it) but opens in the middle of the
// screen rather than over the window.
class TCentredBox : public QMessageBox {
public:
    TCentredBox(QWidget *window, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
        : QMessageBox(
            icon, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), text, buttons, window)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box and puts it over its window
        if (event->spontaneous() || !parentWidget() || !screen())
            return;
        // The window manager frames the box only as it maps it; the window's
        // frame stands in: the same title bar, and its left border all round
        // (a resizable window may have a wider grip along its bottom).
        const QWidget *window = parentWidget()->window();
        const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        const int title = margins.top(), border = margins.left();
        QRect frame = rect().adjusted(-border, -title, border, border);
        frame.moveCenter(screen()->availableGeometry().center());
        setGeometry(QRect(frame.topLeft() + QPoint(border, title), size()));
    }
};

} // namespace

void showInformation(QWidget *window, const QString &text)
{
    TCentredBox box(window, QMessageBox::Information, text, QMessageBox::Ok);
    box.exec();
}

void showWarning(QWidget *window, const QString &text)
{
    TCentredBox box(window, QMessageBox::Warning, text, QMessageBox::Ok);
    box.exec();
}

QMessageBox::StandardButton askSaveChanges(QWidget *window, const QString &text)
{
    TCentredBox box(
        window, QMessageBox::Question, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // A box closed otherwise (by the window manager, say) keeps the net.
    const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
    return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

bool askToReplace(QWidget *window, const QString &fileName)
{
    TCentredBox box(window, QMessageBox::Warning,
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName),
        QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}
