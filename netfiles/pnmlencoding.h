// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A net file's bytes as text, decoded once, here: by their byte order mark, by
// the encoding that the XML declaration names wherever it ends, or as UTF-8
// where it names none (XML's rule). Qt's XML reader is given this text and
// heeds no declaration of its own, so that everything that reads the file
// reads the same characters.
#pragma once

#include "pnml.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace netfiles {

// The document's text; or why not, where the bytes are not what the file
// says they are, or hold a character that no XML document holds.
std::variant<QString, TPnmlError> pnmlText(const QByteArray &bytes);

} // namespace netfiles
