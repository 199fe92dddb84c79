// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pnmlnames.h"

#include "pnml.h"

// Holds the names shared by writing and reading, and converts both ways between lattice positions
// and ids, and between an arrow's cell and code and its two end nodes. nodeId and positionNamed
// are a pair, as are arrowBetween and arrowEnds. Cells lie twice as dense as nodes: node (I, J)
// has cell (2I - 1, 2J - 1), and an arrow's cell lies one step from its tail's.
const QString PNML_TOOL_NAME = QStringLiteral("Petri net simulator");
const QString PNML_TOOL_VERSION = QStringLiteral(PETRINET_VERSION);

namespace netfiles {

const QString PnmlNamespace = QStringLiteral("http://www.pnml.org/version-2009/grammar/pnml");
const QString PtNetType = QStringLiteral("http://www.pnml.org/version-2009/grammar/ptnet");
const QStringList OtherPtNetTypes{
    QStringLiteral("http://www.pnml.org/version-2009/grammar/pnmlcoremodel"),
    QStringLiteral("http://www.informatik.hu-berlin.de/top/pntd/ptNetb"),
    QStringLiteral("http://www.informatik.hu-berlin.de/top/pntd/ptNet"),
    QStringLiteral("P/T net"),
};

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
        // isDigit() also accepts digits of other scripts, hence the test for ASCII. A fourth digit
        // is left unread and fails the check that follows the number.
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
    // The range is not checked: "n0_999" gives {0, 999}, so callers must test it against the
    // lattice.
    return NodePos{*I, *J};
}

QString arcId(CellPos p)
{
    return QStringLiteral("a%1_%2").arg(p.c).arg(p.r);
}

std::optional<TArrowEnds> arrowEnds(CellPos p, int code)
{
    for (const TDirection &d : DIRECTIONS) {
        if (d.outCode != code)
            continue;
        const CellPos tail{p.c - d.dI, p.r - d.dJ};
        // Nodes have odd columns and rows. At cell (2, 1) a step of (1, 0) leads back to (1, 1),
        // node (1, 1), but a step of (0, 1) leads to (2, 0), which is no node.
        if (tail.c % 2 == 0 || tail.r % 2 == 0)
            return std::nullopt; // a code of another kind of cell
        const NodePos from{(tail.c + 1) / 2, (tail.r + 1) / 2};
        return TArrowEnds{from, {from.I + d.dI, from.J + d.dJ}};
    }
    return std::nullopt;
}

std::optional<TArrowPlace> arrowBetween(NodePos tail, NodePos head)
{
    for (const TDirection &d : DIRECTIONS)
        if (head.I - tail.I == d.dI && head.J - tail.J == d.dJ) {
            const CellPos from = cellOf(tail);
            return TArrowPlace{{from.c + d.dI, from.r + d.dJ}, d.outCode};
        }
    return std::nullopt;
}

bool isPtArc(const TNet &net, TArrowEnds ends)
{
    // Comes before the states are asked for, as an arrow's head may lie off the lattice.
    if (!isNode(ends.tail) || !isNode(ends.head))
        return false;
    const TItemState tail = net.state(ends.tail), head = net.state(ends.head);
    // Depends on the nodes already in the net, so they must be set before arrows are judged.
    return tail != TItemState::Empty && head != TItemState::Empty && tail != head;
}

} // namespace netfiles
