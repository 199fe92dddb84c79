// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

QPoint besideFramePlace(const QRect &mainFrame, const QRect &net, const QSize &frame, const QRect &screen)
{
    constexpr int Gap = 8;
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - frame.height());
    const int left = std::clamp(mainFrame.left(), screen.left(), screen.right() + 1 - frame.width());
    for (const QPoint beside :
        {QPoint(mainFrame.right() + 1 + Gap, top), QPoint(mainFrame.left() - Gap - frame.width(), top),
            QPoint(left, mainFrame.bottom() + 1 + Gap), QPoint(left, mainFrame.top() - Gap - frame.height())})
        if (screen.contains(QRect(beside, frame)))
            return beside;
    const auto covered = [&](QPoint at) {
        const QRect place(at, frame);
        const QRect onNet = place & net, onWindow = place & mainFrame;
        return std::pair(qint64(onNet.width()) * onNet.height(), qint64(onWindow.width()) * onWindow.height());
    };
    const QPoint atLeft(screen.left(), top), atRight(screen.right() + 1 - frame.width(), top);
    return covered(atRight) <= covered(atLeft) ? atRight : atLeft;
}

void placeBeside(QWidget *beside, const QWidget *window, const QRect &net, int width, int leastHeight)
{
    const int height = std::max(window->height(), leastHeight);
    const QScreen *screen = window->screen();
    if (!screen) {
        beside->resize(width, height);
        return;
    }
    const QRect frame = window->frameGeometry(), available = screen->availableGeometry();
    const QMargins margins(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    beside->resize(width, std::min(height, available.height() - margins.top() - margins.bottom()));
    beside->move(besideFramePlace(frame, net, beside->size().grownBy(margins), available));
}
