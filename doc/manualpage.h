// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The manual page written from the manual as Qt's Markdown reader reads it:
// its second-level headings are the page's sections (NAME, SYNOPSIS, ...),
// its third-level ones subsections, paragraphs and lists as such, and each
// row of a table of two columns a tagged paragraph, its first column (a key,
// an option) in bold. The page is plain ASCII roff, for man and lintian.
#pragma once

#include <QString>

class QTextDocument;

struct TManualPageTitle {
    QString name; // the program, as the page is named: "petrinet"
    int section = 1;
    QString date; // the page's date, YYYY-MM-DD
    QString source; // the footer's left part: "petrinet 1.2.0"
    QString manual; // the header's middle part: "User Commands"
};

QString manualPage(const QTextDocument &manual, const TManualPageTitle &title);

// Text as roff prints it: backslashes, a dot or quote where a line starts and
// characters beyond ASCII escaped. Literal text (options, file names, keys)
// has minus signs where the text has hyphens, as man pages spell options.
QString roffText(const QString &text, bool literal = false);

// The date of the newest entry of a Debian changelog, YYYY-MM-DD; empty
// when it has none.
QString newestChangelogDate(const QString &changelog);
