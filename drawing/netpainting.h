// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net painted on any QPainter: the net area on the screen, a bitmap of
// any device pixel ratio, or a vector picture (SVG, PDF). What is drawn, in
// which order, where and in which colour is decided here, once. The device
// only decides how each mark is made: on pixels, of whole device pixels from
// the lattice geometry at the device's ratio, so the screen is exact at every
// scale; on a vector device, as the shape the mark stands for, on the same
// lattice positions at ratio 1: a place's outline is a circle, a transition's
// a square, a grid line a line, an arrow a path, and a count is text.
#pragma once

#include "netgeometry.h"

#include <QFont>
#include <QPixmap>
#include <QSize>

#include <array>
#include <optional>

class QPainter;

// The arrow glyphs' pictures, by arc code; null for the no-arc codes.
using TGlyphPictures = std::array<QPixmap, ArcCode::UpRight + 1>;

// What the net area shows.
struct TNetScene {
    const TNet *net = nullptr; // none: the ground, and the grid if shown
    QSize size; // of the net area, in logical pixels
    bool gridShown = true;
    QFont font; // of the counts
    TTextSize textSize; // a count label's logical size
    // Shown as they are wherever a glyph is painted at an integer ratio on pixels.
    const TGlyphPictures *glyphPictures = nullptr;
    // The keyboard cursor, whose ring is drawn round it; none in a picture.
    std::optional<CellPos> cursor;
};

// Paints the scene's part within dirty, a logical rectangle of the net area.
// Nothing is drawn outside the area.
void paintNet(QPainter &painter, const TNetScene &scene, const QRect &dirty);

// The outline's colour of a node: black, or blue on a transition that can fire.
QColor outlineColor(const TItem &node);
