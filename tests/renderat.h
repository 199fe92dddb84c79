// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A widget as a screen of any device pixel ratio shows it.
#pragma once

#include <QImage>
#include <QWidget>

// What QWidget::grab() gives on a screen of this ratio, in device pixels.
// Red shows through wherever the widget leaves a pixel unpainted.
inline QImage renderAt(QWidget *widget, double ratio)
{
    QImage picture(QSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio)), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::red);
    widget->render(&picture);
    picture.setDevicePixelRatio(1);
    return picture;
}
