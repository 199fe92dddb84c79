// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historylist.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <tuple>

namespace {

// A scroll bar that repaints only when it would look different. With 100 000
// lines a step moves the slider by less than a pixel, and a scroll bar
// repainted at every step costs more than all the rest of the step.
class TSteadyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const TLook look{style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            minimum() == maximum()};
        if (change != SliderOrientationChange && look == m_shown)
            return;
        m_shown = look;
        QScrollBar::sliderChange(change);
    }

private:
    // What shows: where the slider is, and whether there is anything to
    // scroll. (Qt's styles draw the arrows alike at the ends and between.)
    struct TLook {
        QRect slider;
        bool idle = false;
        bool operator==(const TLook &) const = default;
    };
    TLook m_shown;
};

} // namespace

// QListView's own layout is left unused: every call that would reach it is
// answered here, from the row and the line height alone.
THistoryList::THistoryList(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long words end in "…"
    setVerticalScrollMode(ScrollPerPixel);
    auto *bar = new TSteadyScrollBar(Qt::Vertical, this);
    setVerticalScrollBar(bar);
    // What the item view hears from its own scroll bar.
    connect(bar, &QScrollBar::valueChanged, this, &THistoryList::verticalScrollbarValueChanged);
    connect(bar, &QScrollBar::actionTriggered, this, &THistoryList::verticalScrollbarAction);
}

void THistoryList::setModel(QAbstractItemModel *model)
{
    if (this->model())
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, nullptr);
    QListView::setModel(model);
    m_lineHeight = 0;
    // After the rows are gone: the scroll bar's range and the lines below.
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &THistoryList::rowsGone);
}

int THistoryList::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int THistoryList::lineHeight() const
{
    if (m_lineHeight == 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
        const QAbstractItemDelegate *delegate = itemDelegateForIndex(sample);
        m_lineHeight = sample.isValid() && delegate ? delegate->sizeHint(option, sample).height() : 0;
        m_lineHeight = std::max({m_lineHeight, fontMetrics().height(), 1});
    }
    return m_lineHeight;
}

bool THistoryList::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_lineHeight = 0;
        updateGeometries();
        viewport()->update();
    }
    return QListView::event(event);
}

QRect THistoryList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return {};
    return QRect(-horizontalOffset(), index.row() * lineHeight() - verticalOffset(), viewport()->width(), lineHeight());
}

QModelIndex THistoryList::indexAt(const QPoint &point) const
{
    const int y = point.y() + verticalOffset();
    if (y < 0 || point.x() < 0 || point.x() >= viewport()->width() || y / lineHeight() >= rows())
        return {};
    return model()->index(y / lineHeight(), 0, rootIndex());
}

void THistoryList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int top = index.row() * lineHeight(), height = lineHeight(), area = viewport()->height();
    int value = verticalScrollBar()->value();
    switch (hint) {
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + height > value + area)
            value = top + height - area;
        break;
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + height - area; break;
    case PositionAtCenter: value = top - (area - height) / 2; break;
    }
    verticalScrollBar()->setValue(value);
}

void THistoryList::doItemsLayout()
{
    QAbstractItemView::doItemsLayout(); // the geometries and a repaint, no layout
}

void THistoryList::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const int height = lineHeight();
    const QRect dirty = event->rect();
    const int first = std::max(0, (dirty.top() + verticalOffset()) / height);
    const int last = std::min(rows() - 1, (dirty.bottom() + verticalOffset()) / height);
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (state & QStyle::State_Enabled) {
            const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, enabled);
            option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void THistoryList::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
}

// The lines already drawn move with the scroll bar; only those it uncovers are painted.
void THistoryList::scrollContentsBy(int dx, int dy)
{
    if (!m_keepingPicture)
        viewport()->scroll(dx, dy);
}

void THistoryList::updateGeometries()
{
    const int content = rows() * lineHeight(), area = viewport()->height();
    verticalScrollBar()->setSingleStep(lineHeight());
    verticalScrollBar()->setPageStep(area);
    verticalScrollBar()->setRange(0, std::max(0, content - area));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

int THistoryList::horizontalOffset() const
{
    return 0;
}

int THistoryList::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QModelIndex THistoryList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int page = std::max(1, viewport()->height() / lineHeight() - 1);
    int next = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: next = row - 1; break;
    case MoveDown:
    case MoveNext: next = row + 1; break;
    case MovePageUp: next = row - page; break;
    case MovePageDown: next = row + page; break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
    }
    return model()->index(std::clamp(next, 0, count - 1), 0, rootIndex());
}

bool THistoryList::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void THistoryList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int first = std::max(0, (rect.top() + verticalOffset()) / lineHeight());
    const int last = std::min(rows() - 1, (rect.bottom() + verticalOffset()) / lineHeight());
    QItemSelection lines;
    if (first <= last)
        lines.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(lines, command);
}

QRegion THistoryList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection)
        if (range.isValid() && range.parent() == rootIndex())
            region += visualRect(range.topLeft()).united(visualRect(range.bottomRight())) & viewport()->rect();
    return region;
}

void THistoryList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void THistoryList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    updateGeometries();
    updateFrom(start);
}

void THistoryList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

// Lines gone above those in sight (the oldest steps, at the history's limit)
// leave the picture as it is: the scroll bar moves up with them, and the
// lines in sight are drawn where they were.
void THistoryList::rowsGone(const QModelIndex &parent, int first, int last)
{
    if (parent != rootIndex())
        return;
    const int value = verticalScrollBar()->value();
    const int above = last < value / lineHeight() ? last - first + 1 : 0;
    {
        const QScopedValueRollback keeping(m_keepingPicture, true);
        updateGeometries();
        verticalScrollBar()->setValue(value - above * lineHeight());
    }
    if (above == 0)
        updateFrom(first);
}

void THistoryList::updateFrom(int row)
{
    const int top = row * lineHeight() - verticalOffset();
    if (top < viewport()->height())
        viewport()->update(0, std::max(0, top), viewport()->width(), viewport()->height() - std::max(0, top));
}

// Screen readers hear the line the keyboard lands on, and what is selected,
// by its row: the list's children are its lines.
void THistoryList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void THistoryList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection &lines, QAccessible::Event type) {
            if (lines.isEmpty() || !lines.first().isValid())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(lines.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
