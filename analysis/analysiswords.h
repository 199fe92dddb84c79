// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A graph's answers in words, one sentence a line, as `petrinet --analyse`
// prints them and a window shows them; nodes are named as the history names
// them ("column 2, row 1"). And the graph as a teacher's script reads it
// (JSON) and as Graphviz draws it (DOT).
#pragma once

#include "reachability.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// "1", "ω".
QString countWords(qint64 count);
// A marking's counts in the order of places: "1 0 ω".
QString markingWords(const TReachabilityGraph &graph, quint32 marking);
// Transitions by index: "column 2, row 1; column 4, row 1", or "none".
QString transitionListWords(const TPlaceTransitionNet &net, const std::vector<int> &transitions);

// Every answer, decided or not, one sentence each.
QStringList answerLines(const TReachabilityGraph &graph);

// The answers under the keys markings, edges, complete, bounded, bounds,
// safe, deadlocks, shortestToDeadlock, deadTransitions, liveTransitions and
// reversible; null where not decided. Nodes are written "I,J", column first.
QJsonObject answersJson(const TReachabilityGraph &graph);

// The graph in Graphviz's DOT language: each marking a box labelled with its
// counts, the start drawn bold, dead markings red, each edge labelled with its
// transition ("T(2,1)", as net files name it), and the order of places in
// the graph's label.
QByteArray graphDot(const TReachabilityGraph &graph);
