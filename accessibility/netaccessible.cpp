// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netaccessible.h"

#include "netspeech.h"
#include "netview.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QWindow>

#include <climits>
#include <utility>

namespace {

NodePos nodeAt(CellPos p)
{
    return {(p.c + 1) / 2, (p.r + 1) / 2};
}

// While a message box is open nothing in the window acts, for the mouse as
// for a client on the accessibility bus.
bool boxOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

// What a click with a button does at a position, in a mode.
enum class TEffect { Nothing, NextKind, AddToken, TakeToken, Fire, TurnArrow };

TEffect effectAt(const TNet &net, CellPos p, TNetMode mode, Qt::MouseButton button)
{
    if (isArcCell(p))
        return button == Qt::LeftButton ? TEffect::TurnArrow : TEffect::Nothing;
    const TItemState kind = net.state(nodeAt(p));
    switch (mode) {
    case TNetMode::ItemTypes: return TEffect::NextKind;
    case TNetMode::PlaceValues:
        if (kind != TItemState::Place)
            return TEffect::Nothing;
        return button == Qt::LeftButton ? TEffect::AddToken : TEffect::TakeToken;
    case TNetMode::Run: return kind == TItemState::Transition ? TEffect::Fire : TEffect::Nothing;
    }
    return TEffect::Nothing;
}

// An action a cell offers: a click of one button there, by the name that says
// what it does, and the keys that do the same.
struct TCellAction {
    QString name;
    Qt::MouseButton button;
    QStringList keys;
};

QString actionName(TEffect effect)
{
    switch (effect) {
    case TEffect::AddToken: return QAccessibleActionInterface::increaseAction();
    case TEffect::TakeToken: return QAccessibleActionInterface::decreaseAction();
    default: return QAccessibleActionInterface::pressAction();
    }
}

// Space and Plus click as the left button does, Minus and Delete as the right
// one. Where both clicks do the same, one action answers to all four keys;
// where a click does nothing, no action is offered for it.
QList<TCellAction> cellActions(const TNet &net, CellPos p, TNetMode mode)
{
    const auto keys = [](Qt::Key one, Qt::Key other) {
        return QStringList{QKeySequence(one).toString(), QKeySequence(other).toString()};
    };
    const TEffect left = effectAt(net, p, mode, Qt::LeftButton), right = effectAt(net, p, mode, Qt::RightButton);
    QList<TCellAction> actions;
    if (left != TEffect::Nothing)
        actions << TCellAction{actionName(left), Qt::LeftButton, keys(Qt::Key_Space, Qt::Key_Plus)};
    if (right != TEffect::Nothing && right == left)
        actions.first().keys << keys(Qt::Key_Minus, Qt::Key_Delete);
    else if (right != TEffect::Nothing)
        actions << TCellAction{actionName(right), Qt::RightButton, keys(Qt::Key_Minus, Qt::Key_Delete)};
    return actions;
}

class TNetAccessible;
TNetAccessible *netAccessibleOf(const TNetView *view);

// One lattice position a click can reach, made when a client asks for it.
class TNetCellAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleValueInterface {
public:
    TNetCellAccessible(TNetView *view, CellPos p)
        : m_view(view)
        , m_position(p)
    {
    }

    CellPos position() const { return m_position; }

    // QAccessibleInterface
    bool isValid() const override { return m_view && m_view->net(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return positionName(*m_view->net(), m_position, m_view->mode());
        if (t == QAccessible::Value && editableCount())
            return QString::number(count());
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect shown = QRect(cellLeft(m_position.c), cellTop(m_position.r), XSIZE, YSIZE) & m_view->rect();
        return QRect(m_view->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = m_view && m_view->hasFocus() && m_view->cursorPosition() == m_position;
        s.invisible = !m_view || !m_view->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface *>(this);
        case QAccessible::ValueInterface:
            return editableCount() ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
        default: return nullptr;
        }
    }

    // QAccessibleActionInterface: what a click does here, and moving the
    // keyboard cursor here.
    QStringList actionNames() const override
    {
        QStringList names;
        for (const TCellAction &action : actions())
            names << action.name;
        return names << setFocusAction();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        for (const TCellAction &action : actions())
            if (action.name == name)
                return action.keys;
        return {};
    }
    void doAction(const QString &name) override
    {
        if (!isValid() || boxOpen())
            return;
        if (name == setFocusAction()) {
            m_view->moveCursorTo(m_position);
            m_view->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (const TCellAction &action : actions()) {
            if (action.name != name)
                continue;
            // From the event loop: a click may open a message box, and the
            // client that asked (over the accessibility bus) would wait until
            // it closes. A box may have opened by then.
            const CellPos p = m_position;
            const Qt::MouseButton button = action.button;
            QMetaObject::invokeMethod(
                m_view,
                [view = m_view, p, button] {
                    if (view && !boxOpen())
                        view->clickPosition(p, button);
                },
                Qt::QueuedConnection);
            return;
        }
    }

    // QAccessibleValueInterface: while place values are edited, a place's
    // count, which Increase and Decrease change a token at a time.
    QVariant currentValue() const override { return editableCount() ? QVariant(count()) : QVariant(); }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return INT_MAX; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QList<TCellAction> actions() const
    {
        return isValid() ? cellActions(*m_view->net(), m_position, m_view->mode()) : QList<TCellAction>();
    }
    bool editableCount() const
    {
        return isValid() && !isArcCell(m_position) && m_view->mode() == TNetMode::PlaceValues
            && m_view->net()->state(nodeAt(m_position)) == TItemState::Place;
    }
    int count() const { return m_view->net()->value(nodeAt(m_position)); }

    QPointer<TNetView> m_view;
    CellPos m_position;
};

// The net area: the positions a click can reach, row by row, as children.
class TNetAccessible : public QAccessibleWidget {
public:
    explicit TNetAccessible(TNetView *view)
        : QAccessibleWidget(view, QAccessible::Canvas)
    {
        QObject::connect(view, &TNetView::positionChanged, view, [view](CellPos p) {
            if (TNetAccessible *net = netAccessibleOf(view))
                net->positionChanged(p);
        });
        QObject::connect(view, &TNetView::cursorShown, view, [view] {
            if (TNetAccessible *net = netAccessibleOf(view))
                net->announceCursorSoon(false);
        });
        QObject::connect(view, &TNetView::modeChanged, view, [view] {
            if (TNetAccessible *net = netAccessibleOf(view))
                net->modeChanged();
        });
        QObject::connect(view, &TNetView::netReplaced, view, [view] {
            if (TNetAccessible *net = netAccessibleOf(view))
                net->renewAll(true);
        });
    }
    ~TNetAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    TNetView *view() const { return static_cast<TNetView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // Screen readers name the net as the keyboard enters it: the mode with it.
        case QAccessible::Name: return QStringLiteral("Petri net, ") + modeName(view()->mode()).toLower();
        case QAccessible::Description: return modeName(view()->mode());
        default: return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return columns() * rows(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell({index % columns() + 1, index / columns() + 1});
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const TNetCellAccessible *>(child);
        if (!cell || cell->parent() != static_cast<const QAccessibleInterface *>(this) || !reachable(cell->position()))
            return -1;
        return indexOf(cell->position());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        if (!view()->rect().contains(at) || at.x() < XSTART || at.y() < YSTART)
            return nullptr;
        const CellPos p{(at.x() - XSTART) / XSIZE + 1, (at.y() - YSTART) / YSIZE + 1};
        return reachable(p) ? cell(p) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return view()->hasFocus() ? cell(view()->cursorPosition()) : nullptr;
    }

private:
    int columns() const { return view()->reach().width(); }
    int rows() const { return view()->reach().height(); }
    int indexOf(CellPos p) const { return (p.r - 1) * columns() + (p.c - 1); }
    bool reachable(CellPos p) const { return p.c >= 1 && p.r >= 1 && p.c <= columns() && p.r <= rows(); }

    // The cell at a position, made and registered on first use; kept by its
    // lattice position, whatever the reach.
    static int key(CellPos p) { return (p.c - 1) * CELLROWS + (p.r - 1); }
    static CellPos positionOf(int key) { return {key / CELLROWS + 1, key % CELLROWS + 1}; }
    QAccessibleInterface *cell(CellPos p) const
    {
        if (const QAccessible::Id id = m_cells.value(key(p)))
            return QAccessible::accessibleInterface(id);
        auto *made = new TNetCellAccessible(view(), p);
        m_cells.insert(key(p), QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // The cell's next use makes it anew, with a new identity on the bus.
    void forget(CellPos p)
    {
        if (const QAccessible::Id id = m_cells.take(key(p)))
            QAccessible::deleteAccessibleInterface(id);
    }

    // A change to the cell under the cursor is announced as the cursor
    // landing on a new cell: screen readers pass over name changes of
    // cells, but speak a cell that takes the focus. Elsewhere, a name change
    // tells clients to read the cell again.
    void positionChanged(CellPos p)
    {
        if (!QAccessible::isActive() || !reachable(p))
            return;
        if (view()->hasFocus() && p == view()->cursorPosition()) {
            announceCursorSoon(true);
            return;
        }
        if (!m_cells.contains(key(p)))
            return; // no client has seen it
        QAccessibleInterface *changed = cell(p);
        QAccessibleEvent nameChange(changed, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChange);
        if (QAccessibleValueInterface *value = changed->valueInterface()) {
            QAccessibleValueChangeEvent valueChange(changed, value->currentValue());
            QAccessible::updateAccessibility(&valueChange);
        }
    }

    // Every cell takes a new identity, so that no client keeps an old name or
    // an old set of actions; the cursor's cell is spoken anew if it changed.
    void renewAll(bool cursorChanged)
    {
        const CellPos cursor = view()->cursorPosition();
        for (const int seen : m_cells.keys())
            if (positionOf(seen) != cursor)
                forget(positionOf(seen));
        if (cursorChanged)
            positionChanged(cursor);
    }

    // A new mode renames the net and its transitions, and changes what every
    // position offers.
    void modeChanged()
    {
        for (QAccessible::Event change : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
            QAccessibleEvent event(this, change);
            QAccessible::updateAccessibility(&event);
        }
        const CellPos cursor = view()->cursorPosition();
        renewAll(!isArcCell(cursor) && view()->net() && view()->net()->state(nodeAt(cursor)) == TItemState::Transition);
    }

    // The focus event goes out from the event loop, once for all the changes
    // and moves of one key or click: Qt's own focus event for the whole view
    // follows a focus-in at once and would override one sent now.
    void announceCursorSoon(bool renew)
    {
        if (!QAccessible::isActive())
            return;
        m_renewCursorCell = m_renewCursorCell || renew;
        if (m_cursorPending)
            return;
        m_cursorPending = true;
        TNetView *v = view();
        QMetaObject::invokeMethod(
            v,
            [v] {
                if (TNetAccessible *net = netAccessibleOf(v))
                    net->announceCursor();
            },
            Qt::QueuedConnection);
    }
    void announceCursor()
    {
        m_cursorPending = false;
        const bool renew = std::exchange(m_renewCursorCell, false);
        if (!QAccessible::isActive() || !view()->hasFocus())
            return;
        if (renew)
            forget(view()->cursorPosition());
        QAccessibleEvent focus(cell(view()->cursorPosition()), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    mutable QHash<int, QAccessible::Id> m_cells;
    bool m_cursorPending = false;
    bool m_renewCursorCell = false;
};

TNetAccessible *netAccessibleOf(const TNetView *view)
{
    return dynamic_cast<TNetAccessible *>(QAccessible::queryAccessibleInterface(const_cast<TNetView *>(view)));
}

} // namespace

QAccessibleInterface *netAccessible(QObject *object)
{
    if (auto *view = qobject_cast<TNetView *>(object))
        return new TNetAccessible(view);
    return nullptr;
}
