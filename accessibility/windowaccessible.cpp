// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowaccessible.h"

#include "busguard.h"
#include "netaccessible.h"
#include "netview.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// What the window last said, as a notification that shows once for each
// thing said: screen readers speak a notification as it shows.
class TNotificationAccessible : public QAccessibleInterface {
public:
    TNotificationAccessible(QWidget *window, const QString &text)
        : m_window(window)
        , m_text(text)
    {
    }

    bool isValid() const override { return m_window; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_window); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_window || !m_window->isVisible();
        return s;
    }

private:
    QPointer<QWidget> m_window;
    QString m_text;
};

// The main window: a frame whose children come in the order Tab visits them,
// the controls first and the net last, and whose last child is what it last
// said.
//
// A screen reader that lost track of the keyboard looks for it by walking the
// window's objects in this order, asking each for its state (Orca does so as
// it starts, and on any key while it still stands on the window itself, as
// after a file dialog closes). With the net first, the walk went through all
// its positions, a thousand questions over the bus, before it reached a
// focused control; on a busy machine that took seconds, the keyboard moved on
// meanwhile, and Orca took what it found then as already spoken and dropped
// every focus event that came before: it stayed silent. A focused net answers
// for itself, without its positions being walked.
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
    ~TWindowAccessible() override
    {
        for (QAccessible::Id said : std::as_const(m_earlier))
            QAccessible::deleteAccessibleInterface(said);
        if (m_notification)
            QAccessible::deleteAccessibleInterface(m_notification);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + (m_notification ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<int> order = widgetOrder();
        if (index >= 0 && index < order.size())
            return QAccessibleWidget::child(order.at(index));
        if (m_notification && index == order.size())
            return QAccessible::accessibleInterface(m_notification);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (m_notification && child == QAccessible::accessibleInterface(m_notification))
            return QAccessibleWidget::childCount();
        return int(widgetOrder().indexOf(QAccessibleWidget::indexOfChild(child)));
    }

    // Each thing said is a new notification, with an identity of its own, so
    // that no client reads an older text from its cache. The last few stay
    // on the bus a while after the next: a screen reader asks for the text
    // of one it was told of only once it gets to it, and two things said at
    // once (a save, then an open) would otherwise leave it nothing to ask.
    void say(const QString &text)
    {
        if (m_notification)
            m_earlier.append(m_notification);
        while (m_earlier.size() > KeptEarlier)
            QAccessible::deleteAccessibleInterface(m_earlier.takeFirst());
        m_notification = QAccessible::registerAccessibleInterface(new TNotificationAccessible(widget(), text));
        QAccessibleEvent shown(QAccessible::accessibleInterface(m_notification), QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    // Qt's children of the window, by their index there: those that hold the
    // net's view last, the others in their order.
    QList<int> widgetOrder() const
    {
        QList<int> controls, net;
        for (int k = 0; k < QAccessibleWidget::childCount(); ++k) {
            QAccessibleInterface *child = QAccessibleWidget::child(k);
            auto *holder = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
            const bool holdsNet
                = holder && (qobject_cast<TNetView *>(holder) || !holder->findChildren<TNetView *>().isEmpty());
            (holdsNet ? net : controls) << k;
        }
        return controls + net;
    }

    static constexpr int KeptEarlier = 4;
    QAccessible::Id m_notification = 0;
    QList<QAccessible::Id> m_earlier; // said before, no longer children
};

// The window's own classes, which the window names.
const QMetaObject *windowClass = nullptr;
const QMetaObject *panelClass = nullptr;

QAccessibleInterface *programFactory(const QString &, QObject *object)
{
    if (QAccessibleInterface *net = netAccessible(object))
        return net;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (object->metaObject()->inherits(panelClass))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (object->metaObject()->inherits(windowClass))
        return new TWindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility(const QMetaObject &window, const QMetaObject &panel)
{
    static const bool installed = [&] {
        windowClass = &window;
        panelClass = &panel;
        QAccessible::installFactory(programFactory);
        guardAccessibilityBus();
        return true;
    }();
    Q_UNUSED(installed);
}

void announce(QWidget *window, const QString &text)
{
    if (!QAccessible::isActive() || !window || text.isEmpty())
        return;
    if (auto *frame = dynamic_cast<TWindowAccessible *>(QAccessible::queryAccessibleInterface(window->window())))
        frame->say(text);
}
