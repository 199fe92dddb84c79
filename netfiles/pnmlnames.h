// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the writer writes and the reader reads alike: PNML's namespace and the
// net types that mean a place/transition net, the ids of lattice positions,
// and the arrow that a cell holds between two nodes.
#pragma once

#include "net.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace netfiles {

extern const QString PnmlNamespace;
// The type written, PNML's type of place/transition nets.
extern const QString PtNetType;
// The other types read as place/transition nets: the core model (graphs
// without markings), the P/T types of PNML before the standard, and the name
// that PIPE gives its place/transition nets.
extern const QStringList OtherPtNetTypes;

// A node's id in the files written here, and in this program's toolspecific
// element the name of any lattice position, with a node or without one.
QString nodeId(NodePos n);
// The lattice position such a name ("n3_2") names; none for any other text.
std::optional<NodePos> positionNamed(const QString &name);

QString arcId(CellPos p);

// The node an arrow leaves and the one it points to, which may lie one step
// off the lattice: arc cells reach past its last column and row.
struct TArrowEnds {
    NodePos tail, head;
};

// The ends of the arrow a cell shows: the direction whose output arrow the
// code is, from the node half a step back. None for a code of another kind
// of cell.
std::optional<TArrowEnds> arrowEnds(CellPos p, int code);

// The cell between two neighbours and the code of the arrow from the one to
// the other; none when they are not neighbours.
struct TArrowPlace {
    CellPos cell;
    int code;
};
std::optional<TArrowPlace> arrowBetween(NodePos tail, NodePos head);

// An arc of a place/transition net joins a place and a transition, either
// way: other readers drop any other arc, or refuse the file. Every such
// arrow is written as a standard arc, and every other one in this program's
// own part.
bool isPtArc(const TNet &net, TArrowEnds ends);

} // namespace netfiles
