// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures of the net in files (Ctrl+Shift+E): SVG and PDF that independent
// renderers (librsvg's rsvg-convert, poppler's pdftoppm) show as the window
// shows its net area, with circles, squares, lines, arrows and counts kept as
// such; PNG that is exactly the window's drawing at twice its size or at the
// screen's ratio; "Only the net", cut to the net with a node's margin; the key
// from every control and from the net; the dialog, its three kinds and its
// remembered check box and folder; a file replaced only when the user says
// so; failures that leave the old file; and a net, file state and window left
// as they were. Printing (Ctrl+P, Ctrl+Shift+P for the preview) to a PDF file,
// rendered as the pictures are: the net as the window shows it, scaled to the
// page, with its file's name beneath.
#include "boxanswerer.h"
#include "filebytes.h"
#include "firstdifference.h"
#include "netdifference.h"
#include "netexport.h"
#include "pnml.h"
#include "renderat.h"
#include "screenreader.h"
#include "staging.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <sys/mount.h>

namespace {

// ---- Nets ----------------------------------------------------------------------------

// Places with and without tokens, transitions, empty nodes and each of the
// eight arrows.
const TextNet EveryKindAndArrow{
    "1>T<o 3",
    "vc^z  v",
    "T>2<T>o",
    "^q e^",
    "o T . 9",
};

// Counts of one to ten digits, each on a place feeding a transition, whose
// arrow and square the count's text reaches over.
const std::vector<std::pair<NodePos, int>> Counts{{{1, 1}, 7}, {{1, 2}, 42}, {{1, 3}, 512}, {{1, 4}, 8192},
    {{1, 5}, 65536}, {{7, 1}, 123456}, {{7, 2}, 1234567}, {{7, 3}, 12345678}, {{7, 4}, 123456789},
    {{7, 5}, 2147483647}};
const TextNet CountsNet{
    "o>T         o>T",
    "",
    "o>T         o>T",
    "",
    "o>T         o>T",
    "",
    "o>T         o>T",
    "",
    "o>T         o>T",
};

// Every node and arc cell the window shows, to its right and bottom edges,
// where the last ones are cut.
TextNet fullNet()
{
    std::vector<std::string> rows;
    for (int r = 1; r <= 13; ++r) {
        std::string row;
        for (int c = 1; c <= 24; ++c) {
            if (!isArcCell({c, r})) {
                row += (c / 2 + r / 2) % 2 ? 'T' : '5';
                continue;
            }
            switch (cellClass({c, r})) {
            case TCellClass::Vertical: row += "v^"[(c / 2) % 2]; break;
            case TCellClass::Horizontal: row += "><"[(r / 2) % 2]; break;
            case TCellClass::Diagonal: row += "czqe"[(c / 2 + r / 2) % 4]; break;
            }
        }
        rows.push_back(row);
    }
    return TextNet(rows);
}

// The window with a net of the table drawn, in a mode, with the grid on or off.
void prepare(WindowFixture &w, const QString &net, bool run, bool grid)
{
    if (net == "every kind and arrow")
        w.draw(EveryKindAndArrow);
    else if (net == "counts of 1 to 10 digits") {
        w.draw(CountsNet);
        for (const auto &[node, value] : Counts)
            w.setValue(node.I, node.J, value);
    } else if (net == "full to the edges")
        w.draw(fullNet());
    else if (net != "empty")
        WindowFixture::failSetUp("no net named " + net);
    if (!grid)
        w.click(w.at(w.control("ShowGridBox"), {5, 8}));
    if (run)
        w.enter(WindowFixture::Mode::Run);
    if (w.netArea()->gridShown() != grid)
        WindowFixture::failSetUp(QStringLiteral("Show grid did not turn the grid off"));
}

void addNetRows(const QStringList &formats)
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("grid");
    const struct {
        const char *net;
        bool run, grid;
    } rows[] = {{"every kind and arrow", false, true}, {"every kind and arrow", true, false},
        {"counts of 1 to 10 digits", false, false}, {"counts of 1 to 10 digits", true, true},
        {"full to the edges", true, true}, {"empty", false, true}};
    for (const QString &format : formats)
        for (const auto &row : rows)
            QTest::addRow("%s: %s, %s, grid %s", qPrintable(format), row.net, row.run ? "run mode" : "editing",
                row.grid ? "on" : "off")
                << format << row.net << row.run << row.grid;
}

// ---- Files and renderers ------------------------------------------------------------------

// What a file's first bytes say it is.
QString kindOf(const QByteArray &bytes)
{
    if (bytes.startsWith("%PDF-"))
        return "pdf";
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("<?xml") && bytes.contains("<svg"))
        return "svg";
    return "unknown";
}

// Runs a tool of another project within a deadline and gives what it printed;
// a tool missing, late or failing fails the test and gives nothing.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, const char *package)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10'000)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot run %1 (%2): install %3, as make test does")
                                    .arg(program, tool.errorString(), QLatin1String(package))),
            __FILE__, __LINE__);
        return std::nullopt;
    }
    if (!tool.waitForFinished(30'000)) {
        tool.kill();
        tool.waitForFinished(5'000);
        QTest::qFail(qPrintable(program + " did not end within 30 s"), __FILE__, __LINE__);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        QTest::qFail(
            qPrintable(QStringLiteral("%1 %2 failed: %3")
                           .arg(program, arguments.join(' '), QString::fromLocal8Bit(tool.readAllStandardError()))),
            __FILE__, __LINE__);
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

// A picture file as another program shows it, at the window's size, on white.
QImage rendered(const QString &format, const QString &file, QSize size)
{
    const QString png = file + ".rendered";
    std::optional<QByteArray> done;
    if (format == "svg")
        done = run("rsvg-convert",
            {"--width", QString::number(size.width()), "--height", QString::number(size.height()), "--background-color",
                "white", "--format", "png", "--output", png + ".png", file},
            "librsvg2-bin");
    else
        done = run("pdftoppm",
            {"-png", "-singlefile", "-scale-to-x", QString::number(size.width()), "-scale-to-y",
                QString::number(size.height()), file, png},
            "poppler-utils");
    return done ? QImage(png + ".png").convertToFormat(QImage::Format_RGB32) : QImage();
}

// ---- Pictures alike but for antialiasing ----------------------------------------------

// How far a colour lies from the blends of two others: a shade of b over a,
// also a deeper one than b where b covers a pixel in part.
double distanceFromBlends(QRgb colour, QRgb a, QRgb b)
{
    constexpr double Deepest = 2.5; // a line's edge covers at least 40 % of some pixel next to it
    const double d[3] = {double(qRed(b) - qRed(a)), double(qGreen(b) - qGreen(a)), double(qBlue(b) - qBlue(a))};
    const double p[3]
        = {double(qRed(colour) - qRed(a)), double(qGreen(colour) - qGreen(a)), double(qBlue(colour) - qBlue(a))};
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = length > 0 ? std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length, 0.0, Deepest) : 0.0;
    return std::hypot(p[0] - t * d[0], p[1] - t * d[1], p[2] - t * d[2]);
}

// An antialiased edge shades the pixels it crosses in part: a pixel of one
// picture is explained by the other where it is near a shade between two
// colours found at the same place or next to it there.
bool explainedBy(QRgb colour, const QImage &other, QPoint at)
{
    constexpr double Tolerance = 32;
    QList<QRgb> around;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (other.rect().contains(at + QPoint(dx, dy)))
                around << other.pixel(at + QPoint(dx, dy));
    for (int i = 0; i < around.size(); ++i)
        for (int j = 0; j < around.size(); ++j)
            if (distanceFromBlends(colour, around[i], around[j]) <= Tolerance)
                return true;
    return false;
}

bool hasColour(const QImage &picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour)
                return true;
    return false;
}

QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The first pixel, outside those ignored, where the two pictures differ more
// than antialiasing makes them; nothing when they do not.
QString antialiasedDifference(const QImage &shown, const QImage &window, const std::vector<bool> &ignored)
{
    if (shown.size() != window.size())
        return QStringLiteral("%1 x %2 pixels, the window %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(window.width())
            .arg(window.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = window.pixel(x, y);
            if (a == b || ignored[y * shown.width() + x])
                continue;
            if (!explainedBy(a, window, {x, y}) || !explainedBy(b, shown, {x, y}))
                return QStringLiteral("pixel (%1, %2) is %3, the window's %4").arg(x).arg(y).arg(hex(a), hex(b));
        }
    return {};
}

// The pixels of a count's text in a picture, near its label: dark pixels
// where the window without counts shows white all round.
QRect textBounds(const QImage &picture, const QImage &withoutCounts, const QRect &label)
{
    QRect bounds;
    const QRect near = label.adjusted(-2, -2, 2, 2) & picture.rect().adjusted(1, 1, -1, -1);
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x) {
            bool ground = true;
            for (int dy = -1; dy <= 1 && ground; ++dy)
                for (int dx = -1; dx <= 1 && ground; ++dx)
                    ground = withoutCounts.pixel(x + dx, y + dy) == White;
            if (ground && qGray(picture.pixel(x, y)) < 160)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The window's picture of its net area as it shows now, and with the counts'
// texts left out: a count set to 0 shows none, and outlines and marks stay.
std::pair<QImage, QImage> windowPictures(WindowFixture &w)
{
    const QImage shown = w.netPicture();
    const TNet net = w.form.net();
    w.change([](TNet &counted) {
        for (TItem &node : counted.Items)
            node.setValue(0);
    });
    const QImage withoutCounts = w.netPicture();
    w.change([&](TNet &counted) { counted = net; });
    return {shown, withoutCounts};
}

// Exports with the keyboard in the net, its ring on the screen.
bool exportWithTheKeyboardInTheNet(WindowFixture &w, const QString &path)
{
    if (!w.tabIntoNet()) {
        WindowFixture::failSetUp(QStringLiteral("Tab did not reach the net"));
        return false;
    }
    const std::optional<QString> error = exportPicture(*w.netArea(), path);
    if (error) {
        QTest::qFail(qPrintable("the export failed: " + *error), __FILE__, __LINE__);
        return false;
    }
    w.control("BitBtn1")->setFocus();
    return true;
}

// ---- The SVG document --------------------------------------------------------------------

// The drawing elements of an SVG document with the stroke and fill they
// inherit from their groups.
struct SvgElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString stroke, fill, text;
    double number(const char *attribute) const { return attributes.value(QLatin1String(attribute)).toDouble(); }
};

// The elements, or why the document is not well-formed XML.
std::variant<QList<SvgElement>, QString> svgElements(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    QList<SvgElement> elements;
    QList<std::pair<QString, QString>> groups{{"none", "black"}}; // SVG's own defaults
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == QLatin1String("g"))
            groups.removeLast();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const auto inherited = [&](const char *name, const QString &outer) {
            return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : outer;
        };
        const QString stroke = inherited("stroke", groups.last().first), fill = inherited("fill", groups.last().second);
        if (reader.name() == QLatin1String("g")) {
            groups.append({stroke, fill});
            continue;
        }
        SvgElement element{reader.name().toString(), a, stroke, fill, {}};
        if (element.name == "text")
            element.text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        elements << element;
    }
    if (reader.hasError())
        return QStringLiteral("line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    return elements;
}

// ---- The window ----------------------------------------------------------------------------

// A window with a folder of its own, whose export names come from the test.
struct ExportFixture : WindowFixture {
    ExportFixture()
    {
        if (!dir.isValid())
            failSetUp(QStringLiteral("no temporary folder"));
    }

    // Ctrl+Shift+E answered with path (none: cancelled).
    void exportAs(const QString &path)
    {
        dialogs.exportNames << path;
        QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // The names the export dialog proposed, in order.
    QStringList proposals() const { return dialogs.of("export dialog"); }
    // A net file opened, as the user opens one.
    void open(const QString &name, const TextNet &net)
    {
        draw(net);
        const QString path = dir.filePath(name);
        if (const std::optional<TPnmlError> error = writePnmlFile(path, form.net()))
            return failSetUp("cannot write " + error->message());
        draw(TextNet{});
        if (!form.openFile(path))
            failSetUp("cannot open " + path);
    }

    QTemporaryDir dir;
};

// Answers the file dialogs that open next, one step each, as a user does:
// notes what the first shows, chooses a kind in its list, types a name and
// presses Enter; a step without a name cancels the dialog.
class DialogAnswerer : public QObject {
public:
    struct Step {
        QString kind; // the list's entry to choose; none: as offered
        QString name; // none: cancel
        std::optional<bool> onlyTheNet = {}; // the check box set so; none: as offered
    };
    explicit DialogAnswerer(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogAnswerer::poll);
        m_poll.start(10);
    }

    QStringList filters;
    QString shownName, shownFolder, offeredKind;
    int answered = 0;
    // Each dialog's folder, and its check box "Only the net" as it opened.
    QStringList folders;
    QList<bool> onlyTheNetShown;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || m_steps.isEmpty())
            return;
        const Step step = m_steps.takeFirst();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (!name || !kinds) {
            dialog->reject();
            return WindowFixture::failSetUp(QStringLiteral("the file dialog has no field for a name or a kind"));
        }
        if (answered++ == 0) {
            filters = dialog->nameFilters();
            shownName = name->text();
            shownFolder = dialog->directory().absolutePath();
            offeredKind = kinds->currentText();
        }
        folders << dialog->directory().absolutePath();
        auto *onlyTheNet = dialog->findChild<QCheckBox *>(QStringLiteral("onlyTheNet"));
        if (onlyTheNet && onlyTheNet->isVisible())
            onlyTheNetShown << onlyTheNet->isChecked();
        if (step.onlyTheNet && onlyTheNet && onlyTheNet->isChecked() != *step.onlyTheNet)
            QTest::keyClick(onlyTheNet, Qt::Key_Space); // as a user ticks it
        if (step.name.isEmpty())
            return dialog->reject();
        // As a user picks an entry with the keyboard: the list tells the dialog.
        for (int k = 0; !step.kind.isEmpty() && kinds->currentText() != step.kind && k < kinds->count(); ++k)
            QTest::keyClick(kinds, Qt::Key_Down);
        name->setText(step.name);
        QTest::keyClick(name, Qt::Key_Return);
    }

    QList<Step> m_steps;
    QTimer m_poll;
};

// Where the keyboard can be as a file key is pressed: on each control that
// shows in the mode, or in the net.
struct KeyboardPlace {
    const char *name;
    bool run;
};
constexpr KeyboardPlace KeyboardPlaces[]
    = {{"RadioButtonType", false}, {"RadioChangeValue", false}, {"ShowGridBox", false}, {"RunButton", false},
        {"backToEditbutton", true}, {"Button1", true}, {"BitBtn1", false}, {"NetArea", false}, {"NetArea", true}};

// Gives a control the keyboard, or Tabs into the net; what has it, or null.
QWidget *putKeyboardOn(WindowFixture &w, const QString &control)
{
    QWidget *focused = w.control(control.toLatin1());
    if (control == "NetArea")
        return w.tabIntoNet() ? focused : nullptr;
    focused->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return focused->hasFocus(); }) ? focused : nullptr;
}

// A window whose print questions the test answers: Ctrl+P (or Ctrl+Shift+P)
// prints to a PDF file on a page of the test's choosing, as a user would
// choose "Print to file" in the dialog; none chosen: the window's own page.
struct PrintFixture : ExportFixture {
    PrintFixture()
    {
        dialogs.print = [this](QPrinter &printer, bool preview, const TPrintJob &job) {
            previews << preview;
            if (printTo.isEmpty())
                return false; // cancelled
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo);
            if (page)
                printer.setPageLayout(*page);
            layout = printer.pageLayout();
            documentName = printer.docName();
            job(printer);
            return true;
        };
    }
    void print(Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(window(), Qt::Key_P, modifiers);
    }

    QString printTo; // none: the dialog is cancelled
    std::optional<QPageLayout> page;
    QList<bool> previews; // each question: through the preview or not
    QPageLayout layout;
    QString documentName;
};

// A page of size points with the same margin all round.
QPageLayout pageOf(QSizeF size, double margin)
{
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

// A word of a PDF's text and where it lies on its page, in points.
struct PdfWord {
    QString text;
    QRectF box;
};

// The words of a PDF's first page as poppler's pdftotext finds them.
std::optional<QList<PdfWord>> pdfWords(const QString &path)
{
    const std::optional<QByteArray> page = run("pdftotext", {"-bbox", path, "-"}, "poppler-utils");
    if (!page)
        return std::nullopt;
    QList<PdfWord> words;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromUtf8(*page)))
        words << PdfWord{m.captured(5),
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    return words;
}

// The pixels of a picture that are not white, within a part of it.
QRect inkWithin(const QImage &picture, const QRect &part)
{
    QRect ink;
    const QRect r = part & picture.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 224)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where a picture and the window's picture of its net area differ more than
// antialiasing makes them, the counts' texts compared by place only, as the
// vector pictures are.
QString differenceFromTheWindow(const QImage &shown, WindowFixture &w, const QRect &part)
{
    const auto [whole, wholeWithoutCounts] = windowPictures(w);
    const QImage window = whole.copy(part), withoutCounts = wholeWithoutCounts.copy(part);
    std::vector<bool> text(window.width() * window.height());
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (window.pixel(x, y) != withoutCounts.pixel(x, y))
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (window.rect().contains(x + dx, y + dy))
                            text[(y + dy) * window.width() + x + dx] = true;
    return antialiasedDifference(shown, window, text);
}
} // namespace

Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(TextNet)

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // Each test with nothing remembered from another.
    void init() { QVERIFY(testEnvironment::freshSettings()); }

    void vectorPictureLooksAsTheWindowShowsTheNet_data();
    void vectorPictureLooksAsTheWindowShowsTheNet();
    void svgKeepsShapesLinesArrowsAndCountsAsSuch_data();
    void svgKeepsShapesLinesArrowsAndCountsAsSuch();
    void svgShowsAtTheWindowsSizeWhereNoSizeIsAsked();
    void pdfKeepsCountsAsTextAndHoldsNoBitmap_data();
    void pdfKeepsCountsAsTextAndHoldsNoBitmap();
    void pngIsTheWindowsDrawingAtTwiceItsSizeOrTheScreensRatio_data();
    void pngIsTheWindowsDrawingAtTwiceItsSizeOrTheScreensRatio();

    void exportKeyAsksForANameFromEveryControlAndTheNet_data();
    void exportKeyAsksForANameFromEveryControlAndTheNet();
    void exportingLeavesTheNetAndItsFileAsTheyWere_data();
    void exportingLeavesTheNetAndItsFileAsTheyWere();
    void proposedNameIsTheNetFilesWithTheSvgSuffix_data();
    void proposedNameIsTheNetFilesWithTheSvgSuffix();
    void dialogOffersThreeKindsAndTheNameTypedOrTheKindChosenDecides_data();
    void dialogOffersThreeKindsAndTheNameTypedOrTheKindChosenDecides();
    void existingFileIsReplacedOnlyWhenTheUserSaysSo_data();
    void existingFileIsReplacedOnlyWhenTheUserSaysSo();
    void failedExportLeavesTheOldFileAndSaysWhy_data();
    void failedExportLeavesTheOldFileAndSaysWhy();

    void onlyTheNetIsCutToItsNodesAndArrowsWithANodesMargin_data();
    void onlyTheNetIsCutToItsNodesAndArrowsWithANodesMargin();
    void onlyTheNetIsOffAtFirstAndRememberedWithTheFolder();

    void printedPageShowsTheNetAsTheWindowDoesWithItsNameBeneath_data();
    void printedPageShowsTheNetAsTheWindowDoesWithItsNameBeneath();
    void printKeysAskFromEveryControlAndTheNet_data();
    void printKeysAskFromEveryControlAndTheNet();
    void cancelledOrFailedPrintLeavesTheNetAndSaysSo_data();
    void cancelledOrFailedPrintLeavesTheNetAndSaysSo();
};

// ---- Vector pictures ------------------------------------------------------------------------

void ExportTest::vectorPictureLooksAsTheWindowShowsTheNet_data()
{
    addNetRows({"svg", "pdf"});
}

// Rendered at the window's size, the picture is the window's own picture of
// the net area but for antialiasing, and for the glyphs of the counts, which
// each renderer draws its own way: each count is there, as wide and as tall.
void ExportTest::vectorPictureLooksAsTheWindowShowsTheNet()
{
    QFETCH(QString, format);
    QFETCH(QString, net);
    QFETCH(bool, run);
    QFETCH(bool, grid);
    WindowFixture w;
    if (w.form.devicePixelRatioF() != 1)
        QSKIP("compares with the window's pixels at 100 %");
    prepare(w, net, run, grid);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net." + format);
    QVERIFY(exportWithTheKeyboardInTheNet(w, path));
    QCOMPARE(kindOf(contents(path)), format);
    const auto [window, withoutCounts] = windowPictures(w);
    if (run && net != "empty")
        QVERIFY2(hasColour(window, Blue), "no transition shows that it can fire");
    const QImage shown = rendered(format, path, w.netArea()->size());
    if (shown.isNull())
        return; // the renderer's failure is told

    // Around the counts' texts only their places and sizes are compared.
    std::vector<bool> text(window.width() * window.height());
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (window.pixel(x, y) != withoutCounts.pixel(x, y))
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (window.rect().contains(x + dx, y + dy))
                            text[(y + dy) * window.width() + x + dx] = true;
    const QString difference = antialiasedDifference(shown, window, text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    for (const TItem &node : w.form.net().Items) {
        if (node.Lab().isEmpty() || !QRect(QPoint(0, 0), w.netArea()->size()).contains(w.labelRect(node.X, node.Y)))
            continue;
        const QRect label = w.labelRect(node.X, node.Y);
        const QRect expected = textBounds(window, withoutCounts, label), got = textBounds(shown, withoutCounts, label);
        QVERIFY2(!expected.isEmpty(), qPrintable("the window shows no count " + node.Lab()));
        const QMargins off(got.left() - expected.left(), got.top() - expected.top(), got.right() - expected.right(),
            got.bottom() - expected.bottom());
        QVERIFY2(!got.isEmpty() && std::abs(off.left()) <= 1 && std::abs(off.top()) <= 1 && std::abs(off.right()) <= 1
                && std::abs(off.bottom()) <= 1,
            qPrintable(QStringLiteral("the count %1 of node (%2, %3) covers %4, %5 to %6, %7; the window's %8, %9 to "
                                      "%10, %11")
                           .arg(node.Lab())
                           .arg(node.X)
                           .arg(node.Y)
                           .arg(got.left())
                           .arg(got.top())
                           .arg(got.right())
                           .arg(got.bottom())
                           .arg(expected.left())
                           .arg(expected.top())
                           .arg(expected.right())
                           .arg(expected.bottom())));
    }
}

void ExportTest::svgKeepsShapesLinesArrowsAndCountsAsSuch_data()
{
    addNetRows({"svg"});
}

// Every place a circle round its node's centre, every transition a square
// outline, in blue where it can fire; every grid line a line, every arrow a
// path; every count a text; no bitmap.
void ExportTest::svgKeepsShapesLinesArrowsAndCountsAsSuch()
{
    QFETCH(QString, net);
    QFETCH(bool, run);
    QFETCH(bool, grid);
    WindowFixture w;
    prepare(w, net, run, grid);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net.svg");
    QVERIFY(exportWithTheKeyboardInTheNet(w, path));
    const auto parsed = svgElements(contents(path));
    if (const auto *error = std::get_if<QString>(&parsed))
        QFAIL(qPrintable("not well-formed XML: " + *error));
    const QList<SvgElement> &elements = std::get<QList<SvgElement>>(parsed);
    const auto count = [&](const QString &name) {
        return std::ranges::count_if(elements, [&](const SvgElement &e) { return e.name == name; });
    };

    // What the window shows: node columns 1..12 and rows 1..7, arc cells in
    // columns 1..24 and rows 1..13, the node row 7 and cell column 24 cut.
    QStringList places, transitions, counts, texts;
    int arrows = 0;
    for (const TItem &node : w.form.net().Items) {
        if (node.X > 12 || node.Y > 7)
            continue;
        const QPointF centre((node.X - 1) * 40 + 15, (node.Y - 1) * 40 + 15);
        if (node.State() == TItemState::Place)
            places << QStringLiteral("circle at %1, %2, radius 9.5").arg(centre.x()).arg(centre.y());
        if (node.State() == TItemState::Transition)
            transitions << QStringLiteral("square %1, %2 to %3, %4 in %5")
                               .arg(centre.x() - 9.5)
                               .arg(centre.y() - 9.5)
                               .arg(centre.x() + 9.5)
                               .arg(centre.y() + 9.5)
                               .arg(node.isMarked() ? "#0000ff" : "#000000");
        if (!node.Lab().isEmpty())
            counts << node.Lab();
    }
    for (int c = 1; c <= 24; ++c)
        for (int r = 1; r <= 13; ++r)
            arrows += isArcCell({c, r}) && !isNoArc(w.form.net().code({c, r}));
    if (run && net != "empty")
        QVERIFY2(transitions.join(' ').contains("#0000ff"), "no transition can fire");

    QStringList circles, squares;
    for (const SvgElement &e : elements) {
        if (e.name == "circle" && e.fill == "none")
            circles << QStringLiteral("circle at %1, %2, radius %3")
                           .arg(e.number("cx"))
                           .arg(e.number("cy"))
                           .arg(e.number("r"));
        if (e.name == "rect" && e.fill == "none")
            squares << QStringLiteral("square %1, %2 to %3, %4 in %5")
                           .arg(e.number("x"))
                           .arg(e.number("y"))
                           .arg(e.number("x") + e.number("width"))
                           .arg(e.number("y") + e.number("height"))
                           .arg(e.stroke);
        if (e.name == "text")
            texts << e.text;
    }
    for (QStringList *list : {&places, &transitions, &counts, &circles, &squares, &texts})
        list->sort();
    QCOMPARE(circles, places);
    QCOMPARE(squares, transitions);
    QCOMPARE(count("polyline") + count("line"), grid ? 7 + 12 : 0);
    QCOMPARE(count("path"), arrows);
    QCOMPARE(texts, counts);
    QCOMPARE(count("image"), 0);
    QCOMPARE(count("ellipse") + count("polygon"), 0);
}

// A browser or a slide program shows an SVG at the size it gives in CSS
// pixels, 96 to the inch, as rsvg-convert does when no size is asked: the
// window's size in pixels, not 4/3 of it.
void ExportTest::svgShowsAtTheWindowsSizeWhereNoSizeIsAsked()
{
    WindowFixture w;
    w.draw(EveryKindAndArrow);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net.svg"), png = dir.filePath("net.png");
    QVERIFY(exportWithTheKeyboardInTheNet(w, path));
    QVERIFY(run("rsvg-convert", {"--format", "png", "--output", png, path}, "librsvg2-bin"));
    const QImage shown(png);
    QVERIFY2(!shown.isNull(), "rsvg-convert wrote no PNG picture");
    QCOMPARE(shown.size(), w.netArea()->size());
}

void ExportTest::pdfKeepsCountsAsTextAndHoldsNoBitmap_data()
{
    QTest::addColumn<QString>("net");
    QTest::newRow("counts of 1 to 10 digits") << "counts of 1 to 10 digits";
    QTest::newRow("full to the edges") << "full to the edges";
}

// A reader finds every count as text, and the page holds no picture.
void ExportTest::pdfKeepsCountsAsTextAndHoldsNoBitmap()
{
    QFETCH(QString, net);
    WindowFixture w;
    prepare(w, net, true, true);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net.pdf");
    QVERIFY(exportWithTheKeyboardInTheNet(w, path));
    const std::optional<QByteArray> text = run("pdftotext", {"-raw", path, "-"}, "poppler-utils");
    QVERIFY(text);
    QStringList found = QString::fromUtf8(*text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QStringList counts;
    for (const TItem &node : w.form.net().Items)
        if (node.X <= 12 && node.Y <= 7 && !node.Lab().isEmpty())
            counts << node.Lab();
    found.sort();
    counts.sort();
    QCOMPARE(found, counts);
    const std::optional<QByteArray> images = run("pdfimages", {"-list", path}, "poppler-utils");
    QVERIFY(images);
    QCOMPARE(images->trimmed().split('\n').size(), 2); // the table's heading alone
    const std::optional<QByteArray> info = run("pdfinfo", {path}, "poppler-utils");
    QVERIFY(info);
    QVERIFY2(QString::fromUtf8(*info).contains(QRegularExpression("Page size: +484 x 263 pts")), info->constData());
}

// ---- PNG -----------------------------------------------------------------------------

void ExportTest::pngIsTheWindowsDrawingAtTwiceItsSizeOrTheScreensRatio_data()
{
    addNetRows({"png"});
}

// Drawn at 2x on a screen of ratio 2 or less, at the screen's ratio on a
// denser one: pixel for pixel what the window draws there.
void ExportTest::pngIsTheWindowsDrawingAtTwiceItsSizeOrTheScreensRatio()
{
    QFETCH(QString, net);
    QFETCH(bool, run);
    QFETCH(bool, grid);
    WindowFixture w;
    prepare(w, net, run, grid);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net.png");
    QVERIFY(exportWithTheKeyboardInTheNet(w, path));
    QCOMPARE(kindOf(contents(path)), QString("png"));
    const double ratio = std::max(2.0, w.form.devicePixelRatioF());
    const QImage expected = renderAt(w.netArea(), ratio);
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), expected.size());
    const QString difference = firstDifference(picture, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// ---- The key, the dialog and the files ---------------------------------------------------------

void ExportTest::exportKeyAsksForANameFromEveryControlAndTheNet_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("run");
    for (const KeyboardPlace &c : KeyboardPlaces)
        QTest::addRow("from %s%s", c.name, c.run ? " in run mode" : "") << c.name << c.run;
}

// Ctrl+Shift+E asks once, wherever the keyboard is, and the picture is
// written; the keyboard stays where it was, in the same mode.
void ExportTest::exportKeyAsksForANameFromEveryControlAndTheNet()
{
    QFETCH(QString, control);
    QFETCH(bool, run);
    ExportFixture w;
    w.draw(EveryKindAndArrow);
    if (run)
        w.enter(WindowFixture::Mode::Run);
    QWidget *focused = putKeyboardOn(w, control);
    QVERIFY(focused);
    const TNet before = w.form.net();
    w.exportAs(w.dir.filePath("net.pdf"));
    QCOMPARE(w.proposals(), QStringList{QString()}); // no file open: no name to propose
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(kindOf(contents(w.dir.filePath("net.pdf"))), QString("pdf"));
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(!w.control("runPanel")->isHidden(), run);
    QVERIFY(focused->hasFocus());
}

void ExportTest::exportingLeavesTheNetAndItsFileAsTheyWere_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("questions"); // "Save changes?" as the window closes
    QTest::newRow("opened, as SVG") << "opened"
                                    << "svg" << 0;
    QTest::newRow("opened and changed, as PDF") << "changed"
                                                << "pdf" << 1;
    QTest::newRow("opened, fired in run mode, as PNG") << "fired"
                                                       << "png" << 1;
    QTest::newRow("opened, then the export cancelled") << "cancelled"
                                                       << "" << 0;
}

// The file's own name is proposed with the picture's suffix; the export is
// said to a screen reader; the net, its history, the title, the file it
// belongs to and whether it holds changes to save stay as they were.
void ExportTest::exportingLeavesTheNetAndItsFileAsTheyWere()
{
    QFETCH(QString, history);
    QFETCH(QString, format);
    QFETCH(int, questions);
    ExportFixture w;
    ScreenReader reader;
    w.open("lab1.pnml", TextNet{"1>T>o"});
    if (history == "changed")
        w.clickNode(3, 1);
    if (history == "fired") {
        w.enter(WindowFixture::Mode::Run);
        w.clickNode(2, 1);
        QCOMPARE(w.value(3, 1), 1);
    }
    const TNet before = w.form.net();
    const QString title = w.window()->title(), file = w.form.fileName();
    const int steps = w.form.document.history()->count(), present = w.form.document.history()->index();
    reader.said().clear();

    const QString picture = format.isEmpty() ? QString() : w.dir.filePath("lab1." + format);
    w.exportAs(picture);
    QCOMPARE(w.proposals(), QStringList{w.dir.filePath("lab1.svg")});
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    if (!format.isEmpty())
        QCOMPARE(kindOf(contents(picture)), format);
    QCOMPARE(reader.said(), format.isEmpty() ? QStringList() : QStringList{"Exported lab1." + format});
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(w.window()->title(), title);
    QCOMPARE(w.form.fileName(), file);
    QCOMPARE(w.form.document.history()->count(), steps);
    QCOMPARE(w.form.document.history()->index(), present);
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files).size(), format.isEmpty() ? 1 : 2);
    w.dialogs.saveAnswers << TSaveAnswer::Discard;
    w.window()->close();
    QCOMPARE(w.dialogs.of("question").size(), questions);
}

void ExportTest::proposedNameIsTheNetFilesWithTheSvgSuffix_data()
{
    QTest::addColumn<QString>("file"); // the net's file; none: a new net
    QTest::addColumn<QString>("proposed"); // in the same folder; none: nothing
    QTest::newRow("a net file") << "lab1.pnml"
                                << "lab1.svg";
    QTest::newRow("two dots") << "unit1.v2.pnml"
                              << "unit1.v2.svg";
    QTest::newRow("three dots and a space") << "week 3.unit1.v2.pnml"
                                            << "week 3.unit1.v2.svg";
    QTest::newRow("the suffix in capitals") << "LAB1.PNML"
                                            << "LAB1.svg";
    QTest::newRow("another tool's suffix") << "lab1.xml"
                                           << "lab1.svg";
    QTest::newRow("no suffix") << "lab1"
                               << "lab1.svg";
    QTest::newRow("a new net") << ""
                               << "";
}

// Only the last suffix gives way to ".svg": the rest is the file's name.
void ExportTest::proposedNameIsTheNetFilesWithTheSvgSuffix()
{
    QFETCH(QString, file);
    QFETCH(QString, proposed);
    ExportFixture w;
    if (!file.isEmpty())
        w.open(file, TextNet{"1>T>o"});
    w.exportAs({}); // cancelled
    QCOMPARE(w.proposals(), QStringList{proposed.isEmpty() ? proposed : w.dir.filePath(proposed)});
}

void ExportTest::dialogOffersThreeKindsAndTheNameTypedOrTheKindChosenDecides_data()
{
    QTest::addColumn<QString>("kind"); // chosen in the dialog; none: as offered
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    QTest::newRow("the name offered") << ""
                                      << "lab1.svg"
                                      << "lab1.svg"
                                      << "svg";
    QTest::newRow("no suffix, SVG as offered") << ""
                                               << "lab1"
                                               << "lab1.svg"
                                               << "svg";
    QTest::newRow("no suffix, PDF chosen") << "PDF documents (*.pdf)"
                                           << "lab1"
                                           << "lab1.pdf"
                                           << "pdf";
    QTest::newRow("no suffix, PNG chosen") << "PNG pictures (*.png)"
                                           << "lab1"
                                           << "lab1.png"
                                           << "png";
    QTest::newRow("a PDF suffix typed in capitals, SVG offered") << ""
                                                                 << "slide.PDF"
                                                                 << "slide.PDF"
                                                                 << "pdf";
    QTest::newRow("a PNG suffix typed, PDF chosen") << "PDF documents (*.pdf)"
                                                    << "slide.png"
                                                    << "slide.png"
                                                    << "png";
    QTest::newRow("another suffix, PNG chosen") << "PNG pictures (*.png)"
                                                << "notes.txt"
                                                << "notes.txt.png"
                                                << "png";
}

// Qt's own dialog (the desktop's where there is one): SVG, PDF and PNG, the
// open file's name with ".svg" in the open file's folder; the suffix typed
// decides, else the kind chosen.
void ExportTest::dialogOffersThreeKindsAndTheNameTypedOrTheKindChosenDecides()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, format);
    WindowFixture w;
    w.useRealBoxes();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    w.draw(TextNet{"1>T>o"});
    QVERIFY(!writePnmlFile(dir.filePath("lab1.pnml"), w.form.net()));
    QVERIFY(w.form.openFile(dir.filePath("lab1.pnml")));
    DialogAnswerer dialog({{kind, typed}});
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialog.answered, 1);
    QCOMPARE(dialog.filters, QStringList({"SVG pictures (*.svg)", "PDF documents (*.pdf)", "PNG pictures (*.png)"}));
    QCOMPARE(dialog.offeredKind, QString("SVG pictures (*.svg)"));
    QCOMPARE(dialog.shownName, QString("lab1.svg"));
    QCOMPARE(dialog.shownFolder, QDir(dir.path()).absolutePath());
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(kindOf(contents(dir.filePath(written))), format);
    QStringList files{"lab1.pnml", written};
    files.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
}

void ExportTest::existingFileIsReplacedOnlyWhenTheUserSaysSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("asked"); // about which file; none: no question
    QTest::newRow("the name typed, replaced") << ""
                                              << "lab1.svg"
                                              << "lab1.svg" << true << "lab1.svg";
    QTest::newRow("the name typed, kept") << ""
                                          << "lab1.svg"
                                          << "lab1.svg" << false << "lab1.svg";
    QTest::newRow("the suffix of the kind chosen added, replaced") << "PDF documents (*.pdf)"
                                                                   << "lab1"
                                                                   << "lab1.pdf" << true << "lab1.pdf";
    QTest::newRow("the suffix of the kind chosen added, kept") << "PDF documents (*.pdf)"
                                                               << "lab1"
                                                               << "lab1.pdf" << false << "lab1.pdf";
    QTest::newRow("a file of the name typed without the suffix, untouched") << ""
                                                                            << "lab1"
                                                                            << "lab1" << true << "";
}

// The question names the file that would be replaced, the suffix added
// included, and comes once. No keeps every byte of it and goes back to the
// dialog, here cancelled.
void ExportTest::existingFileIsReplacedOnlyWhenTheUserSaysSo()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    WindowFixture w;
    w.useRealBoxes();
    w.draw(EveryKindAndArrow);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = "the picture as it was\n";
    QVERIFY(writeFile(dir.filePath(existing), old));
    BoxAnswerer boxes;
    boxes.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    DialogAnswerer dialog({{kind, dir.filePath(typed)}, {{}, {}}});
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    const QString replaced = asked.isEmpty() ? dir.filePath(typed + ".svg") : dir.filePath(asked);
    QCOMPARE(boxes.texts,
        asked.isEmpty() ? QStringList() : QStringList{asked + " already exists.\nDo you want to replace it?"});
    QCOMPARE(dialog.answered, yes ? 1 : 2);
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    if (yes)
        QCOMPARE(kindOf(contents(replaced)), pictureSuffix(*pictureFormatOf(replaced)));
    else
        QCOMPARE(contents(replaced), old);
    if (asked.isEmpty())
        QCOMPARE(contents(dir.filePath(existing)), old);
}

void ExportTest::failedExportLeavesTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("reason");
    const struct {
        const char *fault;
        Stage stage;
        const char *reason;
        bool everyFormat;
    } faults[] = {{"read-only folder", Stage::AsUser, "Permission denied", true},
        {"full disk", Stage::OnOwnMounts, "No space left on device", true},
        {"read-only file", Stage::AsUser, "is not writable", false},
        {"folder", Stage::Here, "refers to a directory", false},
        {"missing folder", Stage::Here, "No such file or directory", false}};
    for (const char *format : {"svg", "pdf", "png"})
        for (const auto &f : faults)
            if (f.everyFormat || QLatin1String(format) == QLatin1String("svg"))
                QTest::addRow("%s, %s", format, f.fault) << format << f.fault << f.stage << f.reason;
}

// The message names the file and says why; the old file keeps every byte,
// nothing is left beside it, and the net stays as it was.
void ExportTest::failedExportLeavesTheOldFileAndSaysWhy()
{
    QFETCH(QString, format);
    QFETCH(QString, fault);
    QFETCH(Stage, stage);
    QFETCH(QString, reason);
    if (!staged(stage))
        return;
    ExportFixture w;
    w.draw(fullNet());
    const TFaultyFolder folder(w.dir.path(), fault, "net." + format, "the picture as it was\n");
    QVERIFY2(folder.ok(), qPrintable(folder.why()));
    const QStringList before = folder.entries();
    const TNet net = w.form.net();

    w.exportAs(folder.path());
    QCOMPARE(w.warnings.size(), 1);
    QVERIFY2(w.warnings.constFirst().startsWith("Cannot export " + folder.path() + ": ")
            && w.warnings.constFirst().contains(reason),
        qPrintable(w.warnings.constFirst()));
    if (fault != "folder" && fault != "missing folder")
        QCOMPARE(contents(folder.path()), "the picture as it was\n");
    QCOMPARE(folder.entries(), before);
    QVERIFY(sameNet(w.form.net(), net));
}

// ---- Only the net ------------------------------------------------------------------------

void ExportTest::onlyTheNetIsCutToItsNodesAndArrowsWithANodesMargin_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<QRect>("extent"); // in the net area's pixels, worked out by hand
    // Cell (c, r) covers x from 20(c-1)+5, y from 20(r-1)+5, 20 x 20; a node
    // step is 40; the area is 484 x 263.
    const auto rows = [](const char *format) {
        QTest::addRow("%s: a place in the corner", format)
            << format << TextNet{"1"} << QRect(0, 0, 65, 65); // (5,5)-(24,24) less 40, cut at 0
        QTest::addRow("%s: an arrow alone", format) << format << TextNet{" >"} << QRect(0, 0, 85, 65); // (25,5)-(44,24)
        QTest::addRow("%s: place, arrow and transition in the middle", format)
            << format << TextNet{"", "", "", "", "", "", "          o", "          v", "          T"}
            << QRect(165, 85, 100, 140); // (205,125)-(224,184)
        QTest::addRow("%s: a diagonal to the cut bottom-right corner", format)
            << format
            << TextNet{"", "", "", "", "", "", "", "", "", "", "                    o", "                     c",
                   "                      T"}
            << QRect(365, 165, 119, 98); // (405,205)-(464,264), the area ends at (483,262)
        QTest::addRow("%s: a count of ten digits reaching right", format)
            << format << TextNet{"          o"} << QRect(165, 0, -1, 65); // the right edge: its text's, +40
        QTest::addRow("%s: nodes only beyond what the window shows", format)
            << format << TextNet{"                        o", "", "", "", "", "", "", "", "", "", "", "", "", "", "T"}
            << QRect(0, 0, 484, 263);
        QTest::addRow("%s: an empty net", format) << format << TextNet{} << QRect(0, 0, 484, 263);
    };
    for (const char *format : {"svg", "pdf", "png"})
        rows(format);
}

// The picture is the window's picture of that part of its net area: the
// shares of every place, transition and arrow shown, with their counts'
// texts, a node step more on each side, within the area; all of it when the
// area shows none.
void ExportTest::onlyTheNetIsCutToItsNodesAndArrowsWithANodesMargin()
{
    QFETCH(QString, format);
    QFETCH(TextNet, net);
    QFETCH(QRect, extent);
    WindowFixture w;
    if (w.form.devicePixelRatioF() != 1)
        QSKIP("compares with the window's pixels at 100 %");
    w.draw(net);
    if (extent.width() < 0) {
        w.setValue(6, 1, 2147483647);
        const int text = QFontMetrics(w.netArea()->font()).horizontalAdvance(QStringLiteral("2147483647"));
        extent.setRight(210 + text - 1 + 40); // the label starts 5 in from its node at x 205
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("net." + format);
    const std::optional<QString> error = exportPicture(*w.netArea(), path, TPictureExtent::OnlyTheNet);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(kindOf(contents(path)), format);

    if (format == "png") {
        const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QRect device(extent.topLeft() * 2, extent.size() * 2);
        QCOMPARE(picture.size(), device.size());
        const QString difference = firstDifference(picture, renderAt(w.netArea(), 2).copy(device));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        return;
    }
    if (format == "svg") {
        const auto parsed = svgElements(contents(path));
        QVERIFY(std::holds_alternative<QList<SvgElement>>(parsed));
        QXmlStreamReader svg(contents(path));
        while (
            !svg.atEnd() && !(svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("svg")))
            ;
        QCOMPARE(svg.attributes().value("viewBox").toString(),
            QStringLiteral("0 0 %1 %2").arg(extent.width()).arg(extent.height()));
    } else {
        const std::optional<QByteArray> info = run("pdfinfo", {path}, "poppler-utils");
        QVERIFY(info);
        const QString size = QStringLiteral("Page size: +%1 x %2 pts").arg(extent.width()).arg(extent.height());
        QVERIFY2(QString::fromUtf8(*info).contains(QRegularExpression(size)), info->constData());
    }
    const QImage shown = rendered(format, path, extent.size());
    if (shown.isNull())
        return; // the renderer's failure is told
    const QString difference = differenceFromTheWindow(shown, w, extent);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The check box under the kinds starts off; ticked, the picture is only the
// net, and the next dialog, in any window, opens ticked in the folder of the
// last picture; a cancelled dialog changes neither.
void ExportTest::onlyTheNetIsOffAtFirstAndRememberedWithTheFolder()
{
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    const QSize whole(2 * 484, 2 * 263), corner(2 * 65, 2 * 65); // PNG at twice the size
    {
        WindowFixture w;
        w.useRealBoxes();
        w.draw(TextNet{"1"});
        DialogAnswerer dialog({{{}, first.filePath("cut.png"), true}});
        QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialog.onlyTheNetShown, QList<bool>{false});
        QCOMPARE(QImage(first.filePath("cut.png")).size(), corner);
    }
    WindowFixture w;
    w.useRealBoxes();
    w.draw(TextNet{"1"});
    DialogAnswerer dialog(
        {{{}, {}, false}, {{}, "again.png"}, {{}, second.filePath("whole.png"), false}, {{}, "last.png"}});
    for (int k = 0; k < 4; ++k) {
        w.form.activateWindow(); // back to the window after each dialog, as a click on it does
        QVERIFY(waitForActiveWindow(&w.form));
        QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(dialog.answered, 4);
    QCOMPARE(dialog.onlyTheNetShown, QList<bool>({true, true, true, false}));
    QCOMPARE(dialog.folders, QStringList({first.path(), first.path(), first.path(), second.path()}));
    QCOMPARE(QImage(first.filePath("again.png")).size(), corner);
    QCOMPARE(QImage(second.filePath("whole.png")).size(), whole);
    QCOMPARE(QImage(second.filePath("last.png")).size(), whole);
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
}

// ---- Printing --------------------------------------------------------------------------------

void ExportTest::printedPageShowsTheNetAsTheWindowDoesWithItsNameBeneath_data()
{
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("page");
    QTest::newRow("every kind and arrow, editing, no file, on a page an inch wider than the net")
        << "every kind and arrow" << false << false << "the net's width and an inch";
    QTest::newRow("counts, run mode, from a file, on a page an inch wider than the net")
        << "counts of 1 to 10 digits" << true << true << "the net's width and an inch";
    QTest::newRow("full to the edges, run mode, on the window's own page (A4 across)")
        << "full to the edges" << true << true << "the window's own";
    QTest::newRow("every kind and arrow, on A4 upright") << "every kind and arrow" << false << true << "A4 upright";
    QTest::newRow("full to the edges, on a page wide and low")
        << "full to the edges" << false << false << "wide and low";
}

// Rendered by poppler, the page shows the net area as the window shows it
// (the keyboard's ring left out) at the top of its printable part, as wide as
// that, or as tall as leaves room for the caption and in the middle; the
// caption is the file's name, or "New net", centred beneath it; the counts
// are text. Printing is said and changes nothing in the net or its file.
void ExportTest::printedPageShowsTheNetAsTheWindowDoesWithItsNameBeneath()
{
    QFETCH(QString, net);
    QFETCH(bool, run);
    QFETCH(bool, file);
    QFETCH(QString, page);
    PrintFixture w;
    if (w.form.devicePixelRatioF() != 1)
        QSKIP("compares with the window's pixels at 100 %");
    ScreenReader reader;
    prepare(w, net, false, true);
    if (file) {
        QVERIFY(!writePnmlFile(w.dir.filePath("lab1.pnml"), w.form.net()));
        QVERIFY(w.form.openFile(w.dir.filePath("lab1.pnml")));
    }
    if (run)
        w.enter(WindowFixture::Mode::Run);
    const double margin = 36; // half an inch
    if (page == "the net's width and an inch")
        w.page = pageOf({484 + 2 * margin, 263 + 200}, margin);
    else if (page == "A4 upright")
        w.page = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 30, 20, 30));
    else if (page == "wide and low")
        w.page = pageOf({1000, 300}, margin);
    QVERIFY(w.tabIntoNet());
    const TNet before = w.form.net();
    const QString title = w.window()->title();
    const int steps = w.form.document.history()->count();
    const bool modified = w.form.document.isModified();
    reader.said().clear();
    w.printTo = w.dir.filePath("printed.pdf");
    w.print();

    const QString caption = file ? "lab1.pnml" : "New net";
    QCOMPARE(w.previews, QList<bool>{false});
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(reader.said(), QStringList{file ? "Printed lab1.pnml" : "Printed the net"});
    QCOMPARE(w.documentName, caption);
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(w.window()->title(), title);
    QCOMPARE(w.form.document.history()->count(), steps);
    QCOMPARE(w.form.document.isModified(), modified);
    QVERIFY(w.netArea()->hasFocus());
    if (page == "the window's own")
        QCOMPARE(w.layout.orientation(), QPageLayout::Landscape);

    // One pixel for each of the net's where it fills the printable width.
    const QRectF paper = w.layout.paintRect(QPageLayout::Point);
    const double dpi = 72 * 484 / paper.width(), px = dpi / 72;
    const QRectF full = w.layout.fullRect(QPageLayout::Point);
    const QImage shown = rendered("pdf", w.printTo, (full.size() * px).toSize());
    QVERIFY(!shown.isNull());
    const std::optional<QList<PdfWord>> words = pdfWords(w.printTo);
    QVERIFY(words);
    QStringList captionWords, counts, expectedCounts;
    QRectF captionBox;
    for (const PdfWord &word : *words) {
        if (caption.split(' ').contains(word.text) && word.box.top() > paper.top() + 100) {
            captionWords << word.text;
            captionBox |= word.box;
        } else {
            counts << word.text;
        }
    }
    for (const TItem &node : w.form.net().Items)
        if (node.X <= 12 && node.Y <= 7 && !node.Lab().isEmpty())
            expectedCounts << node.Lab();
    counts.sort();
    expectedCounts.sort();
    QCOMPARE(captionWords.join(' '), caption);
    QCOMPARE(counts, expectedCounts);

    // The grid's lines span the net area from (5, 5) to its far edges.
    const QRect ink = inkWithin(
        shown, QRectF(paper.topLeft() * px, QSizeF(paper.width(), captionBox.top() - paper.top()) * px).toRect());
    const double scale = ink.height() / 258.0; // rendered pixels to one of the window's: rows 5 to 262
    if (page != "wide and low") {
        const QPointF corner = paper.topLeft() * px;
        QVERIFY2(std::abs(ink.left() - (corner.x() + 5)) <= 1 && std::abs(ink.top() - (corner.y() + 5)) <= 1
                && std::abs(ink.right() - (corner.x() + 483)) <= 1,
            qPrintable(QStringLiteral("the net's lines cover %1, %2 to %3, %4; the printable part starts at %5, %6")
                           .arg(ink.left())
                           .arg(ink.top())
                           .arg(ink.right())
                           .arg(ink.bottom())
                           .arg(corner.x())
                           .arg(corner.y())));
    } else {
        // As tall as the room above the caption, in the middle of the width.
        const double left = ink.left() - 5 * scale - paper.left() * px;
        const double right = paper.right() * px - (ink.right() + scale);
        QVERIFY2(
            std::abs(left - right) <= 2, qPrintable(QStringLiteral("%1 px left, %2 px right").arg(left).arg(right)));
        QVERIFY(ink.width() < paper.width() * px - 10);
        QVERIFY(captionBox.bottom() <= paper.bottom());
    }
    QVERIFY2(captionBox.top() * px > ink.bottom(), "the caption is not beneath the net");
    QVERIFY2(std::abs(captionBox.center().x() - paper.center().x()) <= 1, "the caption is not centred");
    if (page == "the net's width and an inch") {
        w.control("BitBtn1")->setFocus(); // the window's picture without the keyboard's ring
        const QRect net = QRect(QPoint(static_cast<int>(margin), static_cast<int>(margin)), QSize(484, 263));
        const QString difference = differenceFromTheWindow(shown.copy(net), w, QRect(0, 0, 484, 263));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void ExportTest::printKeysAskFromEveryControlAndTheNet_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("preview");
    for (const KeyboardPlace &c : KeyboardPlaces)
        for (bool preview : {false, true})
            QTest::addRow("%s from %s%s", preview ? "Ctrl+Shift+P" : "Ctrl+P", c.name, c.run ? " in run mode" : "")
                << c.name << c.run << preview;
}

// Ctrl+P asks through the print dialog, Ctrl+Shift+P through the preview,
// once, wherever the keyboard is; the page is printed, and the keyboard
// stays where it was, in the same mode.
void ExportTest::printKeysAskFromEveryControlAndTheNet()
{
    QFETCH(QString, control);
    QFETCH(bool, run);
    QFETCH(bool, preview);
    PrintFixture w;
    w.draw(EveryKindAndArrow);
    if (run)
        w.enter(WindowFixture::Mode::Run);
    QWidget *focused = putKeyboardOn(w, control);
    QVERIFY(focused);
    const TNet before = w.form.net();
    w.printTo = w.dir.filePath("net.pdf");
    w.print(preview ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(w.previews, QList<bool>{preview});
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(kindOf(contents(w.printTo)), QString("pdf"));
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(!w.control("runPanel")->isHidden(), run);
    QVERIFY(focused->hasFocus());
}

void ExportTest::cancelledOrFailedPrintLeavesTheNetAndSaysSo_data()
{
    QTest::addColumn<QString>("printTo"); // none: cancelled
    QTest::addColumn<QString>("warning");
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("to a file in a folder that is not there")
        << "missing/net.pdf"
        << "Cannot print New net: the printer or its file could not be written to.";
}

// Nothing is said after a cancel; a printer that cannot be written to is
// named in a warning. The net, its history and the title stay.
void ExportTest::cancelledOrFailedPrintLeavesTheNetAndSaysSo()
{
    QFETCH(QString, printTo);
    QFETCH(QString, warning);
    PrintFixture w;
    ScreenReader reader;
    w.draw(EveryKindAndArrow);
    const TNet before = w.form.net();
    const int steps = w.form.document.history()->count();
    reader.said().clear();
    w.printTo = printTo.isEmpty() ? QString() : w.dir.filePath(printTo);
    w.print();
    QCOMPARE(w.previews, QList<bool>{false});
    QCOMPARE(w.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(reader.said(), QStringList());
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(w.form.document.history()->count(), steps);
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

PETRINET_TEST_MAIN(ExportTest, 0)
#include "tst_export.moc"
