// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures in files, for reports and slides: what a view shows, painted by
// the view's own painting on another device (the net area, or any drawing
// given as a size and a painting function). SVG and PDF keep the shapes and
// the text as such; PNG keeps pixels, at twice the view's size or at its
// screen's ratio where that is larger. Written as net files are: a new file
// takes the old one's place only once it is complete.
#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class TNetView;

// A drawing to put in a file: its size in logical pixels, what paints it
// from its origin, the ratio of the screen it is shown on, and its title.
struct TPictureSource {
    QSize size;
    std::function<void(QPainter &painter)> paint;
    double screenRatio = 1;
    QString title;
};

enum class TPictureFormat { Svg, Pdf, Png };

// The format a file name's suffix names, in any case; none for another suffix.
std::optional<TPictureFormat> pictureFormatOf(const QString &path);
// The suffix of a format's files, without the dot: "svg", "pdf", "png".
QString pictureSuffix(TPictureFormat format);

// The device pixel ratio a PNG is drawn at, for a view on a screen of this ratio.
double pngRatio(double screenRatio);

// Writes a picture of what the view shows now, all but the keyboard cursor's
// ring, in the format the file name's suffix names. Returns why it failed,
// "FILE: REASON", if it did; the old file then stays as it was, byte for byte.
std::optional<QString> exportPicture(const TNetView &view, const QString &path);
// The same for any drawing.
std::optional<QString> exportPicture(const TPictureSource &picture, const QString &path);
