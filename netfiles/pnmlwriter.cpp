// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The writer: a net as a PNML document that every standard reader takes as
// the same place/transition net, with what such a net cannot hold in this
// program's own toolspecific element; and that document in a file, written
// whole.
#include "pnml.h"

#include "pnmlnames.h"
#include "wholefile.h"

#include <QXmlStreamWriter>

using namespace netfiles;

namespace {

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

} // namespace

QByteArray pnmlFromNet(const TNet &net)
{
    return TPnmlWriter(net).document();
}

std::optional<TPnmlError> writePnmlFile(const QString &path, const TNet &net)
{
    if (const std::optional<QString> reason = writeWholeFile(path, pnmlFromNet(net)))
        return TPnmlError{path, {}, *reason};
    return std::nullopt;
}
