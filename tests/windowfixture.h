// The real main window, shown, driven through its window handle so that Qt
// routes every press and release as it does for a user. Messages are
// recorded here instead of opening a box.
#pragma once

#include "netpicture.h"
#include "tform1.h"

#include <QStringList>
#include <QTest>
#include <QWindow>

class WindowFixture {
public:
    // Left of a count label, so a click lands on the node itself.
    static constexpr QPoint NodePoint{2, 10};

    WindowFixture()
    {
        form.showMessage = [this](const QString &text) { messages << text; };
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was never exposed");
    }

    TForm1 form;
    QStringList messages;

    template <class T = QWidget> T *control(const char *name)
    {
        T *found = form.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control named %s", name);
        return found;
    }

    QWidget *netArea() { return control("NetArea"); }
    TItem *node(int I, int J) const { return form.net.Items(I, J); }
    TArcCell *cell(int c, int r) const { return form.net.Arrows(c, r); }
    QWindow *window() const { return form.windowHandle(); }

    // A point of a control in window coordinates; its centre by default.
    QPoint at(const QWidget *w, QPoint local = {-1, -1}) const
    {
        return w->mapTo(&form, local == QPoint(-1, -1) ? w->rect().center() : local);
    }
    QPoint atNode(int I, int J) const { return at(node(I, J), NodePoint); }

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
    void clickCell(int c, int r) { click(at(cell(c, r))); }

    // Puts a text picture on the lattice through the model, as if drawn.
    void draw(const TextNet &picture)
    {
        for (TItem *n : form.net.Items) {
            n->setState(picture.state({n->X, n->Y}));
            n->setValue(picture.value({n->X, n->Y}));
        }
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r) {
                if (!isArcCell({c, r}))
                    continue;
                TArcCell *arc = cell(c, r);
                while (arc->Tag() != picture.code({c, r}))
                    arc->cycle();
                arc->setPicture(form.glyphFor(arc->Tag()));
            }
    }

    int value(int I, int J) const { return node(I, J)->Value(); }
    TItemState state(int I, int J) const { return node(I, J)->State(); }

    QImage netPicture() { return netArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);
inline const QRgb Blue = qRgb(0, 0, 255);
inline const QRgb Grey = qRgb(128, 128, 128);
