// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnmlguard.h"

#include "pnmlmessages.h"

using namespace netfiles;

namespace {

// Characters given to Qt's reader at a time: small beside a tag's bound, so
// that a tag is measured soon after it passes it. Qt's reader reads a token
// it had to wait in again from its start: while it waits in the same
// comment, section or text, each piece is twice the last, so that it reads
// that token a few times at most, not once a piece.
constexpr qsizetype PieceLength = 4096;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether what Qt's reader is in, from where it begins, is a start tag: '<'
// and no '!', '?' or '/'.
bool isStartTag(QStringView token)
{
    return token.size() >= 2 && token[0] == u'<' && token[1] != u'!' && token[1] != u'?' && token[1] != u'/';
}

const QString DoctypeReason = QStringLiteral(
    "a document type declaration (<!DOCTYPE …>): PNML files have none, and one can expand entities without end or "
    "name other files, so the file was not read further");

} // namespace

namespace netfiles {

TPnmlGuard::TPnmlGuard(const QString &text)
    : m_text(text)
{
}

// A piece never ends after white space or '>': after the root element, Qt's
// reader takes the end of what it has for the end of the document, and
// would miss what follows. Nor does it end inside a character's surrogate
// pair.
void TPnmlGuard::feed(qsizetype length)
{
    qsizetype end = std::min(m_text.size(), m_fed + length);
    while (end < m_text.size()
        && (m_text[end - 1] == u'>' || isXmlSpace(m_text[end - 1]) || m_text[end - 1].isHighSurrogate()))
        ++end;
    m_xml.addData(m_text.mid(m_fed, end - m_fed)); // as text: Qt heeds no declared encoding
    m_fed = end;
}

QXmlStreamReader::TokenType TPnmlGuard::readNext()
{
    if (m_error)
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType type = m_xml.readNext();
        if (type == QXmlStreamReader::Invalid) {
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_fed < m_text.size()) {
                if (!pendingWithinBounds())
                    return QXmlStreamReader::Invalid;
                const qsizetype start = nextTokenStart();
                const bool waitingAgain = start == m_waitingIn && !isStartTag(QStringView(m_text).mid(start, 2));
                m_piece = waitingAgain ? 2 * m_piece : PieceLength;
                m_waitingIn = start;
                feed(m_piece);
                continue;
            }
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                refuseAtTheEnd();
            else
                refuseAsQtDoes();
            return QXmlStreamReader::Invalid;
        }
        if (!tokenWithinBounds(type))
            return QXmlStreamReader::Invalid;
        noteTokenEnd(type);
        return type;
    }
}

// Where the token after the last one begins: past the white space that
// Qt's reader gives no token of its own outside the root element.
qsizetype TPnmlGuard::nextTokenStart()
{
    if (!m_tokenStart) {
        qsizetype at = m_tokenEnd;
        while (at < m_fed && isXmlSpace(m_text[at]))
            ++at;
        if (at == m_fed && at < m_text.size())
            return at; // more white space may follow: look again
        m_tokenStart = at;
    }
    return *m_tokenStart;
}

void TPnmlGuard::noteTokenEnd(QXmlStreamReader::TokenType type)
{
    qsizetype end = m_xml.characterOffset();
    if (type == QXmlStreamReader::StartDocument && m_xml.documentVersion().isEmpty())
        end = 0; // no declaration: Qt has looked ahead for one
    else if (type == QXmlStreamReader::Characters && end > 0 && m_text[end - 1] == u'<')
        --end; // text ends where Qt sees the next markup begin
    m_tokenEnd = end;
    m_tokenStart.reset();
}

// The name of the tag that begins at start, as much of it as a message shows.
QStringView TPnmlGuard::nameAt(qsizetype start) const
{
    qsizetype end = start + 1;
    while (end < m_fed && end - start <= 4 * MostShown && !isXmlSpace(m_text[end]) && m_text[end] != u'/'
        && m_text[end] != u'>' && m_text[end] != u'<' && m_text[end] != u'=' && m_text[end] != u'"'
        && m_text[end] != u'\'')
        ++end;
    return QStringView(m_text).mid(start + 1, end - start - 1);
}

QString TPnmlGuard::tagName(qsizetype start) const
{
    const QStringView name = nameAt(start);
    return name.isEmpty() ? QStringLiteral("a tag") : QStringLiteral("the tag <%1").arg(shown(name));
}

bool TPnmlGuard::refuse(qsizetype at, const QString &reason)
{
    m_error = TPnmlError{{}, whereIn(m_text, at), reason};
    return false;
}

bool TPnmlGuard::refuseTooLong(qsizetype start)
{
    return refuse(start,
        tagName(start)
            + QStringLiteral(" is longer than %1 characters: a PNML tag holds a few short attributes, so the file "
                             "was not read further")
                  .arg(PNML_MAX_TAG_LENGTH));
}

// While Qt waits for more of a token: a document type declaration is refused
// at once, and a start tag as soon as it is longer than any PNML tag.
bool TPnmlGuard::pendingWithinBounds()
{
    const qsizetype start = nextTokenStart();
    const QStringView pending = QStringView(m_text).mid(start, m_fed - start);
    if (pending.startsWith(QLatin1String("<!DOCTYPE")))
        return refuse(start, DoctypeReason);
    if (isStartTag(pending) && pending.size() >= PNML_MAX_TAG_LENGTH) // and its '>' still to come
        return refuseTooLong(start);
    return true;
}

// A token Qt has read, against the bounds: a start tag's length, its
// attributes and namespace declarations, and its depth.
bool TPnmlGuard::tokenWithinBounds(QXmlStreamReader::TokenType type)
{
    switch (type) {
    case QXmlStreamReader::StartElement: {
        const qsizetype start = nextTokenStart();
        const int declarations = int(m_xml.namespaceDeclarations().size());
        if (m_xml.characterOffset() - start > PNML_MAX_TAG_LENGTH)
            return refuseTooLong(start);
        if (m_xml.attributes().size() + declarations > PNML_MAX_ATTRIBUTES)
            return refuse(start,
                tagName(start)
                    + QStringLiteral(" has more than %1 attributes: a PNML tag holds a few, so the file was not read "
                                     "further")
                          .arg(PNML_MAX_ATTRIBUTES));
        if (depth() + 1 > PNML_MAX_DEPTH)
            return refuse(start,
                QStringLiteral("elements nested more than %1 deep: a net needs a handful of levels")
                    .arg(PNML_MAX_DEPTH));
        if (m_inForce + declarations > PNML_MAX_NAMESPACES)
            return refuse(start,
                QStringLiteral("more than %1 namespace declarations (xmlns) in force at once: a PNML file needs "
                               "one or two, so it was not read further")
                    .arg(PNML_MAX_NAMESPACES));
        m_open.push_back({start, declarations});
        m_inForce += declarations;
        m_rootSeen = true;
        return true;
    }
    case QXmlStreamReader::EndElement:
        if (!m_open.empty()) {
            m_inForce -= m_open.back().declarations;
            m_open.pop_back();
        }
        return true;
    case QXmlStreamReader::DTD: // when it fits in one piece
        return refuse(nextTokenStart(), DoctypeReason);
    case QXmlStreamReader::EntityReference:
        m_error = TPnmlError{{}, lineAndColumn(m_xml.lineNumber(), m_xml.columnNumber()),
            QStringLiteral("the entity &%1; is none of XML's own").arg(shown(m_xml.name()))};
        return false;
    default: return true;
    }
}

// The text ends while Qt waits for more: what it waits in begins where the
// last token ended.
void TPnmlGuard::refuseAtTheEnd()
{
    const qsizetype start = nextTokenStart();
    const QStringView pending = QStringView(m_text).mid(start);
    const auto neverEnds = [&](const QString &what) {
        refuse(start, what + QStringLiteral(": the file is cut off, or its end is missing"));
    };
    if (pending.startsWith(QLatin1String("<!--")))
        return neverEnds(QStringLiteral("a comment begins here and never ends (no -->)"));
    if (pending.startsWith(QLatin1String("<![CDATA[")))
        return neverEnds(QStringLiteral("a CDATA section begins here and never ends (no ]]>)"));
    if (pending.startsWith(QLatin1String("<!DOCTYPE")))
        return (void)refuse(start, DoctypeReason);
    if (pending.startsWith(QLatin1String("<?")))
        return neverEnds(QStringLiteral("a processing instruction (<?) begins here and never ends (no ?>)"));
    if (pending.startsWith(QLatin1String("</")))
        return (void)refuse(start, QStringLiteral("an end tag begins here and never ends (no >): the file is cut off"));
    if (pending.startsWith(u'<') && !pending.startsWith(QLatin1String("<!")))
        return (void)refuse(
            start, tagName(start) + QStringLiteral(" begins here and never ends (no >): the file is cut off"));
    const QString end = whereIn(m_text, m_text.size());
    const QString line = end.left(end.indexOf(QLatin1Char(',')));
    if (!m_rootSeen)
        m_error = TPnmlError{{}, line, QStringLiteral("not a PNML file: no element")};
    else if (m_open.empty())
        m_error = TPnmlError{{}, line, QStringLiteral("the file is cut off")};
    else
        m_error = TPnmlError{{}, line,
            QStringLiteral("the file ends before <%1>, begun at %2, is closed: the file is cut off")
                .arg(shown(nameAt(m_open.back().start)),
                    whereIn(m_text, m_open.back().start).section(QLatin1Char(','), 0, 0))};
}

// Qt's words, naming the start tag they are about, if any; a document type
// declaration is refused as such, whatever Qt finds wrong inside it.
void TPnmlGuard::refuseAsQtDoes()
{
    const qsizetype start = nextTokenStart();
    if (QStringView(m_text).mid(start).startsWith(QLatin1String("<!DOCTYPE")))
        return (void)refuse(start, DoctypeReason); // whatever Qt found wrong in it
    QString said = shownXmlError(m_xml.errorString());
    if (isStartTag(QStringView(m_text).mid(start, m_fed - start)))
        said = tagName(start) + QStringLiteral(": ") + said;
    m_error = TPnmlError{{}, lineAndColumn(m_xml.lineNumber(), m_xml.columnNumber()),
        m_rootSeen ? QStringLiteral("not well-formed XML: %1").arg(said)
                   : QStringLiteral("not a PNML file: %1").arg(said)};
}

} // namespace netfiles
