// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's manual, doc/manual.md, as the program holds it: its Markdown
// text compiled in, and that text read into a document by Qt's Markdown
// reader, the one the help window renders, with an anchor on every heading
// so that links within the manual find their section.
#pragma once

#include <QString>

class QTextDocument;

namespace manual {

// The manual's Markdown, as compiled into the program.
QString markdown();

// Reads Markdown into the document: comments left out (Qt 6.4 would show the
// license header as text), every heading an anchor named as GitHub names it.
void read(QTextDocument &document, const QString &markdown);

// The anchor of a heading, as GitHub makes it: lower case, spaces turned
// into hyphens, other punctuation left out ("Net files" gives "net-files").
QString anchorOf(const QString &heading);

} // namespace manual
