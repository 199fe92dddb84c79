// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnmlmessages.h"

#include "pnml.h"

#include <QRegularExpression>
#include <QStringList>

// Turns what is known of a failure into text for the user: the parts of an error joined, an offset
// in the document as a line and column, and text from the file made fit to quote. whereIn counts
// through the text and leaves the wording to lineAndColumn. shownXmlError passes each quoted piece
// through shown, then the whole result once more.
QString TPnmlError::message() const
{
    QStringList parts;
    for (const QString &part : {file, element, reason})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(": "));
}

namespace netfiles {

QString lineAndColumn(qint64 line, qint64 column)
{
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString whereIn(QStringView text, qsizetype at)
{
    qint64 line = 1, column = 1;
    for (qsizetype i = 0; i < at && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n'))) {
            ++line;
            column = 1;
        } else if (c != u'\r' && !c.isLowSurrogate()) {
            ++column;
        }
    }
    return lineAndColumn(line, column);
}

QString shown(QStringView text, qsizetype most)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before each character, so an escape is never cut in half: with 39 characters out
        // and a limit of 40, "<U+202E>" still goes in whole, making 47. Text that ends just at the
        // limit gets no "…".
        if (out.size() >= most) {
            out += QChar(0x2026);
            break;
        }
        char32_t c = text[i].unicode();
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        // Pairs are joined above, so only a lone half arrives here.
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            out += c == '\n' ? QStringLiteral("\\n")
                : c == '\r'  ? QStringLiteral("\\r")
                : c == '\t'
                ? QStringLiteral("\\t")
                : QStringLiteral("<U+%1>").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
            break;
        default: out += text.mid(i, pair ? 2 : 1);
        }
        i += pair ? 1 : 0;
    }
    return out;
}

QString shownXmlError(const QString &said)
{
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(said); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += said.mid(from, match.capturedStart() - from) + QLatin1Char('\'') + shown(match.capturedView(1))
            + QLatin1Char('\'');
        from = match.capturedEnd();
    }
    out += said.mid(from);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    // The second pass writes out what stood outside quotes. Escapes made by the first are plain
    // printable characters and pass unchanged.
    return shown(out, 4 * MostShown);
}

} // namespace netfiles
