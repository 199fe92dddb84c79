// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netspeech.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Puts nodes, arrows, modes and the differences between two nets into words. Small helpers make
// the fragments, and the step names and sentences are joined from them, so that a node or an arrow
// is described alike throughout. Nothing is remembered between calls. What can fire is read from
// the marks on the nodes and not worked out here, so the marking pass has to run on a net before
// it is described in run mode.
NodePos nodeAt(CellPos p)
{
    // Undoes cellOf for a node position: cell (5, 3) gives column 3, row 2. An arc cell would be
    // rounded to a node beside it, so callers rule those out first.
    return {(p.c + 1) / 2, (p.r + 1) / 2};
}

// "column 3" for one, "columns 1 to 2" or "columns 1 and 2" for two.
QString span(const char *one, const char *many, int first, int second, const char *joiner)
{
    if (first == second)
        return QStringLiteral("%1 %2").arg(QLatin1String(one)).arg(first);
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(many)).arg(first).arg(QLatin1String(joiner)).arg(second);
}

// Where two nodes are, the first one first: "columns 1 to 2, row 1".
QString between(NodePos from, NodePos to, const char *joiner)
{
    return span("column", "columns", from.I, to.I, joiner) + QStringLiteral(", ")
        + span("row", "rows", from.J, to.J, joiner);
}

// The direction an arrow of this code points: the one whose output arrow it is.
const TDirection *arrowDirection(int code)
{
    // Each of the eight arrow codes is the output code of exactly one row, so 7 finds right. The
    // no-arc codes 0, 5 and 10 match no row and give null, which arrowWords takes as no arrow.
    const auto found = std::ranges::find(DIRECTIONS, code, &TDirection::outCode);
    return found == DIRECTIONS.end() ? nullptr : &*found;
}

QString directionWord(const TDirection &d)
{
    const QString upDown = d.dJ < 0 ? QStringLiteral("up") : d.dJ > 0 ? QStringLiteral("down") : QString();
    const QString leftRight = d.dI < 0 ? QStringLiteral("left") : d.dI > 0 ? QStringLiteral("right") : QString();
    // A straight direction leaves one word empty, so joining them gives just "up" or "left". The
    // hyphen is needed only when both are filled, as in "down-left".
    return upDown.isEmpty() || leftRight.isEmpty() ? upDown + leftRight : upDown + QLatin1Char('-') + leftRight;
}

QString tokenWords(int value)
{
    if (value == 0)
        return QStringLiteral("no tokens");
    return value == 1 ? QStringLiteral("1 token") : QStringLiteral("%1 tokens").arg(value);
}

// "column 2 row 1", as a sentence names a node.
QString nodeWords(NodePos n)
{
    return QStringLiteral("column %1 row %2").arg(n.I).arg(n.J);
}

QString capitalised(QString words)
{
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString kindNoun(TItemState kind)
{
    switch (kind) {
    case TItemState::Empty: return QStringLiteral("empty node");
    case TItemState::Place: return QStringLiteral("place");
    case TItemState::Transition: return QStringLiteral("transition");
    }
    return {};
}

// "place, 2 tokens", "transition", "empty node": a node without its place.
QString kindWords(TItemState kind, int value)
{
    return kind == TItemState::Place ? kindNoun(kind) + QStringLiteral(", ") + tokenWords(value) : kindNoun(kind);
}

} // namespace

QString whereWords(NodePos n)
{
    return QStringLiteral("column %1, row %2").arg(n.I).arg(n.J);
}

// "arrow right, columns 1 to 2, row 1", "no arrow, columns 1 and 2, rows 1 and 2".
QString arrowWords(CellPos p, int code)
{
    // The nodes an arc cell lies between: a column and a row each way, the
    // upper left first.
    const NodePos first{(p.c + 1) / 2, (p.r + 1) / 2}, last{p.c / 2 + 1, p.r / 2 + 1};
    if (const TDirection *d = arrowDirection(code)) {
        // The tail lies on the side the arrow leaves, so an arrow to the left starts at the last
        // column and one going up at the last row. For cell (2, 2) with code 12, down-left, first
        // is column 1, row 1 and last is column 2, row 2. The tail is then column 2, row 1, the
        // head column 1, row 2, and the words are "arrow down-left, columns 2 to 1, rows 1 to 2".
        const NodePos tail{d->dI < 0 ? last.I : first.I, d->dJ < 0 ? last.J : first.J};
        const NodePos head{tail.I + d->dI, tail.J + d->dJ};
        return QStringLiteral("arrow %1, %2").arg(directionWord(*d), between(tail, head, "to"));
    }
    return QStringLiteral("no arrow, ") + between(first, last, "and");
}

QString positionName(const TNet &net, CellPos p, TNetMode mode)
{
    // Arc cells have to leave here, before nodeAt, and only they may be passed to code(), which
    // asserts it.
    if (isArcCell(p))
        return arrowWords(p, net.code(p));
    const TItem &node = net.node(nodeAt(p));
    const QString where = whereWords({node.X, node.Y});
    if (node.State() == TItemState::Transition && mode == TNetMode::Run)
        return (node.isMarked() ? QStringLiteral("transition, can fire, ")
                                : QStringLiteral("transition, cannot fire, "))
            + where;
    return kindWords(node.State(), node.Value()) + QStringLiteral(", ") + where;
}

QString modeName(TNetMode mode)
{
    switch (mode) {
    case TNetMode::ItemTypes: return QStringLiteral("Editing item types");
    case TNetMode::PlaceValues: return QStringLiteral("Editing place values");
    case TNetMode::Run: return QStringLiteral("Run mode");
    }
    return {};
}

QString fireableWords(const TNet &net)
{
    // Counts marks, which only transitions carry, so places and empty nodes need no test of their
    // own.
    const auto fireable = std::ranges::count_if(net.Items, [](const TItem &node) { return node.isMarked(); });
    if (fireable == 0)
        return QStringLiteral("no transition can fire");
    return fireable == 1 ? QStringLiteral("1 transition can fire")
                         : QStringLiteral("%1 transitions can fire").arg(fireable);
}

QString modeSentence(const TNet &net, TNetMode mode)
{
    return mode == TNetMode::Run ? modeName(mode) + QStringLiteral(", ") + fireableWords(net) : modeName(mode);
}

QString kindStepName(NodePos n, TItemState kind)
{
    return capitalised(kindNoun(kind)) + QStringLiteral(" at ") + whereWords(n);
}

QString tokensStepName(NodePos n, int value)
{
    return QStringLiteral("Place at %1: %2").arg(whereWords(n), tokenWords(value));
}

QString arrowStepName(CellPos p, int code)
{
    return capitalised(arrowWords(p, code));
}

QString firingStepName(NodePos t)
{
    return QStringLiteral("Fired ") + nodeWords(t);
}

// Goes through the nodes and then the arc cells, column by column, with one sentence for each
// difference. A node that changed its kind gets only the kind sentence, which already holds the
// count of a place. In run mode the number of fireable transitions follows even if nothing else
// changed; in the other modes two equal nets give an empty string.
QString changeSentence(const TNet &before, const TNet &after, TNetMode mode, std::optional<CellPos> alreadySaid)
{
    QStringList sentences;
    for (const TItem &node : after.Items) {
        const TItem &was = before.node({node.X, node.Y});
        // The caller names a node by its cell position, so node column 2, row 1 is skipped for
        // cell (3, 1). An empty alreadySaid equals no cell and skips nothing.
        if (alreadySaid == cellOf({node.X, node.Y}))
            continue;
        if (node.State() != was.State())
            sentences << capitalised(nodeWords({node.X, node.Y})) + QStringLiteral(": ")
                    + kindWords(node.State(), node.Value());
        else if (node.Value() != was.Value())
            sentences << capitalised(nodeWords({node.X, node.Y})) + QStringLiteral(": ") + tokenWords(node.Value());
    }
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}) && after.code({c, r}) != before.code({c, r}) && alreadySaid != CellPos{c, r})
                sentences << capitalised(arrowWords({c, r}, after.code({c, r})));
    if (mode == TNetMode::Run)
        sentences << capitalised(fireableWords(after));
    // A place going from 1 token to 0 in run mode, with one transition left to fire, gives "Column
    // 1 row 1: no tokens. 1 transition can fire."
    return sentences.isEmpty() ? QString() : sentences.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QString firingSentence(const TNet &before, const TNet &after, NodePos fired)
{
    // Run mode adds the fireable count, so the second part is not empty even when the firing
    // changed no count.
    return firingStepName(fired) + QStringLiteral(". ") + changeSentence(before, after, TNetMode::Run);
}

// Compares marks only, so both nets need the marks of their own marking pass. A node that is a
// transition in just one of them is left out, since it has no earlier or later mark to compare.
QString markChanges(const TNet &before, const TNet &after)
{
    QStringList sentences;
    for (const TItem &node : after.Items) {
        const TItem &was = before.node({node.X, node.Y});
        if (node.State() == TItemState::Transition && was.State() == TItemState::Transition
            && node.isMarked() != was.isMarked())
            sentences << capitalised(nodeWords({node.X, node.Y}))
                    + (node.isMarked() ? QStringLiteral(" can fire now") : QStringLiteral(" cannot fire now"));
    }
    return sentences.isEmpty() ? QString() : sentences.join(QStringLiteral(". ")) + QLatin1Char('.');
}
