// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reader: the net that a PNML document or file describes, read
// forgivingly so that other tools' nets open when they fit the lattice, or
// the element and the reason why it cannot be shown. The bytes become text
// once (pnmlencoding.h), and Qt's XML reader reads that text within bounds
// (pnmlguard.h).
#include "pnml.h"

#include "pnmlencoding.h"
#include "pnmlguard.h"
#include "pnmlmessages.h"
#include "pnmlnames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

using namespace netfiles;

namespace {

QString lattice(NodePos n)
{
    return QStringLiteral("column %1, row %2").arg(n.I).arg(n.J);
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
    std::optional<QString> name; // as a user sees it in other tools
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
    TPnmlReader(const QString &text, QSize reach)
        : m_guard(text)
        , m_xml(m_guard.xml())
        , m_reach(reach.boundedTo(WHOLE_LATTICE))
    {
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

    // The next token, within the guard's bounds; false on an error, which
    // is noted.
    bool next()
    {
        if (m_guard.readNext() != QXmlStreamReader::Invalid)
            return true;
        if (!m_error)
            m_error = m_guard.error();
        return false;
    }

    // Skips the element just started, whatever it holds.
    bool skip()
    {
        const int depth = m_guard.depth();
        while (m_guard.depth() >= depth)
            if (!next())
                return false;
        return true;
    }

    // Hands each child element of the element just started to visit, which
    // reads it to its end; returns once the element has ended.
    template <class Visit> bool children(Visit visit)
    {
        const int depth = m_guard.depth();
        for (;;) {
            if (!next())
                return false;
            if (m_xml.isEndElement() && m_guard.depth() < depth)
                return true;
            if (m_xml.isStartElement() && !visit(m_xml.name().toString()))
                return false;
        }
    }

    // The text of the element just started.
    bool text(QString &out)
    {
        out.clear();
        const int depth = m_guard.depth();
        for (;;) {
            if (!next())
                return false;
            if (m_xml.isCharacters())
                out += m_xml.text();
            else if (m_xml.isStartElement())
                return fail(here(), QStringLiteral("an element <%1> inside <text>").arg(shown(m_xml.qualifiedName())));
            else if (m_xml.isEndElement() && m_guard.depth() < depth)
                return true;
        }
    }

    // A label's <text>: a node's name, a place's marking, an arc's
    // inscription or type. A second one is refused: readers differ in which
    // of them they take. Only a name may hold none.
    bool label(const QString &owner, std::optional<QString> &out, bool required = true)
    {
        const QString name = m_xml.name().toString();
        const bool read = children([&](const QString &child) {
            if (child != QLatin1String("text"))
                return skip();
            QString value;
            if (!text(value))
                return false;
            if (out)
                return fail(owner,
                    QStringLiteral("its <%1> holds two texts, \"%2\" and \"%3\": readers differ in which they "
                                   "take, so it was not read")
                        .arg(name, shown(out->trimmed()), shown(value.trimmed())));
            out = value;
            return true;
        });
        if (read && !out && required)
            return fail(owner, QStringLiteral("its <%1> holds no <text>, where PNML writes its value").arg(name));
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
                    QStringLiteral("more than %1 places and transitions: this program has room for %1 nodes")
                        .arg(MostNodes));
        if (kind == QLatin1String("arc") || kind == QLatin1String("arrow"))
            return ++m_arcCount <= MostArrows
                || fail(
                    here(), QStringLiteral("more than %1 arcs: this program has room for %1 arrows").arg(MostArrows));
        if (kind == QLatin1String("page"))
            return ++m_pageCount <= MostPages
                || fail(here(),
                    QStringLiteral("more than %1 pages: as many as this program has room for nodes").arg(MostPages));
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
        while (m_xml.tokenType() != QXmlStreamReader::EndDocument)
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
        return QStringLiteral("its type \"%1\" is none that this program knows: it opens place/transition nets "
                              "(PNML's type %2)")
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
                    named(child), QStringLiteral("a node drawn again by reference: the window shows each node once"));
            if (child == QLatin1String("toolspecific") && attribute("tool") == PNML_TOOL_NAME)
                return readOwnPart();
            return skip(); // names, graphics, other tools' parts
        });
    }

    bool readNode(const QString &kind)
    {
        TNodeEntry node{kind, {}, {}, {}, {}, {}};
        if (!identify(kind, node.id))
            return false;
        const QString owner = element(kind, node.id);
        const bool read = children([&](const QString &child) {
            if (child == QLatin1String("graphics"))
                return readPosition(owner, node);
            if (child == QLatin1String("initialMarking") && kind == QLatin1String("place"))
                return label(owner, node.marking);
            if (child == QLatin1String("name"))
                return label(owner, node.name, false);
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
            if (child == QLatin1String("type")) { // <type value="inhibitor"/>, or as a label
                if (m_xml.attributes().hasAttribute(QLatin1String("value")))
                    return ordinaryArc(owner, attribute("value")) && skip();
                return label(owner, arcType) && ordinaryArc(owner, *arcType);
            }
            return skip();
        });
        if (!read)
            return false;
        m_arcs.push_back(arc);
        return true;
    }

    // Other tools mark an arc that is not ordinary with its type: as an
    // attribute, as an <arctype> label, or as a <type> element. Read as ordinary arcs, such nets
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
                    return fail(here(),
                        QStringLiteral("more than %1 counts: this program has room for %1 nodes").arg(MostNodes));
                m_ownTokens.push_back({here(), attribute("node"), attribute("count")});
            }
            return skip(); // and what a later version may add
        });
    }

    // ---- From the entries to the net ----

    bool visible(NodePos n) const { return n.I >= 1 && n.J >= 1 && n.I <= m_last.I && n.J <= m_last.J; }
    // What fits, in a user's words.
    QString whatFits() const
    {
        return QStringLiteral("this program keeps nodes on its %1 × %2 positions (columns 1 to %1, rows 1 to %2) "
                              "and arrows between neighbours")
            .arg(m_last.I)
            .arg(m_last.J);
    }

    // The node position a node's position names: the nearest, if the window
    // shows it and the position lies within half a node of its centre.
    bool place(const TNodeEntry &node, NodePos &at)
    {
        const QString owner = nodeNamed(node);
        if (!node.x)
            return fail(owner,
                QStringLiteral("it has no position (graphics/position), so where it goes in the window is unknown"));
        const double x = *node.x, y = *node.y;
        const double I = (x - nodeCentreX(1)) / (nodeCentreX(2) - nodeCentreX(1)) + 1;
        const double J = (y - nodeCentreY(1)) / (nodeCentreY(2) - nodeCentreY(1)) + 1;
        at = {int(std::lround(std::clamp(I, 1.0, double(m_last.I)))),
            int(std::lround(std::clamp(J, 1.0, double(m_last.J))))};
        if (!(I > 0.5 && J > 0.5 && I < m_last.I + 0.5 && J < m_last.J + 0.5))
            return fail(owner,
                QStringLiteral("it lies outside the window; the nearest node position is %1: %2")
                    .arg(lattice(at), whatFits()));
        if (std::abs(x - nodeCentreX(at.I)) > XSIZE / 2 || std::abs(y - nodeCentreY(at.J)) > YSIZE / 2)
            return fail(owner,
                QStringLiteral("it is not on one of the window's node positions; the nearest is %1: %2")
                    .arg(lattice(at), whatFits()));
        return true;
    }

    bool setMarking(TNet &net, const TNodeEntry &node, NodePos at)
    {
        if (!node.marking)
            return true;
        const QString owner = nodeNamed(node);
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
        m_marked.insert(key(at));
        return true;
    }

    // Each cell holds one arrow: what holds it, for a second one's refusal.
    template <class What> bool putArrow(TNet &net, TArrowPlace arrow, const QString &owner, What what)
    {
        const int cell = arrow.cell.c * 1000 + arrow.cell.r;
        if (const auto holder = m_cellHolders.constFind(cell); holder != m_cellHolders.constEnd())
            return fail(owner,
                QStringLiteral("%1, where %2 lies already: the window has room for one arrow between two "
                               "neighbours, so a place and a transition are joined one way only, and the two "
                               "diagonals of a square share their room")
                    .arg(what(), *holder));
        m_cellHolders.insert(cell, owner);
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
            const QString owner = nodeNamed(node);
            if (occupied.contains(key(at[k])))
                return fail(owner,
                    QStringLiteral("it is on the node position at %1, as %2 is: a position holds one node")
                        .arg(lattice(at[k]), occupied[key(at[k])]));
            occupied.insert(key(at[k]), owner);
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
                return fail(
                    owner, QStringLiteral("its weight is %1: this program draws arcs of weight 1 only").arg(*weight));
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
                    + QStringLiteral(", which are not neighbours: this program keeps arrows between a node and one "
                                     "of the eight around it"));
        return putArrow(net, *arrow, owner, joins);
    }

    // This program's own part holds only what its writer puts there: what a
    // place/transition net cannot hold. Anything else means that the net
    // changed around the part (another editor keeps a tool's part as it is),
    // and read, it would make another net here than in other readers.
    static QString notOurs()
    {
        return QStringLiteral("the program's own part does not fit the net around it (another editor may have "
                              "kept it while the net changed), so the file was not read");
    }

    bool buildOwnArrow(TNet &net, const TArrowEntry &entry)
    {
        const std::optional<NodePos> from = positionNamed(entry.from), to = positionNamed(entry.to);
        const QString what = QStringLiteral("the arrow from %1 to %2").arg(shown(entry.from), shown(entry.to));
        if (!from || !to)
            return fail(entry.where, what + QStringLiteral(": not node positions such as n3_2"));
        const std::optional<TArrowPlace> arrow = arrowBetween(*from, *to);
        if (!arrow || !isArcCell(arrow->cell))
            return fail(entry.where, what + QStringLiteral(": they are not neighbours"));
        if (arrow->cell.c > m_reach.width() || arrow->cell.r > m_reach.height())
            return fail(entry.where, what + QStringLiteral(": it lies where the window does not show"));
        if (isPtArc(net, {*from, *to}))
            return fail(entry.where,
                what + QStringLiteral(" joins a place and a transition, which this program writes as an arc: ")
                    + notOurs());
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
        if (m_counted.contains(key(*node)))
            return fail(entry.where, what + QStringLiteral(": the node's count is given twice"));
        m_counted.insert(key(*node));
        if (*count == 0)
            return fail(entry.where, what + QStringLiteral(": this program writes no count of 0; ") + notOurs());
        if (net.state(*node) == TItemState::Place && (*count > 0 || m_marked.contains(key(*node))))
            return fail(entry.where,
                what
                    + QStringLiteral(": a place's tokens are its marking, which this program writes for every "
                                     "reader to see; ")
                    + notOurs());
        net.node(*node).setValue(int(*count));
        return true;
    }

    static int key(NodePos n) { return n.I * 1000 + n.J; }

    // A node as a user knows it: by the name other tools show, else by its id.
    static QString nodeNamed(const TNodeEntry &node)
    {
        const QString name = node.name ? node.name->trimmed() : QString();
        return name.isEmpty() ? element(node.kind, node.id) : QStringLiteral("%1 \"%2\"").arg(node.kind, shown(name));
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

    TPnmlGuard m_guard;
    const QXmlStreamReader &m_xml; // the guard's, as Qt reads the text
    QSize m_reach; // the cell columns and rows the window shows
    NodePos m_last; // the last node column and row it shows
    int m_nodeCount = 0, m_arcCount = 0, m_pageCount = 0; // arcs and this program's own arrows
    std::optional<TPnmlError> m_error; // the first one
    QHash<QString, TIdEntry> m_ids;
    std::vector<TNodeEntry> m_nodes;
    std::vector<TArcEntry> m_arcs;
    std::vector<TArrowEntry> m_ownArrows;
    std::vector<TTokensEntry> m_ownTokens;
    QHash<int, QString> m_cellHolders;
    QSet<int> m_marked, m_counted; // nodes with a marking, with a count in the own part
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

TPnmlResult netFromPnml(const QByteArray &document, QSize reach)
{
    if (document.size() > PNML_MAX_BYTES)
        return tooLarge(document.size());
    if (document.isEmpty())
        return TPnmlError{{}, {}, QStringLiteral("the file is empty")};
    const std::variant<QString, TPnmlError> text = pnmlText(document);
    if (const auto *error = std::get_if<TPnmlError>(&text))
        return *error;
    return TPnmlReader(std::get<QString>(text), reach).read();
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
