// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "manualpage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Characters beyond ASCII by their roff names; any other is written by its code.
QString roffCharacter(QChar c)
{
    switch (c.unicode()) {
    case 0x00a0: return QStringLiteral("\\ ");
    case 0x00d7: return QStringLiteral("\\(mu");
    case 0x2013: return QStringLiteral("\\(en");
    case 0x2014: return QStringLiteral("\\(em");
    case 0x2018: return QStringLiteral("\\(oq");
    case 0x2019: return QStringLiteral("\\(cq");
    case 0x201c: return QStringLiteral("\\(lq");
    case 0x201d: return QStringLiteral("\\(rq");
    // The leading \& has no width; it keeps the first dot from being taken as a request where the
    // ellipsis opens a line.
    case 0x2026: return QStringLiteral("\\&.\\|.\\|.");
    case 0x2192: return QStringLiteral("\\(->");
    case 0x2212: return QStringLiteral("\\-");
    // Hexadecimal in capitals, padded to at least four digits: 0xe9 becomes "e9", "E9", "00E9" and
    // so \[u00E9].
    default: return QStringLiteral("\\[u%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
}

// One block's text, its formats as roff's fonts; links within the manual as
// their text, other links with their address.
QString inlineText(const QTextBlock &block, bool bold = false)
{
    QString line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const bool literal = format.fontFixedPitch();
        // Fixed-pitch text has no face of its own on the page, so it is set in bold like strong
        // text.
        const bool strong = bold || literal || format.fontWeight() > QFont::Normal;
        const bool italic = format.fontItalic();
        // Bold text counts as literal too, so an option in a table's first column gets minus signs
        // even where the manual does not mark it as code.
        QString text = roffText(fragment.text(), literal || strong);
        if (format.isAnchor() && !format.anchorHref().isEmpty() && !format.anchorHref().startsWith(QLatin1Char('#')))
            text += QStringLiteral(" <") + roffText(format.anchorHref(), true) + QLatin1Char('>');
        // A font name of two letters needs the opening parenthesis after \f; the names of one
        // letter below do without.
        if (strong && italic)
            line += QStringLiteral("\\f(BI") + text + QStringLiteral("\\fR");
        else if (strong)
            line += QStringLiteral("\\fB") + text + QStringLiteral("\\fR");
        else if (italic)
            line += QStringLiteral("\\fI") + text + QStringLiteral("\\fR");
        else
            line += text;
    }
    // A dash between spaces is a dash, as in the NAME line.
    line.replace(QLatin1String(" - "), QLatin1String(" \\- "));
    // A line that starts with a dot or a quote would be a request.
    if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
        line.prepend(QLatin1String("\\&"));
    return line;
}

// A table's description column reads as a sentence.
QString asSentence(QString line)
{
    // A line that opens with a font escape starts with a backslash, which is not lower case, so a
    // command or file name set in bold keeps its spelling.
    if (!line.isEmpty() && line.at(0).isLower())
        line[0] = line.at(0).toUpper();
    if (!line.isEmpty() && !QStringLiteral(".!?").contains(line.back()))
        line += QLatin1Char('.');
    return line;
}

QString quoted(const QString &text)
{
    // The quotes make text with spaces one argument of a request, and a quote inside would end it
    // early. That replacement comes after roffText, which would otherwise turn the backslash of
    // \(dq into \e.
    return QLatin1Char('"') + roffText(text).replace(QLatin1Char('"'), QLatin1String("\\(dq")) + QLatin1Char('"');
}

} // namespace

QString roffText(const QString &text, bool literal)
{
    QString out;
    // One pass over the source text, so the backslashes of escapes already written are never
    // escaped again. A line separator becomes a .br request, which must stand on a line of its
    // own.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\e");
        else if (c == QLatin1Char('-') && literal)
            out += QStringLiteral("\\-");
        else if (c == QChar::LineSeparator)
            out += QStringLiteral("\n.br\n");
        else if (c.unicode() >= 0x80)
            out += roffCharacter(c);
        else
            out += c;
    }
    return out;
}

QString manualPage(const QTextDocument &manual, const TManualPageTitle &title)
{
    QString page = QStringLiteral(".\\\" %1(%2), written from the manual (doc/manual.md): edit that instead.\n")
                       .arg(title.name)
                       .arg(title.section);
    // With the header's sample values and the date 2026-12-18 this gives: .TH PETRINET 1
    // 2026-12-18 "petrinet 1.2.0" "User Commands". The last three go in by one call, so a percent
    // sign and digit within one of them is not taken for a place to fill.
    page += QStringLiteral(".TH %1 %2 %3 %4 %5\n")
                .arg(title.name.toUpper())
                .arg(title.section)
                .arg(title.date, quoted(title.source), quoted(title.manual));
    // No paragraph request right after a heading: the heading starts one.
    bool afterHeading = true;
    // Blocks come in document order, those inside table cells included, row by row. Each branch
    // below relies on that order and leaves afterHeading right for the next block.
    for (QTextBlock block = manual.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1)
            continue; // the title is the page's own
        // Headings of level four and deeper are not caught here and come out as ordinary text.
        if (level == 2 || level == 3) {
            page += (level == 2 ? QStringLiteral(".SH ") + quoted(block.text().toUpper())
                                : QStringLiteral(".SS ") + quoted(block.text()))
                + QLatin1Char('\n');
            afterHeading = true;
            continue;
        }
        // Skipped before any request is written, and without touching afterHeading, so a blank
        // block after a heading does not bring in a .PP.
        if (block.text().trimmed().isEmpty())
            continue;
        if (const QTextTable *table = QTextCursor(block).currentTable()) {
            const QTextTableCell cell = table->cellAt(block.position());
            if (cell.row() == 0)
                continue; // the heading row: a page tags each row with its first column instead
            // .TP takes the next line as its tag and what follows as the indented body, so the two
            // cells must each end up on their own line. A row of "-h" and "show help" gives .TP,
            // then \fB\-h\fR, then "Show help."
            page += cell.column() == 0 ? QStringLiteral(".TP\n") + inlineText(block, true)
                                       : asSentence(inlineText(block));
            page += QLatin1Char('\n');
            afterHeading = false;
            continue;
        }
        if (const QTextList *list = block.textList()) {
            const bool numbered = list->format().style() == QTextListFormat::ListDecimal;
            // itemNumber counts from 0, so the first item is written as "1."; the 4 and the 2 are
            // the indents of the text. List styles other than decimal get a bullet.
            page += numbered ? QStringLiteral(".IP %1. 4\n").arg(list->itemNumber(block) + 1)
                             : QStringLiteral(".IP \\(bu 2\n");
        } else if (!afterHeading) {
            // Besides parting paragraphs, .PP ends the indent that a list item or a table row
            // before it has set.
            page += QStringLiteral(".PP\n");
        }
        page += inlineText(block) + QLatin1Char('\n');
        afterHeading = false;
    }
    return page;
}

QString newestChangelogDate(const QString &changelog)
{
    // " -- Name <mail>  Fri, 18 Dec 2026 12:00:00 +0000"
    static const QRegularExpression trailer(QStringLiteral("^ -- .*>  (.+)$"), QRegularExpression::MultilineOption);
    // Only the first match is taken: a Debian changelog has its newest entry at the top. The
    // multiline option lets ^ and $ match at each line.
    const QRegularExpressionMatch match = trailer.match(changelog);
    if (!match.hasMatch())
        return {};
    // The day is the one written in the trailer, not converted to another time zone: the sample
    // above gives 2026-12-18. A date that cannot be read gives an empty string, as a missing
    // trailer does.
    const QDateTime when = QDateTime::fromString(match.captured(1).trimmed(), Qt::RFC2822Date);
    return when.isValid() ? when.date().toString(Qt::ISODate) : QString();
}
