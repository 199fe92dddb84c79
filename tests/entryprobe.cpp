// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A Qt generic plugin that tst_entry loads into the real program, unchanged,
// through QT_QPA_GENERIC_PLUGINS. Once the program's event loop runs and its
// windows show (the platform has put them on the screen: exposed), it reads
// and closes a message box, if one shows, as a user would; then it prints
// what a desktop would learn of the program and the net the window shows, and
// ends it as a user would, so the test can see how it ends: it closes every
// window (QT_QPA_GENERIC_PLUGINS=entryprobe), or clicks the button captioned
// "Quit" with the left mouse button (entryprobe:quit).
//
// Report on standard output, one "key: value" line each:
//   box: <text>                    a message box, before it closes; one a box
//   desktop-file-name: <QGuiApplication::desktopFileName()>
//   window: <title>                one line per visible top-level window
//   icon: <w>x<h> <base64>         the first window's icon at 48 x 48, as the
//                                  bytes of a premultiplied ARGB32 image
//   net: <name>; <name>; ...       what screen readers hear of every position
//                                  of the net ("Petri net, MODE" on the bus)
//                                  that holds a node or an arrow, row by row
//   closing                        last, just before the windows close, or
//   clicking Quit                  just before the click on "Quit"
// or, if no window shows within ten seconds, the one line "no window showed",
// and if no button is captioned "Quit", the last line "no Quit button".
#include <QAccessible>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class EntryProbe : public QObject {
public:
    explicit EntryProbe(bool clickQuit)
        : m_clickQuit(clickQuit)
    {
        QTimer::singleShot(0, this, &EntryProbe::look);
    }

private:
    // Ten seconds: plenty for a window to show, well within the test's deadline.
    static constexpr int Tries = 200, TryInterval = 50;

    // The visible windows once every one of them shows; none before.
    static QList<QWindow *> shownWindows()
    {
        QList<QWindow *> shown;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible() && !w->isExposed())
                return {};
            if (w->isVisible())
                shown << w;
        }
        return shown;
    }

    // The widget a window shows, seen as a plain object: the window's focus
    // object is one of its widgets.
    static QObject *topObject(QWindow *window)
    {
        QObject *top = window->focusObject();
        while (top && top->parent())
            top = top->parent();
        return top;
    }

    void look()
    {
        const QList<QWindow *> windows = shownWindows();
        if (windows.isEmpty()) {
            if (++m_tries < Tries)
                QTimer::singleShot(TryInterval, this, &EntryProbe::look);
            else
                report("no window showed");
            return;
        }
        for (QWindow *w : windows) {
            QObject *box = w->focusObject(); // a box belongs to the main window: a child of it
            while (box && !box->inherits("QMessageBox"))
                box = box->parent();
            if (box) {
                report("box: " + box->property("text").toString().toUtf8());
                w->close();
                QTimer::singleShot(TryInterval, this, &EntryProbe::look);
                return;
            }
        }
        report("desktop-file-name: " + QGuiApplication::desktopFileName().toUtf8());
        for (const QWindow *w : windows)
            report("window: " + w->title().toUtf8());
        const QImage icon = windows.first()
                                ->icon()
                                .pixmap(QSize(48, 48), 1.0)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QByteArray bytes(reinterpret_cast<const char *>(icon.constBits()), icon.sizeInBytes());
        report(QByteArray("icon: ") + QByteArray::number(icon.width()) + 'x' + QByteArray::number(icon.height()) + ' '
            + bytes.toBase64());
        report("net: " + netNames(topObject(windows.first())).join("; ").toUtf8());
        if (m_clickQuit) {
            clickQuit(windows.first());
            return;
        }
        report("closing");
        for (QWindow *w : windows)
            w->close();
    }

    // The names of the positions of the net's accessible table that show
    // something: neither an empty node nor a cell without an arrow.
    static QStringList netNames(QObject *top)
    {
        QStringList names;
        QList<QAccessibleInterface *> todo{top ? QAccessible::queryAccessibleInterface(top) : nullptr};
        while (!todo.isEmpty()) {
            QAccessibleInterface *node = todo.takeFirst();
            if (!node)
                continue;
            if (!node->text(QAccessible::Name).startsWith(QLatin1String("Petri net, "))) {
                for (int k = 0; k < node->childCount(); ++k)
                    todo << node->child(k);
                continue;
            }
            for (int k = 0; k < node->childCount(); ++k) {
                const QAccessibleInterface *cell = node->child(k);
                const QString name = cell ? cell->text(QAccessible::Name) : QString();
                if (!name.startsWith(QLatin1String("empty node")) && !name.startsWith(QLatin1String("no arrow")))
                    names << name;
            }
        }
        return names;
    }

    // The probe sees widgets as plain objects (it links no widget library): a
    // widget's "pos" is its place in its parent.
    static void clickQuit(QWindow *window)
    {
        QObject *top = topObject(window);
        QObject *quit = nullptr;
        for (QObject *child : top ? top->findChildren<QObject *>() : QList<QObject *>())
            if (child->inherits("QAbstractButton") && child->property("text").toString() == QLatin1String("Quit"))
                quit = child;
        if (!quit) {
            report("no Quit button");
            return;
        }
        QPoint where = QRect(QPoint(), quit->property("size").toSize()).center();
        for (QObject *o = quit; o != top; o = o->parent())
            where += o->property("pos").toPoint();
        report("clicking Quit");
        QTest::mouseClick(window, Qt::LeftButton, {}, where);
    }

    static void report(const QByteArray &line)
    {
        std::fwrite(line.constData(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    bool m_clickQuit;
    int m_tries = 0;
};

} // namespace

class EntryProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "entryprobe.json")

public:
    // QGuiApplication keeps the object and deletes it when it goes. What
    // follows the plugin's name ("entryprobe:quit") says how to end the program.
    QObject *create(const QString &key, const QString &ending) override
    {
        return key == QLatin1String("entryprobe") ? new EntryProbe(ending == QLatin1String("quit")) : nullptr;
    }
};

#include "entryprobe.moc"
