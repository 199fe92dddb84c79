// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpwindow.h"

#include "manual.h"
#include "placement.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Wide enough for the tables of keys, narrow enough to fit beside the main
// window on a screen 1280 pixels wide; tall enough for a section at a time.
constexpr int Width = 400, LeastHeight = 600;

QPushButton *findButton(const QString &caption, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // Enter in the find field finds; it clicks no button.
    button->setAutoDefault(false);
    button->setToolTip(tip);
    button->setWhatsThis(tip);
    return button;
}

} // namespace

THelpWindow::THelpWindow(QWidget *window, const QRect &net)
    : QDialog(window)
    , m_text(new QTextBrowser(this))
    , m_find(new QLineEdit(this))
    , m_notFound(new QLabel(QStringLiteral("Not found"), this))
{
    setWindowTitle(QStringLiteral("Petri net simulator help"));
    // Read before it is shown: read in place, each piece of text would move
    // the caret, and a screen reader would hear every move.
    auto *manualText = new QTextDocument(m_text);
    manual::read(*manualText, manual::markdown());
    m_text->setDocument(manualText);
    // The caret moves with the keys, and a screen reader reads where it goes.
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    m_text->setOpenLinks(false);
    connect(m_text, &QTextBrowser::anchorClicked, this, &THelpWindow::followLink);
    m_text->setAccessibleName(QStringLiteral("Manual"));
    m_text->setToolTip(QStringLiteral("The manual: every key, both modes, the history, files and pictures"));
    m_text->setWhatsThis(QStringLiteral("The user's manual. The arrow keys, Page Up and Page Down move through it; "
                                        "Tab goes from link to link and Enter follows one; Ctrl+F finds text."));

    auto *findLabel = new QLabel(QStringLiteral("Find:"), this);
    findLabel->setBuddy(m_find);
    m_find->setAccessibleName(QStringLiteral("Find in the manual"));
    m_find->setPlaceholderText(QStringLiteral("Ctrl+F"));
    m_find->setToolTip(QStringLiteral("Text to find in the manual: Enter or F3 finds the next place, Shift+Enter or "
                                      "Shift+F3 the place before"));
    m_find->setWhatsThis(m_find->toolTip() + QStringLiteral(". Escape goes back to the text."));
    m_find->installEventFilter(this);
    QPushButton *previous = findButton(
        QStringLiteral("Previous"), QStringLiteral("Finds the place before where the text occurs (Shift+F3)"), this);
    QPushButton *next
        = findButton(QStringLiteral("Next"), QStringLiteral("Finds the next place where the text occurs (F3)"), this);
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    m_notFound->hide();

    auto *findBar = new QHBoxLayout;
    findBar->addWidget(findLabel);
    findBar->addWidget(m_find, 1);
    findBar->addWidget(previous);
    findBar->addWidget(next);
    findBar->addWidget(m_notFound);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(findBar);

    const auto shortcut = [this](QKeySequence keys, auto handler) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler);
    };
    shortcut(Qt::CTRL | Qt::Key_F, [this] { goToFindField(); });
    shortcut(Qt::Key_F3, [this] { findNext(false); });
    shortcut(Qt::SHIFT | Qt::Key_F3, [this] { findNext(true); });

    placeBeside(this, window, net, Width, LeastHeight);
    m_text->setFocus();
}

// The text is selected once a screen reader has heard the field take the
// keyboard: Orca takes a selection made first for the move of the keyboard,
// and then says nothing of the field. (Given the keyboard by a shortcut, the
// field would select its text first.)
void THelpWindow::goToFindField()
{
    m_find->setFocus(Qt::OtherFocusReason);
    if (!m_find->text().isEmpty())
        QTimer::singleShot(0, m_find, &QLineEdit::selectAll);
}

bool THelpWindow::findNext(bool backwards)
{
    m_notFound->hide();
    const QString what = m_find->text();
    if (what.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_text->find(what, flags))
        return true;
    // Round past the end, or the start.
    QTextCursor from(m_text->document());
    from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    const QTextCursor found = m_text->document()->find(what, from, flags);
    if (found.isNull()) {
        m_notFound->show();
        return false;
    }
    m_text->setTextCursor(found);
    m_text->ensureCursorVisible();
    return true;
}

// Escape leaves the find field for the text, at the place found; in the
// text it closes the window, as in any dialog.
void THelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_text->hasFocus()) {
        m_text->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closed, by Escape or its close box, the help gives the keyboard back to
// the main window, where it was: also where no window manager does so.
void THelpWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (parentWidget() && parentWidget()->isVisible() && !event->spontaneous())
        parentWidget()->activateWindow();
}

// Enter in the find field finds the next place, Shift+Enter the one before.
bool THelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_find && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            findNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A link within the manual moves the caret to its section, so that the
// keyboard and a screen reader go on from there; a web or mail address opens
// in the desktop's program for it; nothing else is followed, so the text
// never turns into another page.
void THelpWindow::followLink(const QUrl &link)
{
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
            if (block.begin().atEnd() || !block.begin().fragment().charFormat().anchorNames().contains(link.fragment()))
                continue;
            m_text->setTextCursor(QTextCursor(block));
            m_text->scrollToAnchor(link.fragment());
            return;
        }
        return;
    }
    if (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http")
        || link.scheme() == QLatin1String("mailto"))
        QDesktopServices::openUrl(link);
}
