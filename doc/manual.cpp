// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "manual.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace manual {

// Gives a null string when the resource cannot be opened.
QString markdown()
{
    QFile file(QStringLiteral(":/doc/manual.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void read(QTextDocument &document, const QString &markdown)
{
    // The lazy match ends each comment at its own first "-->", so text between two comments
    // survives; the dot must match newlines for comments that span lines.
    static const QRegularExpression comment(
        QStringLiteral("<!--.*?-->\\n?"), QRegularExpression::DotMatchesEverythingOption);
    document.setMarkdown(QString(markdown).remove(comment), QTextDocument::MarkdownDialectGitHub);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Level 0 is a block that is no heading.
        if (block.blockFormat().headingLevel() == 0)
            continue;
        QTextCursor heading(block);
        heading.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({anchorOf(block.text())});
        // Merging sets only the anchor properties, so the heading keeps the size and weight the
        // Markdown reader gave it.
        heading.mergeCharFormat(anchor);
    }
}

// "Save & Print" becomes "save--print": both spaces turn into hyphens and the ampersand is
// dropped. Headings with equal text get equal names.
QString anchorOf(const QString &heading)
{
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

} // namespace manual
