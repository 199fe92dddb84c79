// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A screen reader played in process: Qt is told that one listens, and what
// the window says and where the net's focus goes are noted. Needs Qt's
// private GUI interface (Qt6::GuiPrivate).
#pragma once

#include "windowfixture.h"

#include <QAccessible>
#include <QStringList>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

class ScreenReader {
public:
    ScreenReader()
    {
        if (!platform()) {
            WindowFixture::failSetUp(QStringLiteral("the platform has no accessibility"));
            return;
        }
        platform()->setActive(true);
        QAccessible::installUpdateHandler(&listen);
        said().clear();
        focused().clear();
    }
    ~ScreenReader()
    {
        QAccessible::installUpdateHandler(nullptr);
        if (platform())
            platform()->setActive(false);
    }

    // The notifications shown, in order.
    static QStringList &said()
    {
        static QStringList texts;
        return texts;
    }
    // The names of the net's positions that took the focus, in order.
    static QStringList &focused()
    {
        static QStringList names;
        return names;
    }

private:
    static QPlatformAccessibility *platform()
    {
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static void listen(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        if (iface && event->type() == QAccessible::ObjectShow && iface->role() == QAccessible::Notification)
            said() << iface->text(QAccessible::Name);
        if (iface && event->type() == QAccessible::Focus && iface->role() == QAccessible::Cell)
            focused() << iface->text(QAccessible::Name);
    }
};
