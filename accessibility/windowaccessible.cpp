// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowaccessible.h"

#include "busguard.h"
#include "netaccessible.h"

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

// The main window: a frame whose last child is what it last said.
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
        if (m_notification && index == QAccessibleWidget::childCount())
            return QAccessible::accessibleInterface(m_notification);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (m_notification && child == QAccessible::accessibleInterface(m_notification))
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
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
