// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The help window: the user's manual in a window of its own beside the main
// window, as Qt's Markdown reader shows it, in the desktop's colours, with a
// find field below it. The text has the keyboard, with a caret a screen
// reader follows; links within the manual go to their section.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QUrl;

class THelpWindow : public QDialog {
    Q_OBJECT

public:
    // The net, in global coordinates, is what the window keeps in sight.
    THelpWindow(QWidget *window, const QRect &net);

    QTextBrowser *text() const { return m_text; }
    QLineEdit *findField() const { return m_find; }
    // Selects the next (or the previous) place where the find field's text
    // occurs, going round past the end; false where it occurs nowhere.
    bool findNext(bool backwards = false);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToFindField();
    void followLink(const QUrl &link);

    QTextBrowser *m_text;
    QLineEdit *m_find;
    QLabel *m_notFound;
};
