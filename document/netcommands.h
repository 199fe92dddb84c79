// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The steps of a net's history, one command class for each kind of change,
// each named in the user's words ("Place at column 3, row 2: 4 tokens"). Each
// keeps what it needs to take its change back exactly.
#pragma once

#include "net.h"

#include <QUndoCommand>

#include <array>
#include <cstdint>

class TNetDocument;

// What every step may do to its document's net.
class TNetCommand : public QUndoCommand {
public:
    // The node or arc cell the step's words name.
    virtual CellPos position() const = 0;

protected:
    explicit TNetCommand(TNetDocument &document)
        : m_document(document)
    {
    }
    const TNet &net() const;
    void setKind(NodePos n, TItemState kind, int value);
    void setValue(NodePos n, int value);
    void modifyValue(NodePos n, int N);
    void setCode(CellPos p, int code);

private:
    TNetDocument &m_document;
};

// A node turned into the next kind, and so emptied.
class TKindCommand : public TNetCommand {
public:
    TKindCommand(TNetDocument &document, NodePos n);
    void redo() override;
    void undo() override;
    CellPos position() const override { return cellOf(m_node); }

private:
    NodePos m_node;
    TItemState m_kind; // before
    int m_value; // before
};

// A place's count set by hand.
class TTokensCommand : public TNetCommand {
public:
    TTokensCommand(TNetDocument &document, NodePos n, int value);
    void redo() override;
    void undo() override;
    CellPos position() const override { return cellOf(m_node); }

private:
    NodePos m_node;
    int m_before, m_after;
};

// An arrow turned to the next direction of its cell.
class TArrowCommand : public TNetCommand {
public:
    TArrowCommand(TNetDocument &document, CellPos p);
    void redo() override;
    void undo() override;
    CellPos position() const override { return m_cell; }

private:
    CellPos m_cell;
    int m_before;
};

// A transition fired. Done again, it fires again; taken back, every place it
// touched gets its count back, even one that stopped at the end of the range.
class TFiringCommand : public TNetCommand {
public:
    TFiringCommand(TNetDocument &document, NodePos t);
    void redo() override;
    void undo() override;
    CellPos position() const override { return cellOf(m_transition); }

private:
    NodePos m_transition;
    // The counts before, by the row of the neighbour table, of the places touched.
    std::array<int, 8> m_before{};
    std::uint8_t m_touched = 0;
};
