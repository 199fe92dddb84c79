// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net in words, as a screen reader says it and the history lists it: what
// a sighted user sees at a position, the mode, each step and what it changed.
// Short, the kind or arrow first and the place last, in the user's node
// columns and rows.
#pragma once

#include "net.h"
#include "netmode.h"

#include <QString>

#include <optional>

// Where a node is, as a name ends: "column 3, row 2".
QString whereWords(NodePos n);

// "place, 2 tokens, column 3, row 1", "arrow right, columns 1 to 2, row 1",
// "no arrow, columns 1 and 2, rows 1 and 2"; in run mode a transition says
// whether it can fire.
QString positionName(const TNet &net, CellPos p, TNetMode mode);

// "Editing item types", "Editing place values", "Run mode".
QString modeName(TNetMode mode);
// "2 transitions can fire", "1 transition can fire", "no transition can fire".
QString fireableWords(const TNet &net);
// "Run mode, 2 transitions can fire"; the editing modes by their name.
QString modeSentence(const TNet &net, TNetMode mode);

// The steps of the history, by what each one made: "Place at column 3, row 2",
// "Place at column 3, row 2: 4 tokens", "Arrow right, columns 3 to 4, row 2",
// "Fired column 2 row 1".
QString kindStepName(NodePos n, TItemState kind);
QString tokensStepName(NodePos n, int value);
QString arrowStepName(CellPos p, int code);
QString firingStepName(NodePos t);

// What differs from one net to the next, in the order the lattice is scanned:
// "Column 1 row 1: 1 token. Column 3 row 2: transition. Arrow left, columns 4
// to 3, row 2." In run mode what can fire follows. Empty when nothing differs
// outside run mode. A position already said, as the words of a step redone
// say it, is left out.
QString changeSentence(
    const TNet &before, const TNet &after, TNetMode mode, std::optional<CellPos> alreadySaid = std::nullopt);

// After a firing: "Fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row
// 1: 1 token. 1 transition can fire."
QString firingSentence(const TNet &before, const TNet &after, NodePos fired);
// The transitions whose mark changed other than by a firing: "Column 2 row 1
// can fire now. Column 4 row 1 cannot fire now." Empty when none changed.
QString markChanges(const TNet &before, const TNet &after);
