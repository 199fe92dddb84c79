// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures in files, for reports and slides, and the net on a printed page:
// what a view shows, painted by the view's own painting on another device
// (the net area, or any drawing given as a size and a painting function).
// SVG, PDF and pages keep the shapes and the text as such; PNG keeps pixels,
// at twice the view's size or at its screen's ratio where that is larger.
// Files are written as net files are: a new file takes the old one's place
// only once it is complete.
#pragma once

#include "netpainting.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPaintDevice;
class QPainter;
class TNetView;

// A drawing to put in a file: its size in logical pixels, what paints it in
// its own coordinates, the ratio of the screen it is shown on, its title, and
// where in its coordinates the picture's corner lies (a part cut out of a
// larger drawing begins on a whole device pixel there).
struct TPictureSource {
    QSize size;
    std::function<void(QPainter &painter)> paint;
    double screenRatio = 1;
    QString title;
    QPoint origin{};
};

enum class TPictureFormat { Svg, Pdf, Png };

// How much of the net area a picture shows: all of it, or only the part
// that holds the net.
enum class TPictureExtent { WholeArea, OnlyTheNet };

// The format a file name's suffix names, in any case; none for another suffix.
std::optional<TPictureFormat> pictureFormatOf(const QString &path);
// The suffix of a format's files, without the dot: "svg", "pdf", "png".
QString pictureSuffix(TPictureFormat format);

// The device pixel ratio a PNG is drawn at, for a view on a screen of this ratio.
double pngRatio(double screenRatio);

// The part of the net area, in its logical pixels, that holds the net: the
// lattice shares of every place, transition and arrow the area shows, and
// their counts' texts, one node step (two shares) more on every side, within
// the area. The whole area when it shows none of them.
QRect netExtent(const TNetScene &scene);

// Writes a picture of what the view shows now, all but the keyboard cursor's
// ring, in the format the file name's suffix names: the whole net area, or
// its netExtent. Returns why it failed, "FILE: REASON", if it did; the old
// file then stays as it was, byte for byte.
std::optional<QString> exportPicture(
    const TNetView &view, const QString &path, TPictureExtent extent = TPictureExtent::WholeArea);

// Prints the whole net area as the view shows it, all but the keyboard
// cursor's ring, on one page of a device (a printer): as wide as the page's
// printable part, or as tall as leaves room for the caption beneath it, at
// the top and in the middle; the caption, a line of text, centred below it.
// False when the device cannot be painted on.
bool printNet(QPaintDevice &page, const TNetView &view, const QString &caption);
// The same for any drawing, whole.
std::optional<QString> exportPicture(const TPictureSource &picture, const QString &path);
