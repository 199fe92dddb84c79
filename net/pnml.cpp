// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnml.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

// Converts a net to a PNML document and back, and wraps both in file access that hands failures
// back as TPnmlError values. Writing walks the lattice once per kind of element and splits the net
// in two: what the standard can hold goes into a page, the rest into a toolspecific element under
// this tool's name. Reading checks the bytes first, then streams the XML into lists of plain
// entries, and after the document has ended builds the net from them, so an arc may name a node
// that comes later. The first failure ends the reading, and its error is returned in place of a
// net.
const QString PNML_TOOL_NAME = QStringLiteral("Petri net simulator");
// PETRINET_VERSION must be a macro that expands to a string literal, as QStringLiteral works at
// compile time. The reader below matches its own part by the tool name and does not compare the
// version.
const QString PNML_TOOL_VERSION = QStringLiteral(PETRINET_VERSION);

// The file, the element and the reason, with empty ones left out so that no stray separator
// appears: an empty file, "arc a2" and "it has no source" give "arc a2: it has no source".
QString TPnmlError::message() const
{
    QStringList parts;
    for (const QString &part : {file, element, reason})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(": "));
}

namespace {

// The writer puts its elements in this namespace. The reader compares local names and does not
// look at the namespace, so a file with a prefix or without a namespace is read the same way.
const QString PnmlNamespace = QStringLiteral("http://www.pnml.org/version-2009/grammar/pnml");
const QString PtNetType = QStringLiteral("http://www.pnml.org/version-2009/grammar/ptnet");
// Types read as place/transition nets besides PtNetType: the core model
// (graphs without markings) and the P/T types of PNML before the standard.
const QStringList OtherPtNetTypes{
    QStringLiteral("http://www.pnml.org/version-2009/grammar/pnmlcoremodel"),
    QStringLiteral("http://www.informatik.hu-berlin.de/top/pntd/ptNetb"),
    QStringLiteral("http://www.informatik.hu-berlin.de/top/pntd/ptNet"),
};

// A node's id in the files written here, and in this program's toolspecific
// element the name of any lattice position, with a node or without one.
QString nodeId(NodePos n)
{
    // Numbers are not padded: column 3, row 2 is "n3_2". An arrow's head one step off the lattice
    // gets a name in the same way.
    return QStringLiteral("n%1_%2").arg(n.I).arg(n.J);
}

// The inverse of nodeId. At most three digits are taken, so toInt cannot overflow, but the
// position may still lie off the lattice: "n999_0" gives column 999, row 0. Callers have to check
// the range themselves.
std::optional<NodePos> positionNamed(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^n([0-9]{1,3})_([0-9]{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return NodePos{match.captured(1).toInt(), match.captured(2).toInt()};
}

QString arcId(CellPos p)
{
    // A cell holds one arrow, so its column and row make the id unique among arcs. The leading
    // letter keeps it apart from node ids, and neither form can equal the ids "net" and "page";
    // the reader refuses a document that uses an id twice.
    return QStringLiteral("a%1_%2").arg(p.c).arg(p.r);
}

QString lattice(NodePos n)
{
    return QStringLiteral("column %1, row %2").arg(n.I).arg(n.J);
}

// Whether standard PNML has an element for this position, so that an arc can name it. isNode comes
// first because an arrow's head may lie off the lattice, where there is no node whose state could
// be asked.
bool isStandardNode(const TNet &net, NodePos n)
{
    return isNode(n) && net.state(n) != TItemState::Empty;
}

// The node an arrow leaves and the one it points to, which may lie one step
// off the lattice: arc cells reach past its last column and row.
struct TArrowEnds {
    NodePos tail, head;
};

// The ends of the arrow a cell shows: the direction whose output arrow the
// code is, from the node half a step back.
std::optional<TArrowEnds> arrowEnds(CellPos p, int code)
{
    // For the cell at column 6, row 2 and a direction with dI = 1, dJ = -1, the step back gives
    // the cell (5, 3), which is the node (3, 2), and the head is the node (4, 1).
    for (const TDirection &d : DIRECTIONS) {
        if (d.outCode != code)
            continue;
        // Nodes sit at the odd cell columns and rows, so a tail with an even coordinate is no node
        // and the code does not fit this cell.
        const CellPos tail{p.c - d.dI, p.r - d.dJ};
        if (tail.c % 2 == 0 || tail.r % 2 == 0)
            return std::nullopt; // a code of another kind of cell
        const NodePos from{(tail.c + 1) / 2, (tail.r + 1) / 2};
        return TArrowEnds{from, {from.I + d.dI, from.J + d.dJ}};
    }
    return std::nullopt;
}

// The cell between two neighbours and the code of the arrow from the one to
// the other; none when they are not neighbours.
struct TArrowPlace {
    CellPos cell;
    int code;
};
// The inverse of arrowEnds: the offset between the nodes picks the direction, which gives both the
// cell and the code. Equal nodes and nodes further apart match no direction. The cell is not
// checked against the lattice, so a caller whose ends may lie off it must do that.
std::optional<TArrowPlace> arrowBetween(NodePos tail, NodePos head)
{
    for (const TDirection &d : DIRECTIONS)
        if (head.I - tail.I == d.dI && head.J - tail.J == d.dJ) {
            const CellPos from = cellOf(tail);
            return TArrowPlace{{from.c + d.dI, from.r + d.dJ}, d.outCode};
        }
    return std::nullopt;
}

// The most of each kind the lattice can show. A file with more is refused as
// it is read, so that what the reader keeps stays small whatever the file
// holds.
constexpr int MostNodes = XCOUNT * YCOUNT;
// Counted at compile time by the same isArcCell that the writer and the reader use, so the limit
// follows the lattice if its size changes.
constexpr int MostArrows = [] {
    int cells = 0;
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            cells += isArcCell({c, r});
    return cells;
}();
constexpr int MostPages = MostNodes; // a page for each node, at most

// Fifteen significant digits are what a double keeps of a decimal number, so a coordinate appears
// in a message as the file has it: 100.1, not 100.09999999999999.
QString decimal(double x)
{
    return QString::number(x, 'g', 15);
}

// ---- Writing -----------------------------------------------------------------

class TPnmlWriter {
public:
    explicit TPnmlWriter(const TNet &net)
        : m_net(net)
        , m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    // Meant for one call per writer, since m_bytes is appended to and not cleared. The order is
    // fixed by nesting: the toolspecific part is closed before the page opens, and within the page
    // nodes come before the arcs that name them.
    QByteArray document()
    {
        m_xml.writeStartDocument();
        // Must come before the first element: the declaration is then attached to the root, and
        // the elements below it are written without a prefix.
        m_xml.writeDefaultNamespace(PnmlNamespace);
        start(QStringLiteral("pnml"));
        start(QStringLiteral("net"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("net"));
        m_xml.writeAttribute(QStringLiteral("type"), PtNetType);
        writeToolSpecific();
        start(QStringLiteral("page"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("page"));
        forEachNode([this](NodePos n) { writeNode(n); });
        forEachArrow([this](CellPos p, TArrowEnds ends) {
            // The exact opposite of the test in writeToolSpecific. Together they put each arrow in
            // one of the two parts; if they overlapped, the reader would refuse the file because
            // the arrow's cell is already held, and a gap would lose arrows.
            if (isStandardNode(m_net, ends.tail) && isStandardNode(m_net, ends.head))
                writeArc(p, ends);
        });
        // The page, the net and the root are still open here, and writeEndDocument closes them.
        m_xml.writeEndDocument();
        return m_bytes + '\n';
    }

private:
    void start(const QString &name) { m_xml.writeStartElement(PnmlNamespace, name); }
    // Wraps the text in the <text> child that PNML labels have, the form that label() expects when
    // the document is read back.
    void textLabel(const QString &name, const QString &text)
    {
        start(name);
        m_xml.writeTextElement(PnmlNamespace, QStringLiteral("text"), text);
        m_xml.writeEndElement();
    }

    // Row by row, as a page is read.
    template <class Visit> void forEachNode(Visit visit) const
    {
        for (int J = 1; J <= YCOUNT; ++J)
            for (int I = 1; I <= XCOUNT; ++I)
                visit(NodePos{I, J});
    }
    // Visits the arc cells that show an arrow, row by row, with the two nodes it joins. Both the
    // page and the toolspecific part draw on it, each keeping the arrows that are its own.
    template <class Visit> void forEachArrow(Visit visit) const
    {
        for (int r = 1; r <= CELLROWS; ++r)
            for (int c = 1; c <= CELLCOLS; ++c) {
                if (!isArcCell({c, r}) || isNoArc(m_net.code({c, r})))
                    continue;
                const std::optional<TArrowEnds> ends = arrowEnds({c, r}, m_net.code({c, r}));
                Q_ASSERT(ends); // a cell only ever turns through the codes of its kind
                // Q_ASSERT does nothing in a release build, so this test is what keeps an unknown
                // code from being dereferenced there; such a cell is then not visited.
                if (ends)
                    visit(CellPos{c, r}, *ends);
            }
    }

    // What standard PNML cannot hold: arrows that leave or reach an empty
    // node or the lattice's edge, and counts other than a place's 0 or more.
    void writeToolSpecific()
    {
        // Written even when the net needs nothing from it; the element then has no children, which
        // readOwnPart accepts.
        start(QStringLiteral("toolspecific"));
        m_xml.writeAttribute(QStringLiteral("tool"), PNML_TOOL_NAME);
        m_xml.writeAttribute(QStringLiteral("version"), PNML_TOOL_VERSION);
        forEachArrow([this](CellPos, TArrowEnds ends) {
            if (isStandardNode(m_net, ends.tail) && isStandardNode(m_net, ends.head))
                return;
            start(QStringLiteral("arrow"));
            m_xml.writeAttribute(QStringLiteral("from"), nodeId(ends.tail));
            m_xml.writeAttribute(QStringLiteral("to"), nodeId(ends.head));
            m_xml.writeEndElement();
        });
        // Counts that writeNode does not cover. A place with 3 is left to its initialMarking,
        // while a place with -2, a transition with 1 or an empty node with 5 is written here. A
        // count of 0 appears in neither part.
        forEachNode([this](NodePos n) {
            const int count = m_net.value(n);
            if (count == 0 || (count > 0 && m_net.state(n) == TItemState::Place))
                return;
            start(QStringLiteral("tokens"));
            m_xml.writeAttribute(QStringLiteral("node"), nodeId(n));
            m_xml.writeAttribute(QStringLiteral("count"), QString::number(count));
            m_xml.writeEndElement();
        });
        m_xml.writeEndElement();
    }

    // One place or transition; an empty node leaves no element, and a count it may still have goes
    // into the toolspecific part.
    void writeNode(NodePos n)
    {
        const TItemState kind = m_net.state(n);
        if (kind == TItemState::Empty)
            return;
        const bool place = kind == TItemState::Place;
        start(place ? QStringLiteral("place") : QStringLiteral("transition"));
        m_xml.writeAttribute(QStringLiteral("id"), nodeId(n));
        textLabel(
            QStringLiteral("name"), QStringLiteral("%1(%2,%3)").arg(QLatin1Char(place ? 'P' : 'T')).arg(n.I).arg(n.J));
        start(QStringLiteral("graphics"));
        start(QStringLiteral("position"));
        // The reader finds a node's column and row from this position, not from its id or name, so
        // these must be the centres that place() measures against.
        m_xml.writeAttribute(QStringLiteral("x"), QString::number(nodeCentreX(n.I)));
        m_xml.writeAttribute(QStringLiteral("y"), QString::number(nodeCentreY(n.J)));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        if (place && m_net.value(n) > 0)
            textLabel(QStringLiteral("initialMarking"), QString::number(m_net.value(n)));
        m_xml.writeEndElement();
    }

    void writeArc(CellPos p, TArrowEnds ends)
    {
        start(QStringLiteral("arc"));
        m_xml.writeAttribute(QStringLiteral("id"), arcId(p));
        m_xml.writeAttribute(QStringLiteral("source"), nodeId(ends.tail));
        m_xml.writeAttribute(QStringLiteral("target"), nodeId(ends.head));
        // Weight 1 is the one weight buildArc accepts, and an arc without an inscription counts as
        // 1 too.
        textLabel(QStringLiteral("inscription"), QStringLiteral("1"));
        m_xml.writeEndElement();
    }

    // Held by reference, so the net must outlive the writer and stay unchanged while it writes.
    const TNet &m_net;
    // Declared before m_xml, which writes into it: members are destroyed in reverse order, so the
    // buffer outlives the stream writer that points to it.
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// ---- Reading: the bytes --------------------------------------------------------

QString lineAndColumn(qint64 line, qint64 column)
{
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Where the first byte lies that is no part of well-formed UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included), as the element
// of an error; none when all is well.
std::optional<TPnmlError> invalidUtf8(const QByteArray &bytes)
{
    // Read as unsigned, because plain char may be signed and a byte such as 0xC3 would then
    // compare as negative.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qint64 line = 1, column = 1;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        // A lead byte that fits no case keeps length 0 and fails below. That covers stray
        // continuation bytes, 0xC0 and 0xC1, which could begin only overlong forms, and 0xF5
        // upwards, which would pass U+10FFFF.
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one
            // above 0x9F would encode a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After 0xF0 a second byte below 0x90 would encode less than U+10000, an overlong
            // form; after 0xF4 one above 0x8F would pass U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // The length is compared with what is left before the following bytes are read, so a
        // character cut off at the end fails without reading past the buffer.
        bool fine = length > 0 && i + length <= n;
        for (int k = 1; fine && k < length; ++k)
            fine = k == 1 ? b[i + k] >= low && b[i + k] <= high : b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (!fine)
            return TPnmlError{{}, lineAndColumn(line, column),
                QStringLiteral("not UTF-8: the byte 0x%1 begins no character").arg(lead, 2, 16, QLatin1Char('0'))};
        if (lead == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        // The length is at least 1 here, as 0 has already returned an error, so the loop always
        // moves on.
        i += length;
    }
    return std::nullopt;
}

// Whether the document is UTF-8 by XML's rules: no byte order mark of
// another encoding, and no declaration of another one (which Qt decodes).
bool declaresUtf8(const QByteArray &bytes)
{
    // False skips the byte check in netFromPnml and leaves the decoding to Qt.
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return false;
    static const QRegularExpression declaration(
        QStringLiteral("^(\\x{FEFF})?<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // A declaration can stand only at the very start, so a short prefix is enough. Latin-1 turns
    // each byte into one character, so this conversion works whatever the bytes are.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    // Without a declared encoding, XML's default is UTF-8.
    if (!match.hasMatch())
        return true;
    const QString encoding = match.captured(2).toLower();
    return encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8");
}

// A whole number as written in a label, spaces around it allowed; saturated
// far beyond any count, so that "too large" can be told from "not a number".
std::optional<qint64> wholeNumber(const QString &text)
{
    // "+007" gives 7 and " -12 " gives -12; "3.0", "1e3" and an empty text give none.
    const QString s = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    const bool negative = s.startsWith(QLatin1Char('-'));
    qint64 value = 0;
    for (QChar ch : s) {
        if (!ch.isDigit())
            continue;
        // The cap of 2^40 keeps the next step, ten times the value plus a digit, far below the
        // limit of qint64, however long the number is. It is also well above INT_MAX, so a capped
        // value still fails the callers' range checks.
        value = std::min<qint64>(value * 10 + ch.digitValue(), qint64(1) << 40);
    }
    return negative ? -value : value;
}

// ---- Reading: the document -----------------------------------------------------

struct TNodeEntry {
    QString kind; // "place" or "transition", as the element is named
    QString id;
    // Both are set or neither is, once reading has succeeded: readPosition fails if one of them is
    // missing or unreadable. That is why place() tests x alone.
    std::optional<double> x, y;
    // Kept as written, and parsed in setMarking so that a refusal can quote it.
    std::optional<QString> marking;
};

// Source and target stay as ids here, since the nodes they name may not have been read yet;
// buildArc looks them up.
struct TArcEntry {
    QString id, source, target;
    std::optional<QString> inscription;
};

// This program's own arrows and counts, named by lattice position.
struct TArrowEntry {
    // The line and column of the element, noted while reading: it has no id to be named by, and
    // when the net is built the parser has long moved past it.
    QString where, from, to;
};
struct TTokensEntry {
    QString where, node, count;
};

class TPnmlReader {
public:
    // The reach is in cells, not nodes, and is cut down to the whole lattice if it is larger. Both
    // forms are kept: m_last for nodes, m_reach for arrows, which may lie in the cells past the
    // last node.
    TPnmlReader(const QByteArray &document, QSize reach)
        : m_xml(document)
        , m_reach(reach.boundedTo(WHOLE_LATTICE))
    {
        const NodePos last = lastNodeWithin({m_reach.width(), m_reach.height()});
        m_last = {std::min(last.I, XCOUNT), std::min(last.J, YCOUNT)}; // the last cells lie past the last node
    }

    TPnmlResult read()
    {
        // Two stages, each of which stops at its first failure. The net is local until both have
        // succeeded, so a half-built one never leaves here. Dereferencing m_error relies on fail()
        // having been called before a stage returned false.
        if (!readDocument())
            return *m_error;
        TNet net;
        if (!build(net))
            return *m_error;
        return net;
    }

private:
    // Returns false so that a check can end with it in one expression. The reading and building
    // methods share this contract: false means that m_error is set. An error already noted stays,
    // as it is the one nearest the cause.
    bool fail(const QString &element, const QString &reason)
    {
        if (!m_error)
            m_error = TPnmlError{{}, element, reason};
        return false;
    }
    QString here() const { return lineAndColumn(m_xml.lineNumber(), m_xml.columnNumber()); }

    // The next token, with the depth kept; false on an error, which is noted.
    bool next()
    {
        // Reading goes through here rather than through m_xml directly, because the loops below
        // find the end of an element by m_depth, which is kept here.
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Invalid: return xmlError();
        case QXmlStreamReader::StartElement:
            m_rootSeen = true;
            // The limit also bounds the call stack, since readPageContent calls itself for each
            // page within a page.
            if (++m_depth > PNML_MAX_DEPTH)
                return fail(here(),
                    QStringLiteral("elements nested more than %1 deep: a net needs a handful of levels")
                        .arg(PNML_MAX_DEPTH));
            return true;
        case QXmlStreamReader::EndElement: --m_depth; return true;
        case QXmlStreamReader::DTD:
            return fail(here(),
                QStringLiteral("a document type declaration (<!DOCTYPE …>): PNML files have none, and one can expand "
                               "entities without end or name other files, so the file was not read further"));
        case QXmlStreamReader::EntityReference:
            return fail(here(), QStringLiteral("the entity &%1; is none of XML's own").arg(m_xml.name()));
        default: return true;
        }
    }

    bool xmlError()
    {
        const QString where = here();
        // An end that comes too soon is told apart from malformed XML, and in both cases
        // m_rootSeen decides whether this was a document gone wrong or never one at all.
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(where,
                m_rootSeen ? QStringLiteral("the document stops before its end: the file is cut off")
                           : QStringLiteral("not a PNML file: no element"));
        // Qt's text becomes the end of a longer message, so its final full stop is dropped.
        const QString said = m_xml.errorString().chopped(m_xml.errorString().endsWith(QLatin1Char('.')) ? 1 : 0);
        return fail(where,
            m_rootSeen ? QStringLiteral("not well-formed XML: %1").arg(said)
                       : QStringLiteral("not a PNML file: %1").arg(said));
    }

    // Skips the element just started, whatever it holds.
    bool skip()
    {
        // The depth already counts the element just started. If that is 4, a child takes it to 5
        // and back to 4, and the element's own end takes it to 3, which ends the loop.
        const int depth = m_depth;
        while (m_depth >= depth)
            if (!next())
                return false;
        return true;
    }

    // Hands each child element of the element just started to visit, which
    // reads it to its end; returns once the element has ended.
    template <class Visit> bool children(Visit visit)
    {
        // The visitor must consume its element to the end tag, by skip() or one of the reading
        // methods. If it returned true earlier, the next start tag, a grandchild, would be handed
        // over as a child. After a full read the depth is back at this value, so the child's end
        // is not taken for the parent's.
        const int depth = m_depth;
        for (;;) {
            if (!next())
                return false;
            if (m_xml.isEndElement() && m_depth < depth)
                return true;
            if (m_xml.isStartElement() && !visit(m_xml.name().toString()))
                return false;
        }
    }

    // The text of the element just started.
    bool text(QString &out)
    {
        out.clear();
        const int depth = m_depth;
        for (;;) {
            if (!next())
                return false;
            // Text may arrive in pieces, for instance around a comment, so the pieces are joined:
            // "1<!-- x -->2" gives "12".
            if (m_xml.isCharacters())
                out += m_xml.text();
            else if (m_xml.isStartElement())
                return fail(here(), QStringLiteral("an element <%1> inside <text>").arg(m_xml.name()));
            else if (m_xml.isEndElement() && m_depth < depth)
                return true;
        }
    }

    // A label's <text>: a place's marking, an arc's inscription.
    bool label(const QString &owner, std::optional<QString> &out)
    {
        // Taken before children() moves the parser on, after which name() belongs to another
        // element.
        const QString name = m_xml.name().toString();
        const bool read = children([&](const QString &child) {
            if (child != QLatin1String("text"))
                return skip();
            // If there are several <text> children the last one counts. An empty one still counts
            // as present, and is refused later as not a whole number.
            QString value;
            if (!text(value))
                return false;
            out = value;
            return true;
        });
        if (read && !out)
            return fail(owner, QStringLiteral("its <%1> holds no <text>").arg(name));
        return read;
    }

    // The element just started, by its id, or by where it is if it has none.
    QString named(const QString &kind) const
    {
        const QString id = attribute("id");
        return id.isEmpty() ? QStringLiteral("%1 at %2").arg(kind, here()) : QStringLiteral("%1 %2").arg(kind, id);
    }

    // A missing attribute and an empty one both give an empty string. It reads the parser's
    // current element, so it must be called before anything moves past the start tag.
    QString attribute(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    // Counts the elements the reader keeps; refuses one more than the
    // lattice has room for.
    bool counted(const QString &kind)
    {
        if (kind == QLatin1String("place") || kind == QLatin1String("transition"))
            return ++m_nodeCount <= MostNodes
                || fail(here(),
                    QStringLiteral("more than %1 places and transitions: the lattice has %1 nodes").arg(MostNodes));
        // This program's own arrows share the counter with arcs, because both fill the same cells.
        if (kind == QLatin1String("arc") || kind == QLatin1String("arrow"))
            return ++m_arcCount <= MostArrows
                || fail(
                    here(), QStringLiteral("more than %1 arcs: the lattice has room for %1 arrows").arg(MostArrows));
        if (kind == QLatin1String("page"))
            return ++m_pageCount <= MostPages
                || fail(here(), QStringLiteral("more than %1 pages: as many as the lattice has nodes").arg(MostPages));
        return true;
    }

    // An element with an id: the id noted, or the element refused.
    bool identify(const QString &kind, QString &id)
    {
        // Ids are one set for nets, pages, nodes and arcs together, so a place and an arc cannot
        // share one. The count is checked before the id is stored, so m_ids stays within the
        // limits too.
        id = attribute("id");
        if (id.isEmpty())
            return fail(here(), QStringLiteral("a <%1> without an id").arg(kind));
        if (!counted(kind))
            return false;
        if (const auto seen = m_ids.constFind(id); seen != m_ids.constEnd())
            return fail(here(), QStringLiteral("the id %1 is used twice: a %2 has it already").arg(id, seen->kind));
        // The index -1 stands until readNode replaces it. For a net, page or arc it remains, which
        // is how buildArc tells that an arc's end names something other than a node.
        m_ids.insert(id, {kind, -1});
        return true;
    }

    bool readDocument()
    {
        // Passes over the XML declaration and any comments before the root; a document that ends
        // first is refused in next().
        while (!m_xml.isStartElement())
            if (!next())
                return false;
        if (m_xml.name() != QLatin1String("pnml"))
            return fail(here(),
                QStringLiteral("the document is a <%1>, not a <pnml>: not a PNML file").arg(m_xml.qualifiedName()));
        int nets = 0;
        const bool read = children([&](const QString &child) {
            if (child != QLatin1String("net"))
                return skip();
            // Refused rather than skipped, as otherwise part of the file would go missing without
            // a word.
            if (++nets > 1)
                return fail(named(child), QStringLiteral("a second net: this program opens files with one net"));
            return readNet();
        });
        if (!read)
            return false;
        if (nets == 0)
            return fail({}, QStringLiteral("the document holds no net"));
        // Whatever follows the document must be nothing but comments.
        while (!m_xml.atEnd())
            if (!next())
                return false;
        return true;
    }

    bool readNet()
    {
        QString id;
        if (!identify(QStringLiteral("net"), id))
            return false;
        // A net without a type is accepted and read as a place/transition net.
        const QString type = attribute("type");
        if (!type.isEmpty() && type != PtNetType && !OtherPtNetTypes.contains(type))
            return fail(QStringLiteral("net %1").arg(id),
                QStringLiteral("its type is %1: only place/transition nets (%2) can be opened").arg(type, PtNetType));
        return readPageContent();
    }

    // A net's or a page's content; nodes may lie directly in the net, or in
    // pages nested to any depth.
    bool readPageContent()
    {
        return children([&](const QString &child) {
            // Pages leave no trace in the entries: their nodes and arcs join the same lists, and
            // positions are taken as they stand, with no offset for the page.
            if (child == QLatin1String("page")) {
                QString id;
                return identify(child, id) && readPageContent();
            }
            if (child == QLatin1String("place") || child == QLatin1String("transition"))
                return readNode(child);
            if (child == QLatin1String("arc"))
                return readArc();
            if (child == QLatin1String("referencePlace") || child == QLatin1String("referenceTransition"))
                return fail(
                    named(child), QStringLiteral("a node drawn again by reference: the lattice shows each node once"));
            // Accepted in the net itself, where the writer puts it, and in a page as well.
            if (child == QLatin1String("toolspecific") && attribute("tool") == PNML_TOOL_NAME)
                return readOwnPart();
            return skip(); // names, graphics, other tools' parts
        });
    }

    bool readNode(const QString &kind)
    {
        TNodeEntry node{kind, {}, {}, {}, {}};
        if (!identify(kind, node.id))
            return false;
        const QString owner = QStringLiteral("%1 %2").arg(kind, node.id);
        const bool read = children([&](const QString &child) {
            if (child == QLatin1String("graphics"))
                return readPosition(owner, node);
            // Only a place's marking is read; on a transition the element is skipped like any
            // unknown one.
            if (child == QLatin1String("initialMarking") && kind == QLatin1String("place"))
                return label(owner, node.marking);
            return skip();
        });
        if (!read)
            return false;
        // The size before push_back is the index the node is about to get. The entry exists
        // already, since identify() inserted it.
        m_ids[node.id].node = int(m_nodes.size());
        m_nodes.push_back(node);
        return true;
    }

    bool readPosition(const QString &owner, TNodeEntry &node)
    {
        return children([&](const QString &child) {
            // The first position counts, and later ones are skipped, even those in a second
            // <graphics>.
            if (child != QLatin1String("position") || node.x)
                return skip();
            const auto coordinate = [&](const char *name) -> std::optional<double> {
                bool ok = false;
                const QString written = attribute(name);
                const double value = written.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(value)) {
                    fail(owner,
                        QStringLiteral("its position's %1 \"%2\" is not a number").arg(QLatin1String(name), written));
                    return std::nullopt;
                }
                return value;
            };
            node.x = coordinate("x");
            // The y is not tried when x has failed, and either failure stops here with its error
            // noted. On success skip() still has to read the element to its end, as children()
            // requires.
            node.y = node.x ? coordinate("y") : std::nullopt;
            return node.y && skip();
        });
    }

    bool readArc()
    {
        TArcEntry arc;
        if (!identify(QStringLiteral("arc"), arc.id))
            return false;
        // Read now because children() moves the parser off the start tag. Whether the ids exist is
        // checked in buildArc, once the whole document is known.
        arc.source = attribute("source");
        arc.target = attribute("target");
        const QString owner = QStringLiteral("arc %1").arg(arc.id);
        const bool read = children([&](const QString &child) {
            if (child == QLatin1String("inscription"))
                return label(owner, arc.inscription);
            return skip();
        });
        if (!read)
            return false;
        m_arcs.push_back(arc);
        return true;
    }

    bool readOwnPart()
    {
        return children([&](const QString &child) {
            if (child == QLatin1String("arrow")) {
                // Counted by hand, as these elements have no id and so do not pass through
                // identify().
                if (!counted(child))
                    return false;
                m_ownArrows.push_back({here(), attribute("from"), attribute("to")});
            } else if (child == QLatin1String("tokens")) {
                if (m_ownTokens.size() >= std::size_t(MostNodes))
                    return fail(here(), QStringLiteral("more than %1 counts: the lattice has %1 nodes").arg(MostNodes));
                m_ownTokens.push_back({here(), attribute("node"), attribute("count")});
            }
            return skip(); // and what a later version may add
        });
    }

    // ---- From the entries to the net ----

    bool visible(NodePos n) const { return n.I >= 1 && n.J >= 1 && n.I <= m_last.I && n.J <= m_last.J; }
    QString shownPart() const
    {
        return QStringLiteral("columns 1 to %1 and rows 1 to %2, centres %3 to %4 across and %5 to %6 down")
            .arg(m_last.I)
            .arg(m_last.J)
            .arg(nodeCentreX(1))
            .arg(nodeCentreX(m_last.I))
            .arg(nodeCentreY(1))
            .arg(nodeCentreY(m_last.J));
    }

    // The lattice point a node's position names: the nearest, if the window
    // shows it and the position lies within half a node of its centre.
    bool place(const TNodeEntry &node, NodePos &at)
    {
        const QString owner = QStringLiteral("%1 %2").arg(node.kind, node.id);
        if (!node.x)
            return fail(owner, QStringLiteral("it has no position (graphics/position), so its place is unknown"));
        const double x = *node.x, y = *node.y;
        const auto written = [&] { return QStringLiteral("(%1, %2)").arg(decimal(x), decimal(y)); };
        // A straight line through the centres of the first two columns, with 1 at the first and 2
        // at the second. If those centres were at 20 and 60, an x of 100 would give 80 / 40 + 1 =
        // 3.
        const double I = (x - nodeCentreX(1)) / (nodeCentreX(2) - nodeCentreX(1)) + 1;
        const double J = (y - nodeCentreY(1)) / (nodeCentreY(2) - nodeCentreY(1)) + 1;
        // Tested before rounding, since a huge coordinate would not fit the integer it is rounded
        // to. The strict bounds also make the result run from 1 to the last column or row shown.
        if (!(I > 0.5 && J > 0.5 && I < m_last.I + 0.5 && J < m_last.J + 0.5))
            return fail(owner,
                QStringLiteral("it lies at %1, outside the part of the lattice the window shows: %2")
                    .arg(written(), shownPart()));
        at = {int(std::lround(I)), int(std::lround(J))};
        // Rounding always finds a nearest point, even from the middle of a gap; this refuses a
        // position too far from it. A distance of exactly half a node is still accepted.
        if (std::abs(x - nodeCentreX(at.I)) > XSIZE / 2 || std::abs(y - nodeCentreY(at.J)) > YSIZE / 2)
            return fail(owner,
                QStringLiteral("it lies at %1, between lattice points: the nearest, %2, is at (%3, %4), and a "
                               "node may lie at most %5 pixels across and %6 down from one")
                    .arg(written(), lattice(at))
                    .arg(nodeCentreX(at.I))
                    .arg(nodeCentreY(at.J))
                    .arg(XSIZE / 2)
                    .arg(YSIZE / 2));
        return true;
    }

    bool setMarking(TNet &net, const TNodeEntry &node, NodePos at)
    {
        if (!node.marking)
            return true;
        const QString owner = QStringLiteral("place %1").arg(node.id);
        const std::optional<qint64> count = wholeNumber(*node.marking);
        if (!count)
            return fail(owner, QStringLiteral("its marking \"%1\" is not a whole number").arg(node.marking->trimmed()));
        if (*count < 0)
            return fail(
                owner, QStringLiteral("its marking %1 is negative: a place holds 0 tokens or more").arg(*count));
        // The message quotes the text instead of the parsed count, which wholeNumber may have
        // capped. Past this test the conversion to int keeps the value.
        if (*count > INT_MAX)
            return fail(owner,
                QStringLiteral("its marking %1 is too large: a place shows at most %2 tokens")
                    .arg(node.marking->trimmed())
                    .arg(INT_MAX));
        net.node(at).setValue(int(*count));
        return true;
    }

    // Each cell holds one arrow: what holds it, for a second one's refusal.
    template <class What> bool putArrow(TNet &net, TArrowPlace arrow, const QString &owner, What what)
    {
        // Column and row in one number, distinct as long as rows stay below 1000; build() makes
        // its keys for nodes the same way.
        const int key = arrow.cell.c * 1000 + arrow.cell.r;
        // The arrows from (1, 1) to (2, 2) and from (2, 1) to (1, 2) both fall in the cell (2, 2),
        // so the second is refused. So is an arrow back between the same two nodes. The text comes
        // from a callable so that it is put together only on a refusal.
        if (const auto holder = m_cellHolders.constFind(key); holder != m_cellHolders.constEnd())
            return fail(owner,
                QStringLiteral("%1, where %2 lies already: one arrow fits between two neighbours, and the two "
                               "diagonals of a square share one")
                    .arg(what(), *holder));
        m_cellHolders.insert(key, owner);
        net.cell(arrow.cell) = TArcCell(arrow.code);
        return true;
    }

    bool build(TNet &net)
    {
        // Runs parallel to m_nodes, so the index stored in m_ids also finds a node's lattice
        // position.
        std::vector<NodePos> at(m_nodes.size());
        QHash<int, QString> occupied;
        for (std::size_t k = 0; k < m_nodes.size(); ++k) {
            const TNodeEntry &node = m_nodes[k];
            if (!place(node, at[k]))
                return false;
            const QString owner = QStringLiteral("%1 %2").arg(node.kind, node.id);
            const int key = at[k].I * 1000 + at[k].J;
            // Two nodes with different coordinates can round to the same lattice point, so this is
            // tested after place() and not on the coordinates.
            if (occupied.contains(key))
                return fail(owner, QStringLiteral("it lies on %1, as %2 does").arg(lattice(at[k]), occupied[key]));
            occupied.insert(key, owner);
            net.node(at[k]).setState(node.kind == QLatin1String("place") ? TItemState::Place : TItemState::Transition);
            if (!setMarking(net, node, at[k]))
                return false;
        }
        // Arcs come after all nodes, because their ends are looked up in the positions found
        // above.
        for (const TArcEntry &arc : m_arcs)
            if (!buildArc(net, arc, at))
                return false;
        for (const TArrowEntry &arrow : m_ownArrows)
            if (!buildOwnArrow(net, arrow))
                return false;
        // Last, so that a count from this program's own part replaces a marking set with the node.
        for (const TTokensEntry &tokens : m_ownTokens)
            if (!buildOwnTokens(net, tokens))
                return false;
        return true;
    }

    bool buildArc(TNet &net, const TArcEntry &arc, const std::vector<NodePos> &at)
    {
        const QString owner = QStringLiteral("arc %1").arg(arc.id);
        std::array<NodePos, 2> ends{};
        for (int k = 0; k < 2; ++k) {
            const QString end = k == 0 ? QStringLiteral("source") : QStringLiteral("target");
            const QString &id = k == 0 ? arc.source : arc.target;
            if (id.isEmpty())
                return fail(owner, QStringLiteral("it has no %1").arg(end));
            const auto named = m_ids.constFind(id);
            if (named == m_ids.constEnd())
                return fail(owner, QStringLiteral("its %1 %2 is the id of no element").arg(end, id));
            // The id exists but belongs to a net, a page or an arc.
            if (named->node < 0)
                return fail(owner,
                    QStringLiteral("its %1 %2 names %3 %4, not a place or transition")
                        .arg(end, id, named->kind == QLatin1String("arc") ? QStringLiteral("an") : QStringLiteral("a"),
                            named->kind));
            ends[k] = at[named->node];
        }
        // Without an inscription the weight is 1, as PNML has it, and nothing needs checking.
        if (arc.inscription) {
            const std::optional<qint64> weight = wholeNumber(*arc.inscription);
            if (!weight)
                return fail(
                    owner, QStringLiteral("its weight \"%1\" is not a whole number").arg(arc.inscription->trimmed()));
            if (*weight != 1)
                return fail(owner, QStringLiteral("weight %1: only weight 1 can be shown").arg(*weight));
        }
        // Describes the arc for two refusals: ends that are not neighbours, and a cell already
        // taken. It must not be called before the loop above has filled both ends.
        const auto joins = [&] {
            return QStringLiteral("it joins %1 (%2) and %3 (%4)")
                .arg(arc.source, lattice(ends[0]), arc.target, lattice(ends[1]));
        };
        // Tested apart from the next case, because arrowBetween finds no direction for equal nodes
        // either and the message would then speak of neighbours.
        if (ends[0] == ends[1])
            return fail(owner, QStringLiteral("it joins %1 to itself").arg(arc.source));
        const std::optional<TArrowPlace> arrow = arrowBetween(ends[0], ends[1]);
        if (!arrow)
            return fail(owner,
                joins()
                    + QStringLiteral(", which are not neighbours: an arc joins a node to one of the "
                                     "eight around it"));
        // No check against the window is needed here: both ends were placed within the part shown,
        // so the cell between them is in it as well.
        return putArrow(net, *arrow, owner, joins);
    }

    bool buildOwnArrow(TNet &net, const TArrowEntry &entry)
    {
        const std::optional<NodePos> from = positionNamed(entry.from), to = positionNamed(entry.to);
        const QString what = QStringLiteral("the arrow from %1 to %2").arg(entry.from, entry.to);
        if (!from || !to)
            return fail(entry.where, what + QStringLiteral(": not lattice positions such as n3_2"));
        // The ends need not hold a node and may lie one step off the lattice, so they are not
        // checked themselves. What counts is the cell between them, which isArcCell tests because
        // names reach up to 999.
        const std::optional<TArrowPlace> arrow = arrowBetween(*from, *to);
        if (!arrow || !isArcCell(arrow->cell))
            return fail(entry.where, what + QStringLiteral(": they are not neighbours on the lattice"));
        // Measured in cells against m_reach, not by visible(), as an arrow shown at the edge may
        // point to a node that is not.
        if (arrow->cell.c > m_reach.width() || arrow->cell.r > m_reach.height())
            return fail(entry.where, what + QStringLiteral(": it lies where the window does not show"));
        return putArrow(net, *arrow, entry.where, [&] { return what; });
    }

    bool buildOwnTokens(TNet &net, const TTokensEntry &entry)
    {
        const std::optional<NodePos> node = positionNamed(entry.node);
        const std::optional<qint64> count = wholeNumber(entry.count);
        const QString what = QStringLiteral("the count %1 of %2").arg(entry.count, entry.node);
        if (!node || !isNode(*node) || !visible(*node))
            return fail(entry.where, what + QStringLiteral(": not a node the window shows"));
        // Negative counts are accepted here, unlike in a marking. The test on the wider type also
        // catches capped numbers before the conversion to int. If two entries name the same node,
        // the later one stands.
        if (!count || *count < INT_MIN || *count > INT_MAX)
            return fail(entry.where, what + QStringLiteral(": not a count from %1 to %2").arg(INT_MIN).arg(INT_MAX));
        net.node(*node).setValue(int(*count));
        return true;
    }

    struct TIdEntry {
        // For messages, such as which element has an id already.
        QString kind;
        int node; // index into m_nodes for places and transitions, else -1
    };

    QXmlStreamReader m_xml;
    QSize m_reach; // the cell columns and rows the window shows
    NodePos m_last; // the last node column and row it shows
    // How many elements are open, the current one included; next() alone changes it.
    int m_depth = 0;
    bool m_rootSeen = false;
    int m_nodeCount = 0, m_arcCount = 0, m_pageCount = 0; // arcs and this program's own arrows
    std::optional<TPnmlError> m_error; // the first one
    QHash<QString, TIdEntry> m_ids;
    std::vector<TNodeEntry> m_nodes;
    std::vector<TArcEntry> m_arcs;
    std::vector<TArrowEntry> m_ownArrows;
    std::vector<TTokensEntry> m_ownTokens;
    // By cell, the words that name the arrow in it: an arc by its id, this program's own arrow by
    // its line and column.
    QHash<int, QString> m_cellHolders;
};

QString mebibytes(qint64 bytes)
{
    // Qt picks the unit by size, so 1572864 bytes are "1.5 MiB" and smaller ones may come out in
    // KiB. The C locale keeps the decimal point the same whatever the user's settings.
    return QLocale::c().formattedDataSize(bytes, 1);
}

// Leaves the file name empty, as netFromPnml knows none; readPnmlFile fills it in.
TPnmlError tooLarge(qint64 bytes)
{
    return TPnmlError{{}, {},
        QStringLiteral("the file is %1, more than any net takes (at most %2 are read): not read")
            .arg(mebibytes(bytes), mebibytes(PNML_MAX_BYTES))};
}

} // namespace

QByteArray pnmlFromNet(const TNet &net)
{
    return TPnmlWriter(net).document();
}

TPnmlResult netFromPnml(const QByteArray &document, QSize reach)
{
    // The size comes first, so that an oversized document costs no scan or parse.
    if (document.size() > PNML_MAX_BYTES)
        return tooLarge(document.size());
    if (document.isEmpty())
        return TPnmlError{{}, {}, QStringLiteral("the file is empty")};
    // Only bytes meant as UTF-8 can be judged by its rules. Checking them before parsing gives the
    // exact place and value of a wrong byte.
    if (declaresUtf8(document))
        if (std::optional<TPnmlError> error = invalidUtf8(document))
            return *error;
    return TPnmlReader(document, reach).read();
}

TPnmlResult readPnmlFile(const QString &path, QSize reach)
{
    const auto refused = [&](TPnmlError error) {
        error.file = path;
        return error;
    };
    const QFileInfo info(path);
    if (info.isDir())
        return refused({{}, {}, QStringLiteral("a folder, not a file")});
    // Opening or reading a pipe or device could block or never end. A path that does not exist
    // passes this test, so that open() below supplies the system's own reason.
    if (info.exists() && !info.isFile())
        return refused({{}, {}, QStringLiteral("not a plain file (a device or a pipe): not read")});
    if (info.size() > PNML_MAX_BYTES)
        return refused(tooLarge(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused({{}, {}, file.errorString()});
    // Bounded even if the file grows meanwhile.
    const QByteArray document = file.read(PNML_MAX_BYTES + 1);
    // A read that fails midway returns fewer bytes, which would otherwise look like a file that is
    // cut off.
    if (file.error() != QFileDevice::NoError)
        return refused({{}, {}, file.errorString()});
    // One byte more than the limit was asked for, so a file that has grown past it since the size
    // check arrives too long and is refused by netFromPnml.
    TPnmlResult result = netFromPnml(document, reach);
    if (auto *error = std::get_if<TPnmlError>(&result))
        error->file = path;
    return result;
}

// Returns none on success, and otherwise an error that names the file.
std::optional<TPnmlError> writePnmlFile(const QString &path, const TNet &net)
{
    const QByteArray document = pnmlFromNet(net);
    // QSaveFile writes to a temporary file and puts it in place of the old one on commit(), so a
    // failure before that leaves the earlier file as it was.
    QSaveFile file(path);
    // The steps stop at the first that fails. A short write counts as a failure, so an incomplete
    // document is not committed.
    if (file.open(QIODevice::WriteOnly) && file.write(document) == document.size() && file.commit())
        return std::nullopt;
    const TPnmlError error{path, {}, file.errorString()};
    file.cancelWriting();
    return error;
}
