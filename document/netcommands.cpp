// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netcommands.h"

#include "netdocument.h"
#include "netspeech.h"

#include <algorithm>

// The document befriends this base class alone, and friendship is not inherited, so the concrete
// steps read and write the net through these forwarders.
const TNet &TNetCommand::net() const
{
    return m_document.m_net;
}

void TNetCommand::setKind(NodePos n, TItemState kind, int value)
{
    m_document.setKind(n, kind, value);
}

void TNetCommand::setValue(NodePos n, int value)
{
    m_document.setValue(n, value);
}

void TNetCommand::modifyValue(NodePos n, int N)
{
    m_document.modifyValue(n, N);
}

void TNetCommand::setCode(CellPos p, int code)
{
    m_document.setCode(p, code);
}

// The constructor only records the state before the change; QUndoStack::push then calls redo(),
// which makes it. So a step must be built from the net as it stands just before the push.
TKindCommand::TKindCommand(TNetDocument &document, NodePos n)
    : TNetCommand(document)
    , m_node(n)
    , m_kind(net().state(n))
    , m_value(net().value(n))
{
    setText(kindStepName(n, nextKind(m_kind)));
}

void TKindCommand::redo()
{
    setKind(m_node, nextKind(m_kind), 0);
}

void TKindCommand::undo()
{
    // The count goes back along with the kind, since redo() has set it to 0.
    setKind(m_node, m_kind, m_value);
}

TTokensCommand::TTokensCommand(TNetDocument &document, NodePos n, int value)
    : TNetCommand(document)
    , m_node(n)
    , m_before(net().value(n))
    , m_after(value)
{
    setText(tokensStepName(n, value));
}

void TTokensCommand::redo()
{
    setValue(m_node, m_after);
}

void TTokensCommand::undo()
{
    setValue(m_node, m_before);
}

TArrowCommand::TArrowCommand(TNetDocument &document, CellPos p)
    : TNetCommand(document)
    , m_cell(p)
    , m_before(net().code(p))
{
    setText(arrowStepName(p, nextArcCode(m_before)));
}

void TArrowCommand::redo()
{
    // Worked out from the saved code, not the present one, so doing the step again gives the same
    // arrow.
    setCode(m_cell, nextArcCode(m_before));
}

void TArrowCommand::undo()
{
    setCode(m_cell, m_before);
}

// Each transition is named once: the steps of a long auto run share the words.
TFiringCommand::TFiringCommand(TNetDocument &document, NodePos t)
    : TNetCommand(document)
    , m_transition(t)
{
    static std::array<QString, XCOUNT * YCOUNT> names;
    // Node positions count from 1, and each column takes YCOUNT entries: I = 2, J = 3 is entry
    // YCOUNT + 2.
    QString &name = names[(t.I - 1) * YCOUNT + (t.J - 1)];
    if (name.isNull())
        name = firingStepName(t);
    setText(name);
}

// The net is as it was when the step was first done, so the rule moves the
// same tokens again.
void TFiringCommand::redo()
{
    const TNeighbours &around = neighbours(m_transition);
    fireTransition(net(), m_transition, [&](NodePos place, int N) {
        const auto row = std::ranges::find(around, place, &TNeighbour::node) - around.begin();
        // A place's count is saved before its first change only; a further change, or a later
        // redo, finds the bit set and leaves the saved count alone. With rows 0 and 2 touched,
        // m_touched is 5.
        if (!(m_touched & 1u << row)) {
            m_touched |= std::uint8_t(1u << row);
            m_before[row] = net().value(place);
        }
        modifyValue(place, N);
    });
}

void TFiringCommand::undo()
{
    const TNeighbours &around = neighbours(m_transition);
    // Saved counts are written back instead of firing in reverse, and rows without their bit are
    // skipped because their entry in m_before was never filled.
    for (int row = 0; row < around.size(); ++row)
        if (m_touched & 1u << row)
            setValue(around.begin()[row].node, m_before[row]);
}
