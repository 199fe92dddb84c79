// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netaccessible.h"

#include "netview.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QWindow>

#include <climits>
#include <utility>

// ---- Names -----------------------------------------------------------------

namespace {

// Presents the net view to assistive technology as a table with one cell per lattice position. The
// helpers turn a position into words, and positionName joins them into the name a cell reports. Qt
// calls the factory to make a table for a view; the table makes cells on demand, keeps their ids
// in a hash and finds them again by row-by-row index. Cells read the net through the view at each
// request, so they store no text that could go stale. Requests to act go back to the view, whose
// signals lead the table to send change and focus events.
NodePos nodeAt(CellPos p)
{
    return {(p.c + 1) / 2, (p.r + 1) / 2};
}

// Used for the ends of arcs, without a comma inside, so that a sentence naming two nodes stays
// easy to follow by ear.
QString nodeWords(NodePos n)
{
    return QStringLiteral("column %1 row %2").arg(n.I).arg(n.J);
}

// The way an arrow of this code points, one lattice step: the direction whose
// output arrow it is.
std::pair<int, int> arrowStep(int code)
{
    for (const TDirection &d : DIRECTIONS)
        if (d.outCode == code)
            return {d.dI, d.dJ};
    // A code that is no arrow gives no step, and directionWord then gives an empty word.
    return {0, 0};
}

// J grows downwards, so a negative dJ is up. The hyphen is put in only when both parts exist: (-1,
// -1) gives "up-left", (0, 1) just "down".
QString directionWord(std::pair<int, int> step)
{
    const auto [dI, dJ] = step;
    const QString upDown = dJ < 0 ? QStringLiteral("up") : dJ > 0 ? QStringLiteral("down") : QString();
    const QString leftRight = dI < 0 ? QStringLiteral("left") : dI > 0 ? QStringLiteral("right") : QString();
    return upDown.isEmpty() || leftRight.isEmpty() ? upDown + leftRight : upDown + QLatin1Char('-') + leftRight;
}

// The two nodes an arc cell joins along a step, the one it starts from first.
std::pair<NodePos, NodePos> endsAlong(CellPos p, std::pair<int, int> step)
{
    const auto [dI, dJ] = step;
    // Arc cells lie between node cells, so one step back and one step forward both land on nodes.
    // Cell (4, 4) with step (1, 1) goes to cells (3, 3) and (5, 5), which are nodes (2, 2) and (3,
    // 3).
    return {nodeAt({p.c - dI, p.r - dJ}), nodeAt({p.c + dI, p.r + dJ})};
}

// For a cell without an arrow the step only picks the axis; the order of the two nodes carries no
// direction.
QString between(CellPos p, std::pair<int, int> step)
{
    const auto [one, other] = endsAlong(p, step);
    return QStringLiteral("between %1 and %2").arg(nodeWords(one), nodeWords(other));
}

// Zero and one have their own wording; other counts take the plural, a negative one too: "-1
// tokens".
QString tokenWords(int value)
{
    if (value == 0)
        return QStringLiteral("no tokens");
    return value == 1 ? QStringLiteral("1 token") : QStringLiteral("%1 tokens").arg(value);
}

} // namespace

QString positionName(const TNet &net, CellPos p)
{
    // Node cells are dealt with first, because the arrow code read further down belongs to arc
    // cells.
    if (!isArcCell(p)) {
        const TItem &node = net.node(nodeAt(p));
        const QString where = QStringLiteral("column %1, row %2").arg(node.X).arg(node.Y);
        switch (node.State()) {
        case TItemState::Empty: return QStringLiteral("empty node, ") + where;
        case TItemState::Place: return QStringLiteral("place, %1, %2").arg(tokenWords(node.Value()), where);
        case TItemState::Transition:
            return node.isMarked() ? QStringLiteral("transition, can fire, ") + where
                                   : QStringLiteral("transition, ") + where;
        }
    }
    const int code = net.code(p);
    if (!isNoArc(code)) {
        // The arrow's step points from tail to head, so endsAlong returns the two nodes in reading
        // order.
        const auto [tail, head] = endsAlong(p, arrowStep(code));
        return QStringLiteral("arrow %1, from %2 to %3")
            .arg(directionWord(arrowStep(code)), nodeWords(tail), nodeWords(head));
    }
    switch (cellClass(p)) {
    case TCellClass::Vertical: return QStringLiteral("no arrow, ") + between(p, {0, 1});
    case TCellClass::Horizontal: return QStringLiteral("no arrow, ") + between(p, {1, 0});
    case TCellClass::Diagonal:
        // A diagonal cell can join either of two node pairs, so both are named. Cell (4, 4) lies
        // between nodes (2, 2) and (3, 3), and also between (3, 2) and (2, 3).
        return QStringLiteral("no arrow, %1, or %2").arg(between(p, {1, 1}), between(p, {-1, 1}));
    }
    return {};
}

// ---- The table and its cells -----------------------------------------------

namespace {

class TNetTableAccessible;

// Declared ahead because the table's own constructor uses it; the body has to wait until the class
// is complete, since it casts to it.
TNetTableAccessible *tableOf(const TNetView *view);

// One lattice position: a cell of the table, made when a client asks for it.
class TNetCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleValueInterface {
public:
    TNetCellAccessible(TNetView *view, CellPos p)
        : m_view(view)
        , m_position(p)
    {
    }

    CellPos position() const { return m_position; }
    bool isNode() const { return !isArcCell(m_position); }
    // Asked afresh each time, as a click can turn a place into another kind of node while the cell
    // lives on.
    bool isPlace() const
    {
        return isNode() && m_view && m_view->net() && m_view->net()->state(nodeAt(m_position)) == TItemState::Place;
    }

    // QAccessibleInterface
    bool isValid() const override { return m_view && m_view->net(); }
    // No QObject stands behind a cell, so events about it must be built from the interface itself.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // The name is worked out at each request, so a client that asks again gets the present state
    // even without an event. Only places have a value text.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return positionName(*m_view->net(), m_position);
        if (t == QAccessible::Value && isPlace())
            return QString::number(m_view->net()->value(nodeAt(m_position)));
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!m_view)
            return {};
        // The cell's rectangle is in view coordinates. It is cut to the visible view before being
        // mapped to the screen, so a position at the edge reports just the part that shows, and
        // one wholly outside reports an empty rectangle.
        const QRect share(cellLeft(m_position.c), cellTop(m_position.r), XSIZE, YSIZE);
        const QRect shown = share & m_view->rect();
        return QRect(m_view->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        // The keyboard focus belongs to the view as a whole; a cell counts as focused while the
        // view has it and the cursor stands on that cell.
        s.focused = m_view && m_view->hasFocus() && m_view->cursorPosition() == m_position;
        s.invisible = !m_view || !m_view->isVisible();
        return s;
    }
    // The result travels as a bare pointer, so each case must first cast to the exact base asked
    // for: with several bases their addresses differ within the object. The value interface is
    // offered for places alone, and positionChanged relies on that to decide whether to send a
    // value event.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TableCellInterface: return static_cast<QAccessibleTableCellInterface *>(this);
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface *>(this);
        case QAccessible::ValueInterface: return isPlace() ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
        default: return nullptr;
        }
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Lattice positions count from 1, table indexes from 0.
    int columnIndex() const override { return m_position.c - 1; }
    int rowIndex() const override { return m_position.r - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: what Space (a left click) and Minus (a right
    // click) do here, and moving the keyboard cursor here.
    QStringList actionNames() const override
    {
        // Arc cells have no decrease action; doAction and keyBindingsForAction apply the same
        // condition, so the three must change together.
        if (isNode())
            return {pressAction(), decreaseAction(), setFocusAction()};
        return {pressAction(), setFocusAction()};
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QKeySequence(Qt::Key_Space).toString(), QKeySequence(Qt::Key_Plus).toString()};
        if (name == decreaseAction() && isNode())
            return {QKeySequence(Qt::Key_Minus).toString(), QKeySequence(Qt::Key_Delete).toString()};
        return {};
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == setFocusAction()) {
            m_view->moveCursorTo(m_position);
            m_view->setFocus(Qt::OtherFocusReason);
            return;
        }
        // An unknown name, or a decrease asked of an arc cell, ends as NoButton and does nothing.
        const Qt::MouseButton button = name == pressAction() ? Qt::LeftButton
            : name == decreaseAction() && isNode()           ? Qt::RightButton
                                                             : Qt::NoButton;
        if (button == Qt::NoButton)
            return;
        // From the event loop: a click may open a message box, and the client
        // that asked (over the accessibility bus) would wait until it closes.
        const CellPos p = m_position;
        // The lambda takes copies and not this, because the cell may be deleted by forget before
        // the event loop gets to the call. With the view as context, Qt drops the call if the view
        // is destroyed first.
        QMetaObject::invokeMethod(
            m_view, [view = m_view, p, button] { view->clickPosition(p, button); }, Qt::QueuedConnection);
    }

    // QAccessibleValueInterface: a place's token count, read only.
    QVariant currentValue() const override
    {
        return isPlace() ? QVariant(m_view->net()->value(nodeAt(m_position))) : QVariant();
    }
    // Writing is ignored; a client changes a count through the press and decrease actions.
    void setCurrentValue(const QVariant &) override { }
    // The limits are those of the int that holds the count.
    QVariant maximumValue() const override { return INT_MAX; }
    QVariant minimumValue() const override { return INT_MIN; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QPointer<TNetView> m_view;
    CellPos m_position;
};

// The net area: a table of the positions a click can reach, row by row.
class TNetTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TNetTableAccessible(TNetView *view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
        // The lambdas hold the view and look the table up at each signal, because Qt's cache owns
        // the table and may delete it before the view. With the view as context, the connections
        // end with it.
        QObject::connect(view, &TNetView::positionChanged, view, [view](CellPos p) {
            if (TNetTableAccessible *table = tableOf(view))
                table->positionChanged(p);
        });
        QObject::connect(view, &TNetView::cursorShown, view, [view] {
            if (TNetTableAccessible *table = tableOf(view))
                table->announceCursorSoon(false);
        });
    }
    // Registered cells live in Qt's cache, not in this object, so they must be deleted by id here
    // or they would outlive their table.
    ~TNetTableAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the constructor accepts nothing but a TNetView.
    TNetView *view() const { return static_cast<TNetView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QStringLiteral("Petri net") : QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Rows and columns come from the view's reach at the time of the call, so the count follows
    // it.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Undoes indexOf. With 5 columns, index 7 gives column 7 % 5 + 1 = 3 and row 7 / 5 + 1 =
        // 2.
        return cell({index % columnCount() + 1, index / columnCount() + 1});
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const TNetCellAccessible *>(child);
        // A cell of another view's table has the right type but another parent, and must not be
        // given an index here.
        if (!cell || cell->parent() != static_cast<const QAccessibleInterface *>(this))
            return -1;
        return indexOf(cell->position());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        // Points left of or above the lattice are refused before dividing: integer division rounds
        // towards zero, so a point just outside would otherwise count as column or row 1.
        if (!view()->rect().contains(at) || at.x() < XSTART || at.y() < YSTART)
            return nullptr;
        return cell({(at.x() - XSTART) / XSIZE + 1, (at.y() - YSTART) / YSIZE + 1});
    }
    QAccessibleInterface *focusChild() const override
    {
        return view()->hasFocus() ? cell(view()->cursorPosition()) : nullptr;
    }

    // QAccessibleTableInterface: cell (row r - 1, column c - 1) is position (c, r).
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell({column + 1, row + 1});
    }
    // The table has no notion of selection: queries answer with nothing selected, and requests to
    // select are refused.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return view()->reach().width(); }
    int rowCount() const override { return view()->reach().height(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    // Numbers positions row by row from 0. With 5 columns, position (3, 2) gives 1 * 5 + 2 = 7.
    int indexOf(CellPos p) const { return (p.r - 1) * columnCount() + (p.c - 1); }
    // Checked before indexOf, since a column past the end would take another cell's index: with 5
    // columns, (6, 1) and (1, 2) both give 5. Positions start at 1, so the upper ends suffice.
    bool reachable(CellPos p) const { return p.c <= columnCount() && p.r <= rowCount(); }

    // The cell at a position, made and registered on first use.
    QAccessibleInterface *cell(CellPos p) const
    {
        // A missing entry reads as 0, which Qt does not use as the id of a registered interface.
        if (const QAccessible::Id id = m_cells.value(indexOf(p)))
            return QAccessible::accessibleInterface(id);
        auto *made = new TNetCellAccessible(view(), p);
        // Registering hands the cell to Qt's cache; from then on it is deleted through its id, by
        // forget or by the table's destructor.
        m_cells.insert(indexOf(p), QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // The cell's next use makes it anew, with a new identity on the bus.
    void forget(CellPos p)
    {
        // Taking the id out of the hash and deleting the cell belong together, or the hash would
        // lead to a dead interface. Pointers to the old cell are invalid afterwards.
        if (const QAccessible::Id id = m_cells.take(indexOf(p)))
            QAccessible::deleteAccessibleInterface(id);
    }

    // A change to the cell under the cursor is announced as the cursor
    // landing on a new cell: screen readers pass over name changes of table
    // cells, but speak a cell that takes the focus.
    void positionChanged(CellPos p)
    {
        if (!QAccessible::isActive() || !reachable(p))
            return;
        if (view()->hasFocus() && p == view()->cursorPosition()) {
            announceCursorSoon(true);
            return;
        }
        if (!m_cells.contains(indexOf(p)))
            return; // no client has seen it
        QAccessibleInterface *changed = cell(p);
        QAccessibleEvent nameChange(changed, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChange);
        // Null unless the position is a place now, so a node that has just stopped being one sends
        // the name change alone.
        if (QAccessibleValueInterface *value = changed->valueInterface()) {
            QAccessibleValueChangeEvent valueChange(changed, value->currentValue());
            QAccessible::updateAccessibility(&valueChange);
        }
    }

    // The focus event goes out from the event loop, once for all the changes
    // and moves of one key or click: Qt's own focus event for the whole view
    // follows a focus-in at once and would override one sent now.
    void announceCursorSoon(bool renew)
    {
        if (!QAccessible::isActive())
            return;
        // Noted before the pending test, so that a change arriving after a plain move, while an
        // announcement is already queued, still renews the cell.
        m_renewCursorCell = m_renewCursorCell || renew;
        if (m_cursorPending)
            return;
        m_cursorPending = true;
        TNetView *v = view();
        QMetaObject::invokeMethod(
            v,
            [v] {
                if (TNetTableAccessible *table = tableOf(v))
                    table->announceCursor();
            },
            Qt::QueuedConnection);
    }
    void announceCursor()
    {
        // Cleared before the early return below; left set, it would block later announcements.
        m_cursorPending = false;
        const bool renew = std::exchange(m_renewCursorCell, false);
        // Asked again, because the focus may have gone elsewhere between the queueing and this
        // call.
        if (!QAccessible::isActive() || !view()->hasFocus())
            return;
        // Must come before the cell is fetched below, which then builds a new one at the cursor's
        // present position.
        if (renew)
            forget(view()->cursorPosition());
        QAccessibleEvent focus(cell(view()->cursorPosition()), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    // Ids of the cells made so far, by indexOf. Mutable because const lookups such as child and
    // cellAt fill it.
    mutable QHash<int, QAccessible::Id> m_cells;
    // True while an announcement waits in the event loop, so that further requests join it.
    bool m_cursorPending = false;
    // Whether the waiting announcement has to replace the cursor's cell first.
    bool m_renewCursorCell = false;
};

TNetTableAccessible *tableOf(const TNetView *view)
{
    // Asking Qt makes the table if the view has none yet. The result is null when Qt holds some
    // other kind of interface for the view. Qt wants a non-const object, hence the const_cast.
    return dynamic_cast<TNetTableAccessible *>(QAccessible::queryAccessibleInterface(const_cast<TNetView *>(view)));
}

QAccessibleInterface *netViewFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<TNetView *>(object))
        return new TNetTableAccessible(view);
    // Qt offers objects of other classes too; null leaves them to the other factories.
    return nullptr;
}

} // namespace

void installNetAccessibility()
{
    // A static local is initialised once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(netViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
