// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netdocument.h"

#include "netcommands.h"

#include <QFileInfo>

#include <algorithm>

TNetDocument::TNetDocument(QObject *parent)
    : QObject(parent)
{
    m_history.setUndoLimit(HISTORY_LIMIT);
    // During a run the outlines follow every step at once, undone or redone.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] {
        if (m_inRun)
            colorTransitions(true);
    });
    connect(&m_history, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(isModified()); });
}

// The stack clears itself as it goes, after the rest of the document.
TNetDocument::~TNetDocument()
{
    disconnect(&m_history, nullptr, this, nullptr);
}

bool TNetDocument::cycleKind(NodePos n)
{
    push(new TKindCommand(*this, n));
    return true;
}

bool TNetDocument::setTokens(NodePos n, int value)
{
    if (m_net.state(n) != TItemState::Place || m_net.value(n) == value)
        return false;
    push(new TTokensCommand(*this, n, value));
    return true;
}

void TNetDocument::turnArrow(CellPos p)
{
    push(new TArrowCommand(*this, p));
}

void TNetDocument::fire(NodePos t)
{
    push(new TFiringCommand(*this, t));
}

void TNetDocument::colorTransitions(bool B)
{
    for (TItem &node : m_net.Items) {
        if (node.State() != TItemState::Transition)
            continue;
        const bool marked = B && transitionEnabled(m_net, {node.X, node.Y});
        if (marked == node.isMarked())
            continue;
        node.setMarked(marked);
        emit nodeChanged({node.X, node.Y});
    }
}

void TNetDocument::beginRun()
{
    m_inRun = true;
    m_runFirst = m_runLast = m_history.index();
    emit reachChanged();
}

void TNetDocument::endRun()
{
    m_inRun = false;
    emit reachChanged();
}

int TNetDocument::firstReachable() const
{
    return m_inRun ? m_runFirst : 0;
}

int TNetDocument::lastReachable() const
{
    return m_inRun ? m_runLast : m_history.count();
}

bool TNetDocument::undo()
{
    return goTo(m_history.index() - 1);
}

bool TNetDocument::redo()
{
    return goTo(m_history.index() + 1);
}

bool TNetDocument::goTo(int index)
{
    if (index == m_history.index() || index < firstReachable() || index > lastReachable())
        return false;
    m_history.setIndex(index);
    return true;
}

// Steps ahead of the present one are dropped, those behind stay; a run's own
// steps are the ones pushed since it began, and the oldest steps of all may
// have gone past the history's limit.
void TNetDocument::push(TNetCommand *step)
{
    const int before = m_history.index();
    m_history.push(step);
    const int after = m_history.index();
    if (m_inRun) {
        m_runFirst = std::max(0, m_runFirst - (before + 1 - after));
        m_runLast = after;
    }
}

// Every step on the stack is one of the document's own.
CellPos TNetDocument::stepPosition(int index) const
{
    return static_cast<const TNetCommand *>(m_history.command(index))->position();
}

void TNetDocument::replaceNet(const TNet &net, const QString &fileName)
{
    m_runFirst = m_runLast = 0;
    m_history.clear(); // clean at once
    m_net = net;
    setFileName(fileName);
    emit netReplaced();
}

std::optional<TPnmlError> TNetDocument::save(const QString &path)
{
    if (std::optional<TPnmlError> error = writePnmlFile(path, m_net))
        return error;
    m_history.setClean();
    setFileName(path);
    return std::nullopt;
}

void TNetDocument::setFileName(const QString &path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute != m_fileName) {
        m_fileName = absolute;
        emit fileNameChanged(m_fileName);
    }
}

void TNetDocument::setKind(NodePos n, TItemState kind, int value)
{
    TItem &node = m_net.node(n);
    node.setState(kind);
    node.setValue(value);
    emit nodeChanged(n);
}

void TNetDocument::setValue(NodePos n, int value)
{
    m_net.node(n).setValue(value);
    emit nodeChanged(n);
}

void TNetDocument::modifyValue(NodePos n, int N)
{
    setValue(n, addTokens(m_net.value(n), N));
}

void TNetDocument::setCode(CellPos p, int code)
{
    m_net.cell(p) = TArcCell(code);
    emit cellChanged(p);
}
