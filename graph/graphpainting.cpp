// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphpainting.h"

#include "analysiswords.h"
#include "graphwords.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 12; // round the drawing
constexpr double LegendGap = 10; // between the legend and the graph
constexpr double MinimumWidth = 360; // for the legend to read as lines, not words
constexpr double PadX = 6, PadY = 3; // between a box's border and its words
constexpr double MinimumBoxWidth = 28;
constexpr double LabelPad = 2; // round an edge's label
constexpr double DoubleBorderGap = 3; // the start's second border, inside the first
constexpr double RingGap = 3; // the selection ring, outside the box
constexpr double ArrowHalfWidth = 0.4; // of the arrow head, for its length
constexpr double DefaultArrowLength = 8;
constexpr int CountsPixels = 13, WordsPixels = 11;

QString marksLine(const TGraphDrawing::Box &box)
{
    QStringList marks;
    if (box.start)
        marks << QStringLiteral("start");
    if (box.dead)
        marks << QStringLiteral("dead");
    return marks.join(QStringLiteral(", "));
}

QSizeF boxSize(const QString &counts, const QString &marks)
{
    const QFontMetricsF countsMetrics(countsFont()), wordsMetrics(wordsFont());
    double width = countsMetrics.horizontalAdvance(counts);
    double height = countsMetrics.height();
    if (!marks.isEmpty()) {
        width = std::max(width, wordsMetrics.horizontalAdvance(marks));
        height += wordsMetrics.height();
    }
    return {std::max(MinimumBoxWidth, std::ceil(width + 2 * PadX)), std::ceil(height + 2 * PadY)};
}

QSizeF labelSize(const QString &label)
{
    const QFontMetricsF metrics(wordsFont());
    return {std::ceil(metrics.horizontalAdvance(label) + 2 * LabelPad), std::ceil(metrics.height() + 2 * LabelPad)};
}

TGraphDrawing::Box boxOf(const TReachabilityGraph &graph, quint32 m)
{
    return {QRectF(), markingWords(graph, m), m == graph.start(), graph.isDead(m)};
}

// The arrow head from the curve's end to its tip.
QPolygonF arrowHead(QPointF end, QPointF tip, QPointF before)
{
    QPointF along = tip - end;
    double length = std::hypot(along.x(), along.y());
    if (length < 1) {
        // No tip of its own: the head ends the curve, pointing its way.
        along = end - before;
        const double last = std::hypot(along.x(), along.y());
        if (last < 1e-9)
            return {};
        along *= DefaultArrowLength / last;
        end -= along;
        length = DefaultArrowLength;
    }
    const QPointF across(-along.y() * ArrowHalfWidth, along.x() * ArrowHalfWidth);
    return QPolygonF({tip, end + across, end - across});
}

// Lines stay sharp at every device pixel ratio: a line is round(ratio)
// device pixels wide, at least one, and a box's border is a frame of whole
// device pixels along the inside of its rectangle, filled rather than
// stroked, so that no corner or edge is left half covered.
class TSharp {
public:
    explicit TSharp(const QPainter &painter)
        : m_ratio(std::max(1e-6, painter.deviceTransform().m11()))
        , m_width(std::max(1.0, std::round(m_ratio)))
    {
    }
    double line(double times = 1) const { return times * m_width / m_ratio; }
    // The frame of times lines along the inside of r.
    QPainterPath frame(const QRectF &r, double times = 1) const
    {
        const auto snap = [&](double v) { return std::round(v * m_ratio) / m_ratio; };
        const QRectF outer(QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom())));
        const double inset = line(times);
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(outer);
        path.addRect(outer.adjusted(inset, inset, -inset, -inset));
        return path;
    }
    // A line of text centred below top, its start and baseline on whole
    // device pixels, so that its glyphs are drawn alike wherever it stands.
    void centredText(QPainter &painter, QPointF top, const QString &text) const
    {
        const QFontMetricsF metrics(painter.font(), painter.device());
        const auto snap = [&](double v) { return std::round(v * m_ratio) / m_ratio; };
        painter.drawText(
            QPointF(snap(top.x() - metrics.horizontalAdvance(text) / 2), snap(top.y() + metrics.ascent())), text);
    }
    QRectF inside(const QRectF &r, double times = 1) const
    {
        const QRectF outer = frame(r, times).boundingRect();
        const double inset = line(times);
        return outer.adjusted(inset, inset, -inset, -inset);
    }

private:
    double m_ratio, m_width;
};

void paintBox(
    QPainter &painter, const TSharp &sharp, const TGraphDrawing::Box &box, const TGraphColours &colours, bool now)
{
    const QColor ink = box.dead ? colours.dead : colours.ink;
    painter.fillRect(sharp.inside(box.rect), now ? colours.now : colours.ground);
    painter.fillPath(sharp.frame(box.rect), ink);
    if (box.start)
        painter.fillPath(
            sharp.frame(box.rect.adjusted(DoubleBorderGap, DoubleBorderGap, -DoubleBorderGap, -DoubleBorderGap)), ink);
    painter.setPen(ink);

    const QString marks = marksLine(box);
    const QFontMetricsF countsMetrics(countsFont(), painter.device());
    QRectF text = box.rect.adjusted(PadX, PadY, -PadX, -PadY);
    painter.setFont(countsFont());
    sharp.centredText(painter, QPointF(text.center().x(), text.top()), box.counts);
    if (!marks.isEmpty()) {
        painter.setFont(wordsFont());
        sharp.centredText(painter, QPointF(text.center().x(), text.top() + countsMetrics.height()), marks);
    }
}

} // namespace

QFont countsFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(CountsPixels);
    return font;
}

QFont wordsFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(WordsPixels);
    return font;
}

TLayoutRequest layoutRequestFor(const TReachabilityGraph &graph)
{
    // Each marking a rank below the one it was first found from: the graph
    // reads from the start down, one firing a rank, and dot has no long
    // chains of cycles to rank (which would cost it minutes).
    std::vector<quint32> depth(graph.markingCount(), 0);
    for (quint32 m = 1; m < graph.markingCount(); ++m)
        if (const std::optional<TEdge> parent = graph.cameFrom(m))
            depth[m] = depth[parent->target] + 1;
    TLayoutRequest request;
    request.boxes.reserve(graph.markingCount());
    for (quint32 m = 0; m < graph.markingCount(); ++m) {
        const TGraphDrawing::Box box = boxOf(graph, m);
        request.boxes.push_back(boxSize(box.counts, marksLine(box)));
    }
    for (quint32 m = 0; m < graph.markingCount(); ++m)
        for (quint64 e = graph.firstEdge(m); e < graph.firstEdge(m + 1); ++e)
            request.edges.push_back({int(m), int(graph.edgeTarget(e)),
                labelSize(transitionShortWords(graph.net().transitions[std::size_t(graph.edgeTransition(e))])),
                depth[graph.edgeTarget(e)] == depth[m] + 1});
    return request;
}

TGraphDrawing drawingOf(const TReachabilityGraph &graph, const TLayout &layout)
{
    TGraphDrawing drawing;
    drawing.legend = legendWords(graph.net());
    const double width = std::max(MinimumWidth, std::ceil(layout.size.width()) + 2 * Margin);
    const QFontMetricsF words(wordsFont());
    const QRectF legend = words.boundingRect(
        QRectF(0, 0, width - 2 * Margin, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, drawing.legend);
    drawing.legendRect = QRectF(Margin, Margin, width - 2 * Margin, std::ceil(legend.height()));
    const QPointF origin(Margin, drawing.legendRect.bottom() + LegendGap);
    drawing.size = QSizeF(width, std::ceil(origin.y() + layout.size.height() + Margin));

    const TLayoutRequest sizes = layoutRequestFor(graph);
    for (quint32 m = 0; m < graph.markingCount() && m < layout.centres.size(); ++m) {
        TGraphDrawing::Box box = boxOf(graph, m);
        const QSizeF size = sizes.boxes[m];
        box.rect = QRectF(origin + layout.centres[m] - QPointF(size.width() / 2, size.height() / 2), size);
        drawing.boxes.push_back(std::move(box));
    }
    std::size_t k = 0;
    for (quint32 m = 0; m < graph.markingCount(); ++m)
        for (quint64 e = graph.firstEdge(m); e < graph.firstEdge(m + 1) && k < layout.edges.size(); ++e, ++k) {
            const TLaidOutEdge &laid = layout.edges[k];
            TGraphDrawing::Edge edge;
            edge.from = m;
            edge.to = graph.edgeTarget(e);
            edge.label = transitionShortWords(graph.net().transitions[std::size_t(graph.edgeTransition(e))]);
            if (!laid.curve.empty()) {
                edge.curve.moveTo(origin + laid.curve[0]);
                for (std::size_t p = 1; p + 2 < laid.curve.size(); p += 3)
                    edge.curve.cubicTo(origin + laid.curve[p], origin + laid.curve[p + 1], origin + laid.curve[p + 2]);
                const QPointF before = laid.curve.size() > 1 ? laid.curve[laid.curve.size() - 2] : laid.curve[0];
                edge.arrow = arrowHead(origin + laid.curve.back(), origin + laid.tip, origin + before);
            }
            const QSizeF label = sizes.edges[k].label;
            edge.labelRect = QRectF(origin + laid.labelCentre - QPointF(label.width() / 2, label.height() / 2), label);
            drawing.edges.push_back(std::move(edge));
        }
    return drawing;
}

TGraphColours graphColours(const QPalette &palette)
{
    TGraphColours colours;
    colours.ground = palette.color(QPalette::Base);
    colours.ink = palette.color(QPalette::Text);
    colours.selection = palette.color(QPalette::Highlight);
    // The present marking's fill: the highlight, faint enough that the counts
    // read on it in the ink.
    const QColor h = colours.selection, g = colours.ground;
    constexpr double Tint = 0.35;
    colours.now = QColor::fromRgbF(float(g.redF() + (h.redF() - g.redF()) * Tint),
        float(g.greenF() + (h.greenF() - g.greenF()) * Tint), float(g.blueF() + (h.blueF() - g.blueF()) * Tint));
    colours.dead = g.lightness() < 128 ? QColor(255, 110, 110) : QColor(192, 0, 0);
    return colours;
}

void paintGraph(QPainter &painter, const TGraphDrawing &drawing, const TGraphLook &look)
{
    const TGraphColours &c = look.colours;
    const TSharp sharp(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0, 0), drawing.size), c.ground);

    painter.setPen(c.ink);
    painter.setFont(wordsFont());
    painter.drawText(drawing.legendRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, drawing.legend);

    for (const TGraphDrawing::Edge &edge : drawing.edges) {
        painter.setPen(QPen(c.ink, sharp.line(), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(edge.curve);
        painter.setBrush(c.ink);
        painter.drawPolygon(edge.arrow);
        sharp.centredText(painter, QPointF(edge.labelRect.center().x(), edge.labelRect.top() + LabelPad), edge.label);
    }
    for (quint32 m = 0; m < drawing.boxes.size(); ++m)
        paintBox(painter, sharp, drawing.boxes[m], c, look.now == m);
    if (look.selected && *look.selected < drawing.boxes.size()) {
        const QRectF box = drawing.boxes[*look.selected].rect;
        painter.fillPath(
            sharp.frame(box.adjusted(-RingGap - 2, -RingGap - 2, RingGap + 2, RingGap + 2), 2), c.selection);
    }
    painter.restore();
}

std::optional<quint32> markingAt(const TGraphDrawing &drawing, QPointF point)
{
    for (quint32 m = 0; m < drawing.boxes.size(); ++m)
        if (drawing.boxes[m].rect.contains(point))
            return m;
    return std::nullopt;
}
