// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Between the main window's frame and a frame beside it.
constexpr int Gap = 8;

// The four places beside the main window's frame, in the order they are tried.
std::array<QPoint, 4> placesBeside(const QRect &mainFrame, const QSize &frame, const QRect &screen)
{
    // std::clamp needs a low bound no higher than its high one, so the frame must fit the screen's
    // size; placeBeside caps it first. QRect's bottom() and right() are the last pixel inside,
    // hence each + 1.
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - frame.height());
    const int left = std::clamp(mainFrame.left(), screen.left(), screen.right() + 1 - frame.width());
    return {QPoint(mainFrame.right() + 1 + Gap, top), QPoint(mainFrame.left() - Gap - frame.width(), top),
        QPoint(left, mainFrame.bottom() + 1 + Gap), QPoint(left, mainFrame.top() - Gap - frame.height())};
}

} // namespace

int besideFrameWidth(const QRect &mainFrame, const QSize &frame, int leastWidth, const QRect &screen)
{
    for (const QPoint beside : placesBeside(mainFrame, frame, screen))
        if (screen.contains(QRect(beside, frame)))
            return frame.width();
    // On a screen from 0 to 1919 with the main frame from 500 to 1299, the right side has 1919 -
    // 1299 - 8 = 612 pixels and the left 492. A frame of 900 with a least width of 600 becomes 612
    // wide.
    const int room = std::max(screen.right() - mainFrame.right() - Gap, mainFrame.left() - screen.left() - Gap);
    return room >= leastWidth ? std::min(room, frame.width()) : frame.width();
}

QPoint besideFramePlace(const QRect &mainFrame, const QRect &net, const QSize &frame, const QRect &screen)
{
    for (const QPoint beside : placesBeside(mainFrame, frame, screen))
        if (screen.contains(QRect(beside, frame)))
            return beside;
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - frame.height());
    const auto covered = [&](QPoint at) {
        const QRect place(at, frame);
        const QRect onNet = place & net, onWindow = place & mainFrame;
        // Pairs compare by their first member, so the main window's covered area only breaks a tie
        // over the net. Rectangles that do not meet count 0.
        return std::pair(qint64(onNet.width()) * onNet.height(), qint64(onWindow.width()) * onWindow.height());
    };
    const QPoint atLeft(screen.left(), top), atRight(screen.right() + 1 - frame.width(), top);
    // A full tie goes to the right edge.
    return covered(atRight) <= covered(atLeft) ? atRight : atLeft;
}

void placeBeside(QWidget *beside, const QWidget *window, const QRect &net, int width, int leastHeight, int leastWidth)
{
    const int height = std::max(window->height(), leastHeight);
    const QScreen *screen = window->screen();
    if (!screen) {
        beside->resize(width, height);
        return;
    }
    const QRect frame = window->frameGeometry(), available = screen->availableGeometry();
    // The main window's frame stands in for that of the new window, which may have none yet.
    const QMargins margins(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    const int sides = margins.left() + margins.right();
    // Never wider or taller than the screen: a large scale makes a small screen so.
    const QSize inner(std::min(width, available.width() - sides),
        std::min(height, available.height() - margins.top() - margins.bottom()));
    // Without a leastWidth this is the full frame width, so a narrower side is never accepted.
    const int least = (leastWidth > 0 ? leastWidth : inner.width()) + sides;
    const int frameWidth = besideFrameWidth(frame, inner.grownBy(margins), least, available);
    beside->resize(frameWidth - sides, inner.height());
    // The size is read back because a minimum size may have held resize() off; move() takes the
    // frame's corner, not the client area's.
    beside->move(besideFramePlace(frame, net, beside->size().grownBy(margins), available));
}
