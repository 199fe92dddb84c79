// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnml.h"

#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

const QString PNML_TOOL_NAME = QStringLiteral("Petri net simulator");
const QString PNML_TOOL_VERSION = QStringLiteral(PETRINET_VERSION);

QString TPnmlError::message() const
{
    QStringList parts;
    for (const QString &part : {file, element, reason})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(": "));
}

namespace {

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
    return QStringLiteral("n%1_%2").arg(n.I).arg(n.J);
}

std::optional<NodePos> positionNamed(const QString &name)
{
    // "n", 1 to 3 digits, "_", 1 to 3 digits: read by hand, as a file of a
    // full net names hundreds.
    const auto number = [&](qsizetype &at) -> std::optional<int> {
        int value = 0;
        const qsizetype from = at;
        for (; at < name.size() && at - from < 3 && name[at].isDigit() && name[at].unicode() < 0x80; ++at)
            value = 10 * value + name[at].digitValue();
        return at > from ? std::optional<int>(value) : std::nullopt;
    };
    qsizetype at = 1;
    if (!name.startsWith(QLatin1Char('n')))
        return std::nullopt;
    const std::optional<int> I = number(at);
    if (!I || at >= name.size() || name[at] != QLatin1Char('_'))
        return std::nullopt;
    ++at;
    const std::optional<int> J = number(at);
    if (!J || at != name.size())
        return std::nullopt;
    return NodePos{*I, *J};
}

QString arcId(CellPos p)
{
    return QStringLiteral("a%1_%2").arg(p.c).arg(p.r);
}

QString lattice(NodePos n)
{
    return QStringLiteral("column %1, row %2").arg(n.I).arg(n.J);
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
    for (const TDirection &d : DIRECTIONS) {
        if (d.outCode != code)
            continue;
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
std::optional<TArrowPlace> arrowBetween(NodePos tail, NodePos head)
{
    for (const TDirection &d : DIRECTIONS)
        if (head.I - tail.I == d.dI && head.J - tail.J == d.dJ) {
            const CellPos from = cellOf(tail);
            return TArrowPlace{{from.c + d.dI, from.r + d.dJ}, d.outCode};
        }
    return std::nullopt;
}

// An arc of a place/transition net joins a place and a transition, either
// way: other readers drop any other arc, or refuse the file.
bool isPtArc(const TNet &net, TArrowEnds ends)
{
    if (!isNode(ends.tail) || !isNode(ends.head))
        return false;
    const TItemState tail = net.state(ends.tail), head = net.state(ends.head);
    return tail != TItemState::Empty && head != TItemState::Empty && tail != head;
}

// The most of each kind the lattice can show. A file with more is refused as
// it is read, so that what the reader keeps stays small whatever the file
// holds.
constexpr int MostNodes = XCOUNT * YCOUNT;
constexpr int MostArrows = [] {
    int cells = 0;
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            cells += isArcCell({c, r});
    return cells;
}();
constexpr int MostPages = MostNodes; // a page for each node, at most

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

    QByteArray document()
    {
        m_xml.writeStartDocument();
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
            if (isPtArc(m_net, ends))
                writeArc(p, ends);
        });
        m_xml.writeEndDocument();
        return m_bytes + '\n';
    }

private:
    void start(const QString &name) { m_xml.writeStartElement(PnmlNamespace, name); }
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
    template <class Visit> void forEachArrow(Visit visit) const
    {
        for (int r = 1; r <= CELLROWS; ++r)
            for (int c = 1; c <= CELLCOLS; ++c) {
                if (!isArcCell({c, r}) || isNoArc(m_net.code({c, r})))
                    continue;
                const std::optional<TArrowEnds> ends = arrowEnds({c, r}, m_net.code({c, r}));
                Q_ASSERT(ends); // a cell only ever turns through the codes of its kind
                if (ends)
                    visit(CellPos{c, r}, *ends);
            }
    }

    // What a place/transition net cannot hold: arrows between two places or
    // two transitions, arrows that leave or reach an empty node or the
    // lattice's edge, and counts other than a place's 0 or more.
    void writeToolSpecific()
    {
        start(QStringLiteral("toolspecific"));
        m_xml.writeAttribute(QStringLiteral("tool"), PNML_TOOL_NAME);
        m_xml.writeAttribute(QStringLiteral("version"), PNML_TOOL_VERSION);
        forEachArrow([this](CellPos, TArrowEnds ends) {
            if (isPtArc(m_net, ends))
                return;
            start(QStringLiteral("arrow"));
            m_xml.writeAttribute(QStringLiteral("from"), nodeId(ends.tail));
            m_xml.writeAttribute(QStringLiteral("to"), nodeId(ends.head));
            m_xml.writeEndElement();
        });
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
        m_xml.writeAttribute(QStringLiteral("x"), QString::number(nodeCentreX(n.I)));
        m_xml.writeAttribute(QStringLiteral("y"), QString::number(nodeCentreY(n.J)));
        m_xml.writeEndElement();
        // The node's size: readers from process mining keep a layout only
        // where there is one.
        start(QStringLiteral("dimension"));
        m_xml.writeAttribute(QStringLiteral("x"), QString::number(XSIZE));
        m_xml.writeAttribute(QStringLiteral("y"), QString::number(YSIZE));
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
        textLabel(QStringLiteral("inscription"), QStringLiteral("1"));
        m_xml.writeEndElement();
    }

    const TNet &m_net;
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// ---- Text from the file in messages ----------------------------------------------

QString lineAndColumn(qint64 line, qint64 column)
{
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// About as much of a text from the file as a message quotes: enough to
// recognise it, and a box that fits the screen whatever the file holds.
constexpr qsizetype MostShown = 40;

// Text from the file as a message shows it: on one line, with line breaks,
// tabs and other characters that show nothing or turn the text around written
// out ("\n", "<U+202E>"), and cut after about `most` characters with "…".
QString shown(QStringView text, qsizetype most = MostShown)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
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

// Qt's own words for an XML error, with each name or text it quotes from
// the file ('…') shown as above; what it names without quotes is written
// out too, and the whole cut where it grows long.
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
    return shown(out, 4 * MostShown);
}

// ---- Reading: the bytes ------------------------------------------------------------

// Where the first byte lies that is no part of well-formed UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included), and that byte;
// none when all is well.
struct TBadByte {
    qint64 line, column;
    unsigned char byte;
};
std::optional<TBadByte> invalidUtf8(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qint64 line = 1, column = 1;
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool fine = length > 0 && i + length <= n;
        for (int k = 1; fine && k < length; ++k)
            fine = k == 1 ? b[i + k] >= low && b[i + k] <= high : b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (!fine)
            return TBadByte{line, column, lead};
        if (lead == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += length;
    }
    return std::nullopt;
}

// How the bytes of a document are to be read: as UTF-8 bytes, which Qt's
// reader takes as they are, or as the text another encoding gives.
using TDecoded = std::variant<QByteArray, QString, TPnmlError>;

// The encoding the first bytes show: a byte order mark, or the first
// character '<' written in two or four bytes. None for one byte a character
// (UTF-8, or an encoding such as ISO-8859-1 that the declaration names).
struct TByteForm {
    QStringConverter::Encoding encoding;
    int unitBytes; // 1 for UTF-8 with its byte order mark
    bool littleEndian;
};
std::optional<TByteForm> byteForm(const QByteArray &b)
{
    using E = QStringConverter;
    if (b.startsWith("\xEF\xBB\xBF"))
        return TByteForm{E::Utf8, 1, false};
    if (b.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)) || b.startsWith(QByteArray("\x00\x00\x00<", 4)))
        return TByteForm{E::Utf32BE, 4, false};
    if (b.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || b.startsWith(QByteArray("<\x00\x00\x00", 4)))
        return TByteForm{E::Utf32LE, 4, true};
    if (b.startsWith("\xFE\xFF") || b.startsWith(QByteArray("\x00<", 2)))
        return TByteForm{E::Utf16BE, 2, false};
    if (b.startsWith("\xFF\xFE") || b.startsWith(QByteArray("<\x00", 2)))
        return TByteForm{E::Utf16LE, 2, true};
    return std::nullopt;
}

QString formName(const TByteForm &form)
{
    if (form.unitBytes == 1)
        return QStringLiteral("UTF-8 (it begins with UTF-8's byte order mark)");
    return QStringLiteral("%1-endian UTF-%2")
        .arg(form.littleEndian ? QLatin1String("little") : QLatin1String("big"))
        .arg(form.unitBytes * 8);
}

// The encoding the XML declaration names, if it names one.
std::optional<QString> declaredEncoding(const QByteArray &bytes, const std::optional<TByteForm> &form)
{
    const QByteArray head = bytes.left(1024);
    QString text;
    if (form && form->unitBytes > 1)
        text = QStringDecoder(form->encoding).decode(head);
    else
        text = QString::fromLatin1(head); // its ASCII part is all a declaration holds
    static const QRegularExpression declaration(
        QStringLiteral("^(\\x{FEFF}|\\x{EF}\\x{BB}\\x{BF})?<\\?xml\\s[^>]*?\\sencoding\\s*=\\s*([\"'])([^\"'>]*)\\2"));
    const QRegularExpressionMatch match = declaration.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(3);
}

// Bytes a character in the encoding named: 2 for UTF-16 and UCS-2, 4 for
// UTF-32 and UCS-4, 1 for UTF-8 and the rest.
int unitBytesOf(const QString &name)
{
    using E = QStringConverter;
    if (const std::optional<E::Encoding> encoding = E::encodingForName(name.toLatin1().constData())) {
        switch (*encoding) {
        case E::Utf16:
        case E::Utf16LE:
        case E::Utf16BE: return 2;
        case E::Utf32:
        case E::Utf32LE:
        case E::Utf32BE: return 4;
        default: return 1;
        }
    }
    static const QRegularExpression ucs(
        QStringLiteral("^(iso-10646-)?ucs-?([24])$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = ucs.match(name);
    return match.hasMatch() ? match.captured(2).toInt() : 1;
}

bool isUtf8Name(const QString &name)
{
    return QStringConverter::encodingForName(name.toLatin1().constData()) == QStringConverter::Utf8;
}

TPnmlError declaredButWritten(const QString &declared, const QString &written)
{
    return TPnmlError{{}, {},
        QStringLiteral("the file declares the encoding \"%1\", but it is written in %2: it cannot be both, so it was "
                       "not read")
            .arg(shown(declared), written)};
}

// The document as UTF-8 bytes or as decoded text, once its bytes are found
// to be what it declares (XML's rule: UTF-8 where it declares nothing).
TDecoded decoded(const QByteArray &bytes)
{
    const std::optional<TByteForm> form = byteForm(bytes);
    const std::optional<QString> declared = declaredEncoding(bytes, form);
    if (form && form->unitBytes > 1) {
        if (declared) {
            const auto endian = declared->right(2).toUpper();
            if (unitBytesOf(*declared) != form->unitBytes || (endian == QLatin1String("LE") && !form->littleEndian)
                || (endian == QLatin1String("BE") && form->littleEndian))
                return declaredButWritten(*declared, formName(*form));
        }
        QStringDecoder decoder(form->encoding);
        QString text = decoder.decode(bytes);
        if (decoder.hasError() || bytes.size() % form->unitBytes != 0)
            return TPnmlError{{}, {},
                QStringLiteral("the file begins in %1 but does not go on in it: it holds bytes that are no "
                               "characters of it, or ends in the middle of one")
                    .arg(formName(*form))};
        return text;
    }
    if (declared && !isUtf8Name(*declared)) {
        if (form) // UTF-8's byte order mark
            return declaredButWritten(*declared, formName(*form));
        if (unitBytesOf(*declared) > 1)
            return declaredButWritten(*declared, QStringLiteral("an encoding of one byte a character, such as UTF-8"));
        QStringDecoder decoder(declared->toLatin1().constData());
        if (!decoder.isValid())
            return TPnmlError{{}, {},
                QStringLiteral("the file declares the encoding \"%1\", which this program does not know")
                    .arg(shown(*declared))};
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return TPnmlError{{}, {},
                QStringLiteral("the file declares the encoding \"%1\", but it holds bytes that are no characters "
                               "of %1: it is written in another encoding")
                    .arg(shown(*declared))};
        return text;
    }
    if (const std::optional<TBadByte> bad = invalidUtf8(bytes))
        return TPnmlError{{}, lineAndColumn(bad->line, bad->column),
            (declared ? QStringLiteral("the file declares the encoding UTF-8, but the byte 0x%1 here begins no UTF-8 "
                                       "character: it is written in another encoding")
                      : QStringLiteral("not UTF-8: the byte 0x%1 here begins no UTF-8 character; a file that "
                                       "declares no encoding must be written in UTF-8"))
                .arg(bad->byte, 2, 16, QLatin1Char('0'))};
    return bytes;
}

// ---- Reading: the markup, bounded before Qt parses it ----------------------------

// An element that the end of the file leaves open, for the message that
// names it.
struct TOpenElement {
    QString name;
    qint64 line;
};

// What the scan below finds: why the file is refused; or, when it ends with
// elements open, the innermost of them.
struct TMarkup {
    std::optional<TPnmlError> error;
    std::optional<TOpenElement> unclosed;
};

// One pass over the document's markup, in UTF-8 bytes or UTF-16 units, that
// refuses what would make Qt's reader slow before it starts: start tags too
// long or with too many attributes, too many namespace declarations in
// force, nesting too deep; and a document type declaration. It also names
// where a comment, a CDATA section or a tag begins that never ends, and the
// first control character, which Qt's reader leaves out of its message. It
// stops quietly at the first '<' that no markup allows there: Qt's reader
// refuses the document at that point, having read only what was checked.
template <class Unit> class TMarkupScan {
public:
    TMarkupScan(const Unit *begin, qsizetype size)
        : m_p(begin)
        , m_end(begin + size)
    {
    }

    TMarkup run()
    {
        TMarkup found{scan(), {}};
        if (!found.error && !m_gaveUp && !m_open.empty())
            found.unclosed = TOpenElement{
                text(m_open.back().name, m_open.back().name + m_open.back().nameLength), m_open.back().at.line};
        return found;
    }

private:
    std::optional<TPnmlError> scan()
    {
        while (m_p != m_end) {
            if (m_forbidden)
                return forbidden();
            if (*m_p != '<') {
                skipText();
                continue;
            }
            const TMark at = m_mark;
            if (startsWith("<!--")) {
                if (!stepPast("-->"))
                    return neverEnds(at, QStringLiteral("a comment begins here and never ends (no -->)"));
            } else if (startsWith("<![CDATA[")) {
                if (!stepPast("]]>"))
                    return neverEnds(at, QStringLiteral("a CDATA section begins here and never ends (no ]]>)"));
            } else if (startsWith("<?")) {
                if (!stepPast("?>"))
                    return neverEnds(
                        at, QStringLiteral("a processing instruction (<?) begins here and never ends (no ?>)"));
            } else if (startsWith("<!DOCTYPE")) {
                return TPnmlError{{}, where(at),
                    QStringLiteral("a document type declaration (<!DOCTYPE …>): PNML files have none, and one can "
                                   "expand entities without end or name other files, so the file was not read "
                                   "further")};
            } else if (startsWith("<!")) {
                giveUp(); // no markup outside a DTD
            } else if (startsWith("</")) {
                if (!endTag(at))
                    return m_error;
            } else if (!startTag(at)) {
                return m_error;
            }
        }
        if (m_forbidden)
            return forbidden();
        return std::nullopt;
    }

    // At markup that XML allows nowhere: Qt's reader refuses the document
    // here, having read only what was checked.
    void giveUp()
    {
        m_p = m_end;
        m_gaveUp = true;
    }

    struct TMark {
        qint64 line = 1, column = 1, characters = 0;
    };
    QString where(const TMark &at) const { return lineAndColumn(at.line, at.column); }

    // One unit on; lines end at LF, CR LF or CR, as XML has it, and columns
    // count characters, not the bytes or units that make them.
    void step()
    {
        const Unit u = *m_p++;
        if (u >= 0x20 && u < 0x7F) { // plain ASCII, most of any file
            ++m_mark.column;
            ++m_mark.characters;
            m_afterCr = false;
            return;
        }
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && !m_forbidden)
            m_forbidden = TForbidden{m_mark, char32_t(u)};
        if (u == '\n' && m_afterCr) {
            m_afterCr = false;
            return;
        }
        m_afterCr = u == '\r';
        if (u == '\n' || u == '\r') {
            ++m_mark.line;
            m_mark.column = 1;
            ++m_mark.characters;
        } else if (startsCharacter(u)) {
            ++m_mark.column;
            ++m_mark.characters;
        }
    }
    void skipText()
    {
        while (m_p != m_end && *m_p != '<')
            step();
    }
    static bool startsCharacter(Unit u)
    {
        if constexpr (sizeof(Unit) == 1)
            return (u & 0xC0) != 0x80;
        else
            return !QChar::isLowSurrogate(u);
    }

    bool startsWith(const char *s) const
    {
        const Unit *p = m_p;
        for (; *s; ++s, ++p)
            if (p == m_end || *p != Unit(*s))
                return false;
        return true;
    }
    bool stepPast(const char *s)
    {
        while (m_p != m_end) {
            if (startsWith(s)) {
                for (; *s; ++s)
                    step();
                return true;
            }
            step();
        }
        return false;
    }

    static bool isSpace(Unit u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r'; }
    static bool endsName(Unit u)
    {
        return isSpace(u) || u == '=' || u == '/' || u == '>' || u == '<' || u == '"' || u == '\'';
    }
    QString text(const Unit *from, const Unit *to) const
    {
        const qsizetype n = std::min<qsizetype>(to - from, 4 * MostShown); // enough to show
        if constexpr (sizeof(Unit) == 1)
            return QString::fromUtf8(reinterpret_cast<const char *>(from), n);
        else
            return QString(reinterpret_cast<const QChar *>(from), n);
    }

    // A character XML allows nowhere (Qt's reader leaves it out of its message).
    std::optional<TPnmlError> forbidden() const
    {
        return TPnmlError{{}, where(m_forbidden->at),
            QStringLiteral("the control character %1, which no XML file holds: the file is damaged, or not XML")
                .arg(shown(QString(QChar(m_forbidden->character))))};
    }

    std::optional<TPnmlError> neverEnds(const TMark &at, const QString &what) const
    {
        return TPnmlError{{}, where(at), what + QStringLiteral(": the file is cut off, or its end is missing")};
    }
    bool fail(const TMark &at, const QString &reason)
    {
        m_error = TPnmlError{{}, where(at), reason};
        return false;
    }

    // An end tag: a name and spaces up to '>'.
    bool endTag(const TMark &at)
    {
        step(); // '<'
        step(); // '/'
        while (m_p != m_end && *m_p != '>') {
            if (*m_p == '<') {
                giveUp();
                return true;
            }
            step();
        }
        if (m_p == m_end)
            return fail(at, QStringLiteral("an end tag begins here and never ends (no >): the file is cut off"));
        step();
        if (!m_open.empty()) {
            m_inForce -= m_open.back().declarations;
            m_open.pop_back();
        }
        return true;
    }

    // A start tag: its name, then names, '=' and quoted values up to '>'.
    bool startTag(const TMark &at)
    {
        step(); // '<'
        const Unit *nameStart = m_p;
        while (m_p != m_end && !endsName(*m_p))
            step();
        if (m_p == nameStart && m_p != m_end) { // '<' without a name
            giveUp();
            return true;
        }
        const Unit *nameEnd = m_p;
        const QString name = text(nameStart, nameEnd);
        const auto tag
            = [&] { return name.isEmpty() ? QStringLiteral("a tag") : QStringLiteral("the tag <%1").arg(shown(name)); };
        int attributes = 0, declarations = 0;
        bool lastNameDeclares = false, selfClosing = false;
        for (;;) {
            if (m_p == m_end)
                return fail(at, tag() + QStringLiteral(" begins here and never ends (no >): the file is cut off"));
            if (m_mark.characters - at.characters >= PNML_MAX_TAG_LENGTH) // and one more to come
                return fail(at,
                    tag()
                        + QStringLiteral(" is longer than %1 characters: a PNML tag holds a few short attributes, "
                                         "so the file was not read further")
                              .arg(PNML_MAX_TAG_LENGTH));
            const Unit u = *m_p;
            if (u == '>') {
                step();
                break;
            }
            if (u == '<') {
                giveUp();
                return true;
            }
            if (u == '"' || u == '\'') {
                step();
                while (
                    m_p != m_end && *m_p != u && *m_p != '<' && m_mark.characters - at.characters < PNML_MAX_TAG_LENGTH)
                    step();
                if (m_p != m_end && *m_p == u)
                    step();
                selfClosing = false;
            } else if (u == '=') {
                if (++attributes > PNML_MAX_ATTRIBUTES)
                    return fail(at,
                        tag()
                            + QStringLiteral(" has more than %1 attributes: a PNML tag holds a few, so the file was "
                                             "not read further")
                                  .arg(PNML_MAX_ATTRIBUTES));
                declarations += lastNameDeclares;
                lastNameDeclares = false;
                step();
            } else if (u == '/') {
                selfClosing = true;
                step();
            } else if (isSpace(u)) {
                step();
            } else {
                static constexpr char Xmlns[] = "xmlns";
                lastNameDeclares = startsWith(Xmlns) && (m_p + 5 == m_end || endsName(m_p[5]) || m_p[5] == ':');
                while (m_p != m_end && !endsName(*m_p))
                    step();
                selfClosing = false;
            }
        }
        if (int(m_open.size()) + 1 > PNML_MAX_DEPTH)
            return fail(at,
                QStringLiteral("elements nested more than %1 deep: a net needs a handful of levels")
                    .arg(PNML_MAX_DEPTH));
        if (m_inForce + declarations > PNML_MAX_NAMESPACES)
            return fail(at,
                QStringLiteral("more than %1 namespace declarations (xmlns) in force at once: a PNML file needs one "
                               "or two, so it was not read further")
                    .arg(PNML_MAX_NAMESPACES));
        if (!selfClosing) {
            m_open.push_back({declarations, nameStart, nameEnd - nameStart, at});
            m_inForce += declarations;
        }
        return true;
    }

    struct TForbidden {
        TMark at;
        char32_t character;
    };

    const Unit *m_p, *m_end;
    TMark m_mark;
    std::optional<TForbidden> m_forbidden; // the first one
    bool m_afterCr = false;
    struct TOpen {
        int declarations; // of namespaces
        const Unit *name;
        qsizetype nameLength;
        TMark at;
    };
    std::vector<TOpen> m_open;
    int m_inForce = 0;
    bool m_gaveUp = false;
    std::optional<TPnmlError> m_error;
};

TMarkup boundedMarkup(const TDecoded &document)
{
    if (const auto *bytes = std::get_if<QByteArray>(&document))
        return TMarkupScan<unsigned char>(reinterpret_cast<const unsigned char *>(bytes->constData()), bytes->size())
            .run();
    const QString &text = std::get<QString>(document);
    return TMarkupScan<char16_t>(reinterpret_cast<const char16_t *>(text.constData()), text.size()).run();
}

// A whole number as written in a label, spaces around it allowed; saturated
// far beyond any count, so that "too large" can be told from "not a number".
std::optional<qint64> wholeNumber(const QString &text)
{
    const QString s = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    const bool negative = s.startsWith(QLatin1Char('-'));
    qint64 value = 0;
    for (QChar ch : s) {
        if (!ch.isDigit())
            continue;
        value = std::min<qint64>(value * 10 + ch.digitValue(), qint64(1) << 40);
    }
    return negative ? -value : value;
}

// ---- Reading: the document -----------------------------------------------------

struct TNodeEntry {
    QString kind; // "place" or "transition", as the element is named
    QString id;
    std::optional<double> x, y;
    std::optional<QString> marking;
};

struct TArcEntry {
    QString id, source, target;
    std::optional<QString> inscription;
};

// This program's own arrows and counts, named by lattice position.
struct TArrowEntry {
    QString where, from, to;
};
struct TTokensEntry {
    QString where, node, count;
};

class TPnmlReader {
public:
    TPnmlReader(const TDecoded &document, std::optional<TOpenElement> unclosed, QSize reach)
        : m_reach(reach.boundedTo(WHOLE_LATTICE))
        , m_unclosed(std::move(unclosed))
    {
        if (const auto *bytes = std::get_if<QByteArray>(&document))
            m_xml.addData(*bytes);
        else
            m_xml.addData(std::get<QString>(document)); // decoded already: its declaration is not heeded
        const NodePos last = lastNodeWithin({m_reach.width(), m_reach.height()});
        m_last = {std::min(last.I, XCOUNT), std::min(last.J, YCOUNT)}; // the last cells lie past the last node
    }

    TPnmlResult read()
    {
        if (!readDocument())
            return *m_error;
        TNet net;
        if (!build(net))
            return *m_error;
        return net;
    }

private:
    bool fail(const QString &element, const QString &reason)
    {
        if (!m_error)
            m_error = TPnmlError{{}, element, reason};
        return false;
    }
    QString here() const { return lineAndColumn(m_xml.lineNumber(), m_xml.columnNumber()); }

    // The next token, with the depth kept (it is bounded before parsing);
    // false on an error, which is noted.
    bool next()
    {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Invalid: return xmlError();
        case QXmlStreamReader::StartElement:
            m_rootSeen = true;
            ++m_depth;
            return true;
        case QXmlStreamReader::EndElement: --m_depth; return true;
        case QXmlStreamReader::DTD: // refused before parsing too, where it begins
            return fail(here(),
                QStringLiteral("a document type declaration (<!DOCTYPE …>): PNML files have none, and one can expand "
                               "entities without end or name other files, so the file was not read further"));
        case QXmlStreamReader::EntityReference:
            return fail(here(), QStringLiteral("the entity &%1; is none of XML's own").arg(shown(m_xml.name())));
        default: return true;
        }
    }

    bool xmlError()
    {
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (!m_rootSeen)
                return fail(here(), QStringLiteral("not a PNML file: no element"));
            if (!m_unclosed)
                return fail(here(), QStringLiteral("the file is cut off"));
            return fail(QStringLiteral("line %1").arg(m_xml.lineNumber()),
                QStringLiteral("the file ends before <%1>, begun at line %2, is closed: the file is cut off")
                    .arg(shown(m_unclosed->name))
                    .arg(m_unclosed->line));
        }
        const QString said = shownXmlError(m_xml.errorString());
        return fail(here(),
            m_rootSeen ? QStringLiteral("not well-formed XML: %1").arg(said)
                       : QStringLiteral("not a PNML file: %1").arg(said));
    }

    // Skips the element just started, whatever it holds.
    bool skip()
    {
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
            if (m_xml.isCharacters())
                out += m_xml.text();
            else if (m_xml.isStartElement())
                return fail(here(), QStringLiteral("an element <%1> inside <text>").arg(shown(m_xml.qualifiedName())));
            else if (m_xml.isEndElement() && m_depth < depth)
                return true;
        }
    }

    // A label's <text>: a place's marking, an arc's inscription.
    bool label(const QString &owner, std::optional<QString> &out)
    {
        const QString name = m_xml.name().toString();
        const bool read = children([&](const QString &child) {
            if (child != QLatin1String("text"))
                return skip();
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
        return id.isEmpty() ? QStringLiteral("%1 at %2").arg(kind, here()) : element(kind, id);
    }

    QString attribute(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    // Counts the elements the reader keeps; refuses one more than the
    // lattice has room for.
    bool counted(const QString &kind)
    {
        if (kind == QLatin1String("place") || kind == QLatin1String("transition"))
            return ++m_nodeCount <= MostNodes
                || fail(here(),
                    QStringLiteral("more than %1 places and transitions: the lattice has %1 nodes").arg(MostNodes));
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
        id = attribute("id");
        if (id.isEmpty())
            return fail(here(), QStringLiteral("a <%1> without an id").arg(kind));
        if (!counted(kind))
            return false;
        if (const auto seen = m_ids.constFind(id); seen != m_ids.constEnd())
            return fail(here(),
                QStringLiteral("the id %1 is used twice, by the %2 at line %3 and by this %4: an id names one element")
                    .arg(shown(id), seen->kind)
                    .arg(seen->line)
                    .arg(kind));
        m_ids.insert(id, {kind, -1, m_xml.lineNumber()});
        return true;
    }

    bool readDocument()
    {
        while (!m_xml.isStartElement())
            if (!next())
                return false;
        if (m_xml.name() != QLatin1String("pnml"))
            return fail(here(),
                QStringLiteral("the document is a <%1>, not a <pnml>: not a PNML file")
                    .arg(shown(m_xml.qualifiedName())));
        int nets = 0;
        const bool read = children([&](const QString &child) {
            if (child != QLatin1String("net"))
                return skip();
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
        const QString type = attribute("type");
        if (!type.isEmpty() && type != PtNetType && !OtherPtNetTypes.contains(type))
            return fail(element(QStringLiteral("net"), id), notPtNet(type));
        return readPageContent();
    }

    // The types of PNML's own grammar are known by their last part.
    static QString notPtNet(const QString &type)
    {
        const QString grammar = PtNetType.left(PtNetType.lastIndexOf(QLatin1Char('/')) + 1);
        const QString known = type.startsWith(grammar) ? type.mid(grammar.size()) : QString();
        if (!known.isEmpty() && !known.contains(QLatin1Char('/')))
            return QStringLiteral("it is a net of PNML's type \"%1\", not of its place/transition type \"%2\": "
                                  "this program opens place/transition nets only")
                .arg(shown(known), PtNetType.mid(grammar.size()));
        return QStringLiteral("its type \"%1\" is not PNML's type of place/transition nets (%2): this program "
                              "opens place/transition nets only")
            .arg(shown(type), PtNetType);
    }

    // A net's or a page's content; nodes may lie directly in the net, or in
    // pages nested to any depth.
    bool readPageContent()
    {
        return children([&](const QString &child) {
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
        const QString owner = element(kind, node.id);
        const bool read = children([&](const QString &child) {
            if (child == QLatin1String("graphics"))
                return readPosition(owner, node);
            if (child == QLatin1String("initialMarking") && kind == QLatin1String("place"))
                return label(owner, node.marking);
            return skip();
        });
        if (!read)
            return false;
        m_ids[node.id].node = int(m_nodes.size());
        m_nodes.push_back(node);
        return true;
    }

    bool readPosition(const QString &owner, TNodeEntry &node)
    {
        return children([&](const QString &child) {
            if (child != QLatin1String("position") || node.x)
                return skip();
            const auto coordinate = [&](const char *name) -> std::optional<double> {
                bool ok = false;
                const QString written = attribute(name);
                const double value = written.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(value)) {
                    fail(owner,
                        QStringLiteral("its position's %1 \"%2\" is not a number")
                            .arg(QLatin1String(name), shown(written)));
                    return std::nullopt;
                }
                return value;
            };
            node.x = coordinate("x");
            node.y = node.x ? coordinate("y") : std::nullopt;
            return node.y && skip();
        });
    }

    bool readArc()
    {
        TArcEntry arc;
        if (!identify(QStringLiteral("arc"), arc.id))
            return false;
        arc.source = attribute("source");
        arc.target = attribute("target");
        const QString owner = element(QStringLiteral("arc"), arc.id);
        if (m_xml.attributes().hasAttribute(QLatin1String("type")) && !ordinaryArc(owner, attribute("type")))
            return false;
        std::optional<QString> arcType;
        const bool read = children([&](const QString &child) {
            if (child == QLatin1String("inscription"))
                return label(owner, arc.inscription);
            if (child == QLatin1String("arctype"))
                return label(owner, arcType) && ordinaryArc(owner, *arcType);
            return skip();
        });
        if (!read)
            return false;
        m_arcs.push_back(arc);
        return true;
    }

    // Other tools mark an arc that is not ordinary with its type, as an
    // attribute or as an <arctype> label. Read as ordinary arcs, such nets
    // would play another token game.
    bool ordinaryArc(const QString &owner, const QString &type)
    {
        const QString t = type.trimmed().toLower();
        if (t == QLatin1String("normal"))
            return true;
        if (t == QLatin1String("inhibitor"))
            return fail(owner,
                QStringLiteral("an inhibitor arc, which lets its transition fire only while the place is empty: "
                               "place/transition nets have no such arcs"));
        if (t == QLatin1String("reset"))
            return fail(owner,
                QStringLiteral("a reset arc, which empties its place whenever the transition fires: "
                               "place/transition nets have no such arcs"));
        return fail(owner,
            QStringLiteral("an arc of the type \"%1\", not an ordinary arc: place/transition nets have only "
                           "ordinary arcs")
                .arg(shown(type)));
    }

    bool readOwnPart()
    {
        return children([&](const QString &child) {
            if (child == QLatin1String("arrow")) {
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
    QString points() const { return QStringLiteral("%1 × %2 lattice points").arg(m_last.I).arg(m_last.J); }
    QString shownPart() const
    {
        return QStringLiteral("centres %1 to %2 pixels across and %3 to %4 down")
            .arg(nodeCentreX(1))
            .arg(nodeCentreX(m_last.I))
            .arg(nodeCentreY(1))
            .arg(nodeCentreY(m_last.J));
    }

    // The lattice point a node's position names: the nearest, if the window
    // shows it and the position lies within half a node of its centre.
    bool place(const TNodeEntry &node, NodePos &at)
    {
        const QString owner = element(node.kind, node.id);
        if (!node.x)
            return fail(owner, QStringLiteral("it has no position (graphics/position), so its place is unknown"));
        const double x = *node.x, y = *node.y;
        const auto written = [&] { return QStringLiteral("(%1, %2)").arg(decimal(x), decimal(y)); };
        const double I = (x - nodeCentreX(1)) / (nodeCentreX(2) - nodeCentreX(1)) + 1;
        const double J = (y - nodeCentreY(1)) / (nodeCentreY(2) - nodeCentreY(1)) + 1;
        if (!(I > 0.5 && J > 0.5 && I < m_last.I + 0.5 && J < m_last.J + 0.5))
            return fail(owner,
                QStringLiteral("it lies at %1, outside the %2 the window shows (%3): a net fits only when its nodes "
                               "lie on those points")
                    .arg(written(), points(), shownPart()));
        at = {int(std::lround(I)), int(std::lround(J))};
        if (std::abs(x - nodeCentreX(at.I)) > XSIZE / 2 || std::abs(y - nodeCentreY(at.J)) > YSIZE / 2)
            return fail(owner,
                QStringLiteral("it lies at %1, between lattice points: a net fits only when its nodes lie on the %2 "
                               "the window shows, each at most %3 pixels across and %4 down from one; the nearest, "
                               "%5, is at (%6, %7)")
                    .arg(written(), points())
                    .arg(XSIZE / 2)
                    .arg(YSIZE / 2)
                    .arg(lattice(at))
                    .arg(nodeCentreX(at.I))
                    .arg(nodeCentreY(at.J)));
        return true;
    }

    bool setMarking(TNet &net, const TNodeEntry &node, NodePos at)
    {
        if (!node.marking)
            return true;
        const QString owner = element(QStringLiteral("place"), node.id);
        const std::optional<qint64> count = wholeNumber(*node.marking);
        if (!count)
            return fail(
                owner, QStringLiteral("its marking \"%1\" is not a whole number").arg(shown(node.marking->trimmed())));
        if (*count < 0)
            return fail(
                owner, QStringLiteral("its marking %1 is negative: a place holds 0 tokens or more").arg(*count));
        if (*count > INT_MAX)
            return fail(owner,
                QStringLiteral("its marking %1 is too large: a place shows at most %2 tokens")
                    .arg(shown(node.marking->trimmed()))
                    .arg(INT_MAX));
        net.node(at).setValue(int(*count));
        return true;
    }

    // Each cell holds one arrow: what holds it, for a second one's refusal.
    template <class What> bool putArrow(TNet &net, TArrowPlace arrow, const QString &owner, What what)
    {
        const int key = arrow.cell.c * 1000 + arrow.cell.r;
        if (const auto holder = m_cellHolders.constFind(key); holder != m_cellHolders.constEnd())
            return fail(owner,
                QStringLiteral("%1, where %2 lies already: the lattice has room for one arrow between two "
                               "neighbours, so a place and a transition are joined one way only, and the two "
                               "diagonals of a square share their room")
                    .arg(what(), *holder));
        m_cellHolders.insert(key, owner);
        net.cell(arrow.cell) = TArcCell(arrow.code);
        return true;
    }

    bool build(TNet &net)
    {
        std::vector<NodePos> at(m_nodes.size());
        QHash<int, QString> occupied;
        for (std::size_t k = 0; k < m_nodes.size(); ++k) {
            const TNodeEntry &node = m_nodes[k];
            if (!place(node, at[k]))
                return false;
            const QString owner = element(node.kind, node.id);
            const int key = at[k].I * 1000 + at[k].J;
            if (occupied.contains(key))
                return fail(owner,
                    QStringLiteral("it lies on %1, as %2 does: a lattice point holds one node")
                        .arg(lattice(at[k]), occupied[key]));
            occupied.insert(key, owner);
            net.node(at[k]).setState(node.kind == QLatin1String("place") ? TItemState::Place : TItemState::Transition);
            if (!setMarking(net, node, at[k]))
                return false;
        }
        for (const TArcEntry &arc : m_arcs)
            if (!buildArc(net, arc, at))
                return false;
        for (const TArrowEntry &arrow : m_ownArrows)
            if (!buildOwnArrow(net, arrow))
                return false;
        for (const TTokensEntry &tokens : m_ownTokens)
            if (!buildOwnTokens(net, tokens))
                return false;
        return true;
    }

    bool buildArc(TNet &net, const TArcEntry &arc, const std::vector<NodePos> &at)
    {
        const QString owner = element(QStringLiteral("arc"), arc.id);
        std::array<NodePos, 2> ends{};
        for (int k = 0; k < 2; ++k) {
            const QString end = k == 0 ? QStringLiteral("source") : QStringLiteral("target");
            const QString &id = k == 0 ? arc.source : arc.target;
            if (id.isEmpty())
                return fail(owner, QStringLiteral("it has no %1").arg(end));
            const auto named = m_ids.constFind(id);
            if (named == m_ids.constEnd())
                return fail(owner, QStringLiteral("its %1 %2 is the id of no element").arg(end, shown(id)));
            if (named->node < 0)
                return fail(owner,
                    QStringLiteral("its %1 %2 names %3 %4, not a place or transition")
                        .arg(end, shown(id),
                            named->kind == QLatin1String("arc") ? QStringLiteral("an") : QStringLiteral("a"),
                            named->kind));
            ends[k] = at[named->node];
        }
        if (arc.inscription) {
            const std::optional<qint64> weight = wholeNumber(*arc.inscription);
            if (!weight)
                return fail(owner,
                    QStringLiteral("its weight \"%1\" is not a whole number").arg(shown(arc.inscription->trimmed())));
            if (*weight != 1)
                return fail(owner, QStringLiteral("weight %1: only weight 1 can be shown").arg(*weight));
        }
        const auto joins = [&] {
            return QStringLiteral("it joins %1 (%2) and %3 (%4)")
                .arg(shown(arc.source), lattice(ends[0]), shown(arc.target), lattice(ends[1]));
        };
        if (ends[0] == ends[1])
            return fail(owner, QStringLiteral("it joins %1 to itself").arg(shown(arc.source)));
        const std::optional<TArrowPlace> arrow = arrowBetween(ends[0], ends[1]);
        if (!arrow)
            return fail(owner,
                joins()
                    + QStringLiteral(", which are not neighbours: on the lattice an arc may only join a node to one "
                                     "of the eight around it"));
        return putArrow(net, *arrow, owner, joins);
    }

    bool buildOwnArrow(TNet &net, const TArrowEntry &entry)
    {
        const std::optional<NodePos> from = positionNamed(entry.from), to = positionNamed(entry.to);
        const QString what = QStringLiteral("the arrow from %1 to %2").arg(shown(entry.from), shown(entry.to));
        if (!from || !to)
            return fail(entry.where, what + QStringLiteral(": not lattice positions such as n3_2"));
        const std::optional<TArrowPlace> arrow = arrowBetween(*from, *to);
        if (!arrow || !isArcCell(arrow->cell))
            return fail(entry.where, what + QStringLiteral(": they are not neighbours on the lattice"));
        if (arrow->cell.c > m_reach.width() || arrow->cell.r > m_reach.height())
            return fail(entry.where, what + QStringLiteral(": it lies where the window does not show"));
        return putArrow(net, *arrow, entry.where, [&] { return what; });
    }

    bool buildOwnTokens(TNet &net, const TTokensEntry &entry)
    {
        const std::optional<NodePos> node = positionNamed(entry.node);
        const std::optional<qint64> count = wholeNumber(entry.count);
        const QString what = QStringLiteral("the count %1 of %2").arg(shown(entry.count), shown(entry.node));
        if (!node || !isNode(*node) || !visible(*node))
            return fail(entry.where, what + QStringLiteral(": not a node the window shows"));
        if (!count || *count < INT_MIN || *count > INT_MAX)
            return fail(entry.where, what + QStringLiteral(": not a count from %1 to %2").arg(INT_MIN).arg(INT_MAX));
        net.node(*node).setValue(int(*count));
        return true;
    }

    // "place p1": an element by its kind and id.
    static QString element(const QString &kind, const QString &id)
    {
        return QStringLiteral("%1 %2").arg(kind, shown(id));
    }

    struct TIdEntry {
        QString kind;
        int node; // index into m_nodes for places and transitions, else -1
        qint64 line;
    };

    QXmlStreamReader m_xml;
    QSize m_reach; // the cell columns and rows the window shows
    NodePos m_last; // the last node column and row it shows
    std::optional<TOpenElement> m_unclosed; // by the file's end, as the markup scan found
    int m_depth = 0;
    bool m_rootSeen = false;
    int m_nodeCount = 0, m_arcCount = 0, m_pageCount = 0; // arcs and this program's own arrows
    std::optional<TPnmlError> m_error; // the first one
    QHash<QString, TIdEntry> m_ids;
    std::vector<TNodeEntry> m_nodes;
    std::vector<TArcEntry> m_arcs;
    std::vector<TArrowEntry> m_ownArrows;
    std::vector<TTokensEntry> m_ownTokens;
    QHash<int, QString> m_cellHolders;
};

QString mebibytes(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1);
}

// The file's size and the limit, in bytes where MiB would show them alike.
TPnmlError tooLarge(qint64 bytes)
{
    const bool alike = mebibytes(bytes) == mebibytes(PNML_MAX_BYTES);
    const auto size = [alike](qint64 n) { return alike ? QStringLiteral("%1 bytes").arg(n) : mebibytes(n); };
    return TPnmlError{{}, {},
        QStringLiteral("the file is %1, more than any net takes (at most %2 are read): not read")
            .arg(size(bytes), size(PNML_MAX_BYTES))};
}

} // namespace

QByteArray pnmlFromNet(const TNet &net)
{
    return TPnmlWriter(net).document();
}

TPnmlResult netFromPnml(const QByteArray &document, QSize reach)
{
    if (document.size() > PNML_MAX_BYTES)
        return tooLarge(document.size());
    if (document.isEmpty())
        return TPnmlError{{}, {}, QStringLiteral("the file is empty")};
    const TDecoded decodedDocument = decoded(document);
    if (const auto *error = std::get_if<TPnmlError>(&decodedDocument))
        return *error;
    TMarkup markup = boundedMarkup(decodedDocument);
    if (markup.error)
        return *markup.error;
    return TPnmlReader(decodedDocument, std::move(markup.unclosed), reach).read();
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
    if (info.exists() && !info.isFile())
        return refused({{}, {}, QStringLiteral("not a plain file (a device or a pipe): not read")});
    if (info.size() > PNML_MAX_BYTES)
        return refused(tooLarge(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused({{}, {}, file.errorString()});
    // Bounded even if the file grows meanwhile.
    const QByteArray document = file.read(PNML_MAX_BYTES + 1);
    if (file.error() != QFileDevice::NoError)
        return refused({{}, {}, file.errorString()});
    TPnmlResult result = netFromPnml(document, reach);
    if (auto *error = std::get_if<TPnmlError>(&result))
        error->file = path;
    return result;
}

std::optional<TPnmlError> writePnmlFile(const QString &path, const TNet &net)
{
    if (const std::optional<QString> reason = writeWholeFile(path, pnmlFromNet(net)))
        return TPnmlError{path, {}, *reason};
    return std::nullopt;
}
