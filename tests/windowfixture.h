// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The real main window, shown, driven through its window handle so that Qt
// routes every press and release as it does for a user. What it asks and
// tells its user is answered by the test in advance and noted (dialogs),
// instead of opening a box.
//
// A fixture that cannot set up fails the running test, which goes on to its
// first failing check and ends; the binary goes on with the next test.
#pragma once

#include "netpicture.h"
#include "netview.h"
#include "platform.h"
#include "scripteddialogs.h"
#include "testenvironment.h"
#include "tform1.h"
#include "windowdialogs.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <algorithm>

class WindowFixture {
public:
    // Left of a count label, so a click lands on the node itself.
    static constexpr QPoint NodePoint{2, 10};

    WindowFixture()
    {
        form.useDialogs(&dialogs);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            failSetUp(QStringLiteral("the main window was never exposed"));
    }

    ScriptedDialogs dialogs; // first, as the window uses it to the end
    TForm1 form;
    QStringList &messages = dialogs.messages, &warnings = dialogs.warnings;

    // Messages, and what the test has not answered, in the window's own boxes
    // and dialogs, for a test that answers them as a user does.
    void useRealBoxes() { dialogs.passOn = &m_windowDialogs; }

    // A control missing fails the test and gives a hidden stand-in, never null.
    template <class T = QWidget> T *control(const char *name)
    {
        if (T *found = form.findChild<T *>(QString::fromLatin1(name)))
            return found;
        failSetUp(QStringLiteral("the window has no control named %1").arg(QLatin1String(name)));
        auto *standIn = new T(&form);
        standIn->hide();
        return standIn;
    }

    TNetView *netArea() { return control<TNetView>("NetArea"); }
    const TItem *node(int I, int J) { return &form.net().Items(I, J); }
    const TArcCell *cell(int c, int r) { return &form.net().cell({c, r}); }
    QWindow *window() const { return form.windowHandle(); }

    // Where the lattice lies in the net area, in logical pixels: node (I, J)
    // at ((I-1)*40+5, (J-1)*40+5), cell (c, r) at ((c-1)*20+5, (r-1)*20+5),
    // a count label 5 pixels in from its node's corner, as long as its text.
    static QRect nodeRect(int I, int J) { return QRect((I - 1) * 40 + 5, (J - 1) * 40 + 5, 20, 20); }
    static QRect cellRect(int c, int r) { return QRect((c - 1) * 20 + 5, (r - 1) * 20 + 5, 20, 20); }
    QRect labelRect(int I, int J)
    {
        return QRect(nodeRect(I, J).topLeft() + QPoint(5, 5), netArea()->labelSize(node(I, J)->Lab()));
    }

    // A point of a control in window coordinates; its centre by default.
    QPoint at(const QWidget *w, QPoint local = {-1, -1}) const
    {
        return w->mapTo(&form, local == QPoint(-1, -1) ? w->rect().center() : local);
    }
    // A point of the net area in window coordinates.
    QPoint inNet(QPoint local) { return netArea()->mapTo(&form, local); }
    QPoint atNode(int I, int J) { return inNet(nodeRect(I, J).topLeft() + NodePoint); }
    QPoint atCell(int c, int r) { return inNet(cellRect(c, r).center()); }
    QPoint atLabel(int I, int J) { return inNet(labelRect(I, J).center()); }

    void click(QPoint where, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window(), button, {}, where);
    }
    void doubleClick(QPoint where, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseDClick(window(), button, {}, where);
    }
    // Press at one point and release at another.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window(), button, {}, from);
        QTest::mouseMove(window(), to);
        QTest::mouseRelease(window(), button, {}, to);
    }

    void clickNode(int I, int J, Qt::MouseButton button = Qt::LeftButton) { click(atNode(I, J), button); }

    // A key of the window's (Ctrl+O, Ctrl+Z...), once the window is active:
    // its keys reach it only then, and a window manager activates a new window,
    // or one a box has left, a moment later. (A headless Wayland compositor
    // never does: there the key goes at once.)
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        if (!onWayland() && !waitForActiveWindow(&form))
            failSetUp(QStringLiteral("the window did not become active within 5 s"));
        QTest::keyClick(window(), key, modifiers);
    }
    void clickCell(int c, int r) { click(atCell(c, r)); }

    // What a click on a node does: the radio button checked, or run mode.
    enum class Mode { ItemTypes, PlaceValues, Run };
    static const char *modeName(Mode mode)
    {
        switch (mode) {
        case Mode::ItemTypes: return "item types";
        case Mode::PlaceValues: return "place values";
        case Mode::Run: return "run";
        }
        return "?";
    }
    // From the window as it opens, in "Edit item types": clicks into a mode.
    void enter(Mode mode)
    {
        if (mode == Mode::PlaceValues)
            click(at(control("RadioChangeValue"), {5, 8}));
        else if (mode == Mode::Run)
            click(at(control("RunButton")));
    }
    // Tab from the last control gives the net the keyboard; whether it has it.
    // A window manager makes a new window active a moment after it shows (a
    // headless Wayland compositor never does), and only then can it have it.
    bool tabIntoNet()
    {
        if (!onWayland())
            waitForActiveWindow(&form);
        control("BitBtn1")->setFocus();
        QTest::keyClick(window(), Qt::Key_Tab);
        return netArea()->hasFocus();
    }

    // Changes the net behind the window's back, as opening a file with the
    // changed net would: the history starts afresh.
    template <class Change> void change(Change change)
    {
        TNet net = form.net();
        change(net);
        form.document.replaceNet(net, form.fileName());
    }

    // Puts a text picture on the lattice, as if drawn.
    void draw(const TextNet &picture)
    {
        change([&](TNet &net) { net = netOf(picture); });
    }
    void setCode(CellPos p, int code)
    {
        change([&](TNet &net) { setCode(net, p, code); });
    }
    // A count set behind the window's back, then shown.
    void setValue(int I, int J, int value)
    {
        change([&](TNet &net) { net.Items(I, J).setValue(value); });
    }

    int value(int I, int J) { return node(I, J)->Value(); }
    TItemState state(int I, int J) { return node(I, J)->State(); }

    QImage netPicture() { return netArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage nodePicture(int I, int J) { return netPicture().copy(nodeRect(I, J)); }
    // What the screen shows of the net area once every pending repaint is
    // done, in device pixels: the window's backing store, so a part left
    // unpainted after a change shows its old picture. Null where the platform
    // keeps no picture of the window.
    QImage shownNetPicture()
    {
        QCoreApplication::processEvents();
        QBackingStore *store = form.backingStore();
        if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
            return {};
        QImage window = *static_cast<const QImage *>(store->paintDevice());
        const double ratio = window.devicePixelRatio();
        window.setDevicePixelRatio(1);
        const QPoint origin = netArea()->mapTo(&form, QPoint(0, 0));
        const QRect area(QPoint(qRound(origin.x() * ratio), qRound(origin.y() * ratio)),
            QSize(qRound(netArea()->width() * ratio), qRound(netArea()->height() * ratio)));
        return window.copy(area).convertToFormat(QImage::Format_RGB32);
    }

    static void failSetUp(const QString &why) { QTest::qFail(qPrintable(why), __FILE__, __LINE__); }

    // Every call queued so far has run (a drop's open, a bus action's click,
    // an announcement): one queued after them has.
    static bool queuedCallsRan()
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&ran] { return ran; }, 5000);
    }
    // Whether a button of the window is down: a button pressed from the
    // accessibility bus clicks a moment later, as it comes up.
    bool buttonDown() const
    {
        return std::ranges::any_of(form.findChildren<QAbstractButton *>(), &QAbstractButton::isDown);
    }
    // Waits until every button is up, its click done.
    bool buttonsUp()
    {
        return QTest::qWaitFor([this] { return !buttonDown(); }, 5000);
    }

private:
    TWindowDialogs m_windowDialogs{&form};

    static void setCode(TNet &net, CellPos p, int code)
    {
        TArcCell &arc = net.cell(p);
        for (int turns = 0; arc.Tag() != code; ++turns) {
            if (turns == 5)
                return failSetUp(QStringLiteral("no arc code %1 in cell (%2, %3)").arg(code).arg(p.c).arg(p.r));
            arc.cycle();
        }
    }
};

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);
inline const QRgb Blue = qRgb(0, 0, 255);
inline const QRgb Grey = qRgb(128, 128, 128);
