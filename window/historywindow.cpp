// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historywindow.h"

#include "besidewindow.h"
#include "netdocument.h"

#include <QAccessible>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoView>
#include <QVBoxLayout>

namespace {

constexpr int Width = 300;

// Steps the history cannot reach now are drawn as disabled.
class TReachDelegate : public QStyledItemDelegate {
public:
    TReachDelegate(const TNetDocument *document, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_document(document)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() < m_document->firstReachable() || index.row() > m_document->lastReachable())
            option->state &= ~QStyle::State_Enabled;
    }

private:
    const TNetDocument *m_document;
};

} // namespace

THistoryWindow::THistoryWindow(TNetDocument *document, QWidget *window)
    : QDialog(window)
    , m_document(document)
    , m_steps(new QUndoView(document->history(), this))
{
    setWindowTitle(QStringLiteral("History"));
    m_steps->setAccessibleName(QStringLiteral("Steps"));
    m_steps->setItemDelegate(new TReachDelegate(document, m_steps));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_steps);
    placeBeside(this, window, Width);

    // A list of its own choosing, so that a pick goes to the window first,
    // not straight to the history as Qt's own list would send it.
    auto *picks = new QItemSelectionModel(m_steps->model(), m_steps);
    m_steps->setSelectionModel(picks);
    connect(picks, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_showing || !current.isValid())
            return;
        emit stepPicked(current.row());
        showPresentStep();
    });
    // The list is made anew whenever the history moves.
    connect(m_steps->model(), &QAbstractItemModel::modelReset, this, &THistoryWindow::showPresentStep);
    const auto nameStart = [this] {
        const QString file = m_document->fileName();
        m_steps->setEmptyLabel(
            file.isEmpty() ? QStringLiteral("New net") : QStringLiteral("Opened ") + QFileInfo(file).fileName());
    };
    connect(document, &TNetDocument::netReplaced, this, nameStart);
    connect(document, &TNetDocument::reachChanged, m_steps->viewport(), qOverload<>(&QWidget::update));
    m_steps->installEventFilter(this);
    nameStart();
    showPresentStep();
}

// As the list takes the keyboard, screen readers hear the present step, not
// only the list: Qt names the list, after any focus event sent from here.
bool THistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_steps && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, [this] {
            if (!m_steps->hasFocus() || !m_steps->currentIndex().isValid())
                return;
            QAccessibleEvent present(m_steps, QAccessible::Focus);
            present.setChild(m_steps->currentIndex().row());
            QAccessible::updateAccessibility(&present);
        });
    return QDialog::eventFilter(watched, event);
}

void THistoryWindow::showPresentStep()
{
    const QScopedValueRollback showing(m_showing, true);
    const QModelIndex present = m_steps->model()->index(m_document->history()->index(), 0);
    m_steps->selectionModel()->setCurrentIndex(present, QItemSelectionModel::ClearAndSelect);
    m_steps->scrollTo(present);
}
