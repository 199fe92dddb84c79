// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Nets in files of the Petri Net Markup Language (PNML, ISO/IEC 15909-2),
// place/transition nets: a net to a document or a file and back, or a precise
// reason why not. Written strictly, so that every standard reader takes it;
// read forgivingly, so that other tools' nets open when they fit the lattice.
// No window here: the window only asks for names and shows the results.
#pragma once

#include "net.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <variant>

// Why a net could not be read or written, in words for the user.
struct TPnmlError {
    QString file; // as the caller named it; empty for a document from no file
    QString element; // "arc a7", "line 3, column 5"; empty when the whole file is at fault
    QString reason;

    // "FILE: ELEMENT: REASON", leaving out what is empty.
    QString message() const;
};

using TPnmlResult = std::variant<TNet, TPnmlError>;

// This program as it names itself in the files it writes (tool and version of
// its toolspecific element). Files of any version of it are read.
extern const QString PNML_TOOL_NAME;
extern const QString PNML_TOOL_VERSION;

// Larger files are refused before they are read: a whole lattice of nodes and
// arrows takes less than 200 kB, and other tools' extras leave room to spare.
inline constexpr qint64 PNML_MAX_BYTES = 4 * 1024 * 1024;
// Deeper nesting is refused: a net needs a handful of levels.
inline constexpr int PNML_MAX_DEPTH = 128;
// Start tags are bounded before the file is parsed, since the cost of Qt's
// XML reader grows with the square of a tag's attributes and with the
// namespace declarations in force: a PNML tag holds a few short attributes,
// and a file declares a namespace or two.
inline constexpr int PNML_MAX_TAG_LENGTH = 16 * 1024; // characters, from < to >
inline constexpr int PNML_MAX_ATTRIBUTES = 64; // on one start tag
inline constexpr int PNML_MAX_NAMESPACES = 32; // declarations in force at once

// The whole lattice in cell columns and rows: what a net may use when no
// window limits it.
inline constexpr QSize WHOLE_LATTICE(CELLCOLS, CELLROWS);

// The net as a PNML document, UTF-8 with an XML declaration: kinds, counts and
// every arrow, so that reading it gives the same net (sameNet). Standard
// arcs join a place and a transition; every other arrow, and counts a place
// cannot hold, are kept in this program's own toolspecific element.
QByteArray pnmlFromNet(const TNet &net);

// The net a PNML document describes, or why it cannot be shown (quoting at
// most about 40 characters of the file, on one line). reach: the
// cell columns 1..width() and rows 1..height() the window shows (as
// TNetView::reach() gives them); every node and arrow must lie there. The
// error names no file.
TPnmlResult netFromPnml(const QByteArray &document, QSize reach = WHOLE_LATTICE);

// The same for a file. A folder, a device or a file larger than PNML_MAX_BYTES
// is refused without reading it.
TPnmlResult readPnmlFile(const QString &path, QSize reach = WHOLE_LATTICE);

// Writes the net to a new file that takes the old one's place only once it is
// complete: on any failure the old file stays as it was, byte for byte.
// Returns why it failed, if it did.
std::optional<TPnmlError> writePnmlFile(const QString &path, const TNet &net);
