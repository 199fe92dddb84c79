// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of messages about net files that every part of reading shares:
// where in a file, and text from the file as a message quotes it.
#pragma once

#include <QString>
#include <QStringView>

namespace netfiles {

// "line 3, column 5".
QString lineAndColumn(qint64 line, qint64 column);

// Where a character of a text lies, in the same words: lines end at LF, CR LF
// or CR, as XML has it, and columns count characters from 1.
QString whereIn(QStringView text, qsizetype at);

// About as much of a text from the file as a message quotes: enough to
// recognise it, and a box that fits the screen whatever the file holds.
inline constexpr qsizetype MostShown = 40;

// Text from the file as a message shows it: on one line, with line breaks,
// tabs and other characters that show nothing or turn the text around written
// out ("\n", "<U+202E>"), and cut after about `most` characters with "…".
QString shown(QStringView text, qsizetype most = MostShown);

// Qt's own words for an XML error, with each name or text it quotes from the
// file ('…') shown as above; what it names without quotes is written out too,
// and the whole cut where it grows long.
QString shownXmlError(const QString &said);

} // namespace netfiles
