// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "busguard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {

// Where Qt serves every accessible object, and the connection it serves them on.
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString AccessibilityBus = QStringLiteral("a11y");

// The argument types of every AT-SPI method whose arguments Qt's adaptor
// reads, by interface and method; properties go through the standard
// Properties interface. A null signature: a method that Qt does not offer
// but would read arguments for.
const QHash<QString, QString> &takenArguments()
{
    // Filled once, on first use, and then shared. wrongArguments calls this function twice, for
    // constFind and for constEnd, and may compare the two iterators only because both come from
    // this one hash.
    static const QHash<QString, QString> taken = [] {
        QHash<QString, QString> t;
        // Keys join interface and member with a dot: "org.a11y.atspi.Text" with {"GetText", "ii"}
        // is stored as "org.a11y.atspi.Text.GetText" with the value "ii". wrongArguments must
        // build its key the same way.
        const auto add = [&](const char *interface, std::initializer_list<std::pair<const char *, const char *>> all) {
            for (const auto &[member, signature] : all)
                t.insert(QLatin1String(interface) + QLatin1Char('.') + QLatin1String(member), QLatin1String(signature));
        };
        add("org.freedesktop.DBus.Properties", {{"Get", "ss"}, {"Set", "ssv"}});
        // Inserted directly to store a null QString, which isNull() in wrongArguments tells apart
        // from a signature. A GetAll call with signature "s" is thus answered "is not offered".
        t.insert(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), QString());
        add("org.a11y.atspi.Accessible", {{"GetChildAtIndex", "i"}});
        add("org.a11y.atspi.Component",
            {{"Contains", "iiu"}, {"GetAccessibleAtPoint", "iiu"}, {"GetExtents", "u"}, {"GetPosition", "u"},
                {"SetExtents", "iiiiu"}, {"SetPosition", "iiu"}, {"SetSize", "ii"}});
        add("org.a11y.atspi.Action",
            {{"DoAction", "i"}, {"GetName", "i"}, {"GetDescription", "i"}, {"GetKeyBinding", "i"},
                {"GetLocalizedName", "i"}});
        add("org.a11y.atspi.Text",
            {{"AddSelection", "ii"}, {"GetAttributeRun", "ib"}, {"GetAttributeValue", "is"}, {"GetAttributes", "i"},
                {"GetBoundedRanges", "iiiiuuu"}, {"GetCharacterAtOffset", "i"}, {"GetCharacterExtents", "iu"},
                {"GetOffsetAtPoint", "iiu"}, {"GetRangeExtents", "iiu"}, {"GetSelection", "i"}, {"GetText", "ii"},
                {"GetTextAfterOffset", "iu"}, {"GetTextAtOffset", "iu"}, {"GetTextBeforeOffset", "iu"},
                {"RemoveSelection", "i"}, {"SetCaretOffset", "i"}, {"SetSelection", "iii"}});
        add("org.a11y.atspi.EditableText",
            {{"CopyText", "ii"}, {"CutText", "ii"}, {"DeleteText", "ii"}, {"InsertText", "isi"}, {"PasteText", "i"},
                {"SetTextContents", "s"}});
        add("org.a11y.atspi.Table",
            {{"GetAccessibleAt", "ii"}, {"GetIndexAt", "ii"}, {"GetColumnAtIndex", "i"}, {"GetRowAtIndex", "i"},
                {"GetColumnDescription", "i"}, {"GetRowDescription", "i"}, {"GetRowColumnExtentsAtIndex", "i"},
                {"GetColumnExtentAt", "ii"}, {"GetRowExtentAt", "ii"}, {"GetColumnHeader", "i"}, {"GetRowHeader", "i"},
                {"IsColumnSelected", "i"}, {"IsRowSelected", "i"}, {"IsSelected", "ii"}, {"AddColumnSelection", "i"},
                {"AddRowSelection", "i"}, {"RemoveColumnSelection", "i"}, {"RemoveRowSelection", "i"}});
        return t;
    }();
    return taken;
}

// Takes the adaptor's place at its path and passes on to it whatever wrongArguments has no
// objection to. It has no Q_OBJECT, so it can be recognised only by dynamic_cast, not by
// qobject_cast.
class TBusGuard : public QDBusVirtualObject {
public:
    explicit TBusGuard(QDBusVirtualObject *adaptor)
        : QDBusVirtualObject(adaptor)
        , m_adaptor(adaptor)
    {
    }

    QString introspect(const QString &path) const override
    {
        return m_adaptor ? m_adaptor->introspect(path) : QString();
    }

    // Returning true tells Qt that the message is dealt with, also when it was refused here; false
    // leaves the error reply to Qt.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_adaptor)
            return false;
        const QString wrong = wrongArguments(message.interface(), message.member(), message.signature());
        if (wrong.isEmpty())
            return m_adaptor->handleMessage(message, connection);
        // Only a method call has a caller waiting for a reply. Another kind of message with wrong
        // arguments is dropped without an answer.
        if (message.type() == QDBusMessage::MethodCallMessage)
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, wrong));
        return true;
    }

private:
    // The adaptor is also the parent and deletes the guard, but belongs to Qt; the pointer turns
    // null once it goes, which both overrides test for.
    QPointer<QDBusVirtualObject> m_adaptor;
};

// Qt serves the accessible objects as soon as it joins the bus, right after
// it says that accessibility is on; the guard takes their place from the event
// loop.
void putGuardInPlace()
{
    // Looks up the connection that already exists under this name; it opens none.
    QDBusConnection bus(AccessibilityBus);
    if (!bus.isConnected())
        return;
    auto *served = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(AccessiblePath));
    // Accessibility can be switched on more than once. Without the second test, each time would
    // wrap the guard in another guard.
    if (!served || dynamic_cast<TBusGuard *>(served))
        return;
    auto *guard = new TBusGuard(served); // owned by the adaptor it guards
    // The path must be free first: registering on an occupied one fails.
    bus.unregisterObject(AccessiblePath);
    // SubPath makes the guard answer for every object below the path too. If it cannot be
    // registered, the adaptor goes back, so that the objects stay reachable.
    if (!bus.registerVirtualObject(AccessiblePath, guard, QDBusConnection::SubPath))
        bus.registerVirtualObject(AccessiblePath, served, QDBusConnection::SubPath);
}

class TAccessibilityWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        // Switching accessibility off leaves the guard where it is; switching it on again finds it
        // there or puts it in place anew.
        if (active)
            QTimer::singleShot(0, putGuardInPlace);
    }
};

} // namespace

// A method missing from the table counts as right, whatever its arguments. GetText with signature
// "i" gives "org.a11y.atspi.Text.GetText takes arguments (ii), not (i)".
QString wrongArguments(const QString &interface, const QString &member, const QString &signature)
{
    const auto taken = takenArguments().constFind(interface + QLatin1Char('.') + member);
    if (taken == takenArguments().constEnd() || *taken == signature)
        return {};
    if (taken->isNull())
        return QStringLiteral("%1.%2 is not offered").arg(interface, member);
    return QStringLiteral("%1.%2 takes arguments (%3), not (%4)").arg(interface, member, *taken, signature);
}

void guardAccessibilityBus()
{
    // Static, because Qt keeps the pointer it is given and calls the observer long after this
    // function has returned.
    static TAccessibilityWatch watch;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    Q_UNUSED(installed);
    // If accessibility was on before the observer was installed, no change will be reported for
    // it, so the guard is queued here.
    if (QAccessible::isActive())
        QTimer::singleShot(0, putGuardInPlace);
}
