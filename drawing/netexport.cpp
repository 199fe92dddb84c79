// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netexport.h"

#include "netpainting.h"
#include "netview.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

namespace {

struct TFormatName {
    TPictureFormat format;
    QLatin1StringView suffix;
};
constexpr TFormatName Formats[] = {{TPictureFormat::Svg, QLatin1StringView("svg")},
    {TPictureFormat::Pdf, QLatin1StringView("pdf")}, {TPictureFormat::Png, QLatin1StringView("png")}};

// The counts as large beside the shapes as the view shows them, also on a
// device of other dots per inch (PDF has 72) when the face is sized in points.
QFont sizedFor(QFont font, int viewDpi, const QPaintDevice &device)
{
    if (font.pixelSize() <= 0 && viewDpi != device.logicalDpiY())
        font.setPointSizeF(font.pointSizeF() * viewDpi / device.logicalDpiY());
    return font;
}

// The drawing painted with the picture's corner at the device's origin, on
// a whole device pixel.
bool paintOn(QPaintDevice &device, const TPictureSource &picture)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const TNetGeometry g(device.devicePixelRatioF());
    painter.translate(-g.pos(picture.origin.x()) / g.ratio(), -g.pos(picture.origin.y()) / g.ratio());
    picture.paint(painter);
    return painter.end();
}

// One unit of the drawing is one pixel of the view: renderers at 96 dots per
// inch, the CSS pixel, show it at the view's size.
bool writeSvg(QIODevice &file, const TPictureSource &picture)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(picture.size);
    svg.setViewBox(QRect(QPoint(0, 0), picture.size));
    svg.setResolution(96);
    svg.setTitle(picture.title); // written as it stands, not escaped
    svg.setDescription(QStringLiteral("Drawn by the Petri net simulator"));
    return paintOn(svg, picture);
}

// A page of exactly the picture's size, one point to a pixel of the view.
bool writePdf(QIODevice &file, const TPictureSource &picture)
{
    QPdfWriter pdf(&file);
    pdf.setTitle(picture.title);
    pdf.setCreator(QStringLiteral("Petri net simulator"));
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(picture.size), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF());
    return paintOn(pdf, picture);
}

bool writePng(QIODevice &file, const TPictureSource &picture, double ratio)
{
    const TNetGeometry g(ratio);
    const QPoint from = picture.origin, to = picture.origin + QPoint(picture.size.width(), picture.size.height());
    QImage image(g.pos(to.x()) - g.pos(from.x()), g.pos(to.y()) - g.pos(from.y()), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // Quality 80 is zlib level 1: half the time of the default level, for a file still small.
    return paintOn(image, picture) && image.save(&file, "PNG", 80);
}

// The caption under a printed net, in the face of the counts.
constexpr double CaptionPoints = 12;

} // namespace

std::optional<TPictureFormat> pictureFormatOf(const QString &path)
{
    const auto named = std::ranges::find_if(
        Formats, [&](const TFormatName &f) { return path.endsWith(QLatin1Char('.') + f.suffix, Qt::CaseInsensitive); });
    return named == std::end(Formats) ? std::nullopt : std::optional(named->format);
}

QString pictureSuffix(TPictureFormat format)
{
    return std::ranges::find(Formats, format, &TFormatName::format)->suffix;
}

double pngRatio(double screenRatio)
{
    return std::max(2.0, screenRatio);
}

QRect netExtent(const TNetScene &scene)
{
    const QRect area(QPoint(0, 0), scene.size);
    QRect held;
    if (scene.net) {
        for (int c = 1; c <= reachableColumns(scene.size.width()); ++c)
            for (int r = 1; r <= reachableRows(scene.size.height()); ++r) {
                const CellPos p{c, r};
                if (isArcCell(p)) {
                    if (!isNoArc(scene.net->code(p)))
                        held |= QRect(cellLeft(c), cellTop(r), XSIZE, YSIZE);
                    continue;
                }
                const TItem &node = scene.net->node(lastNodeWithin(p));
                if (node.State() == TItemState::Empty)
                    continue;
                held |= QRect(cellLeft(c), cellTop(r), XSIZE, YSIZE);
                if (!node.Lab().isEmpty() && scene.textSize)
                    held |= QRect(
                        QPoint(cellLeft(c) + COUNT_INSET, cellTop(r) + COUNT_INSET), scene.textSize(node.Lab()));
            }
    }
    if (held.isEmpty())
        return area;
    // One node step: from a node to the next is two shares of the lattice.
    return held.adjusted(-2 * XSIZE, -2 * YSIZE, 2 * XSIZE, 2 * YSIZE) & area;
}

std::optional<QString> exportPicture(const TNetView &view, const QString &path, TPictureExtent extent)
{
    TNetScene scene = view.scene();
    scene.cursor.reset(); // the keyboard's, not the net's
    const int dpi = view.logicalDpiY();
    const QRect shown = extent == TPictureExtent::OnlyTheNet ? netExtent(scene) : QRect(QPoint(0, 0), scene.size);
    return exportPicture(TPictureSource{shown.size(),
                             [scene, dpi, shown](QPainter &painter) {
                                 TNetScene sized = scene;
                                 sized.font = sizedFor(scene.font, dpi, *painter.device());
                                 paintNet(painter, sized, shown);
                             },
                             view.devicePixelRatioF(), QStringLiteral("Petri net"), shown.topLeft()},
        path);
}

std::optional<QString> exportPicture(const TPictureSource &picture, const QString &path)
{
    const std::optional<TPictureFormat> format = pictureFormatOf(path);
    if (!format)
        return QStringLiteral("%1: not the name of an SVG, PDF or PNG file").arg(path);

    // Drawn whole before the file is touched, then written in one go.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool drawn = false;
    switch (*format) {
    case TPictureFormat::Svg: drawn = writeSvg(bytes, picture); break;
    case TPictureFormat::Pdf: drawn = writePdf(bytes, picture); break;
    case TPictureFormat::Png: drawn = writePng(bytes, picture, pngRatio(picture.screenRatio)); break;
    }
    if (!drawn)
        return QStringLiteral("%1: the picture could not be drawn").arg(path);

    if (const std::optional<QString> reason = writeWholeFile(path, bytes.data()))
        return QStringLiteral("%1: %2").arg(path, *reason);
    return std::nullopt;
}

bool printNet(QPaintDevice &page, const TNetView &view, const QString &caption)
{
    TNetScene scene = view.scene();
    scene.cursor.reset(); // the keyboard's, not the net's
    QFont captionFont(scene.font.family());
    captionFont.setPointSizeF(CaptionPoints); // at the page's own dots per inch
    const QFontMetricsF metrics(captionFont, &page);
    scene.font = sizedFor(scene.font, view.logicalDpiY(), page);

    // Half a line between the net and its caption.
    const QSizeF paper(page.width(), page.height());
    const double below = 1.5 * metrics.height();
    const QSizeF size(scene.size);
    const double scale = std::min(paper.width() / size.width(), (paper.height() - below) / size.height());
    if (!(scale > 0))
        return false;
    const QRectF net(QPointF((paper.width() - size.width() * scale) / 2, 0), size * scale);

    QPainter painter;
    if (!painter.begin(&page))
        return false;
    painter.setFont(captionFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, net.bottom() + below - metrics.height(), paper.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(caption, Qt::ElideMiddle, paper.width()));
    painter.translate(net.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRect(QPoint(0, 0), scene.size));
    paintNet(painter, scene, QRect(QPoint(0, 0), scene.size));
    return painter.end();
}
