// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net at the device pixel ratios of common desktops (100 % to 300 %): every
// line of a kind one width, nodes one size with equal sides, arrows unbroken,
// and at whole ratios exactly the 100 % picture with each pixel enlarged.
// Clicks, and a screen reader's pointer, reach what is drawn there.
#include "firstdifference.h"
#include "netgeometry.h"
#include "renderat.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QImage>
#include <qpa/qplatformwindow.h>

#include <cmath>
#include <memory>
#include <set>

Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(CellPos)

namespace {

// The device pixels that a logical rectangle of the net area covers.
QRect deviceCover(const QRect &logical, double ratio)
{
    const int left = int(std::floor(logical.left() * ratio)), top = int(std::floor(logical.top() * ratio));
    return QRect(QPoint(left, top),
        QPoint(int(std::ceil((logical.right() + 1) * ratio)) - 1, int(std::ceil((logical.bottom() + 1) * ratio)) - 1));
}

// The smallest rectangle around the pixels of one colour within an area.
QRect boundsOf(const QImage &picture, const QRect &area, QRgb colour)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Lengths of the runs of one colour along a row or a column of a picture.
QList<int> runs(const QImage &picture, QPoint from, QPoint step, int count, QRgb colour)
{
    QList<int> lengths;
    int run = 0;
    for (int k = 0; k < count; ++k, from += step) {
        if (picture.pixel(from) == colour) {
            ++run;
            continue;
        }
        if (run)
            lengths << run;
        run = 0;
    }
    if (run)
        lengths << run;
    return lengths;
}

// How many pieces the pixels of one colour make, neighbours counted all round.
int pieces(const QImage &picture, const QRect &area, QRgb colour)
{
    std::set<std::pair<int, int>> left;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) == colour)
                left.insert({x, y});
    int count = 0;
    while (!left.empty()) {
        ++count;
        std::vector<std::pair<int, int>> todo{*left.begin()};
        left.erase(left.begin());
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const auto it = left.find({x + dx, y + dy}); it != left.end()) {
                        todo.push_back(*it);
                        left.erase(it);
                    }
        }
    }
    return count;
}

QString pixelName(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// A left click at a device pixel of the window, where a pointer on a screen of
// this ratio reports it: at 175 % device pixel 7 is window position 4.
void clickDevicePixel(QWindow *window, QPoint device)
{
    const QPointF local = QPointF(device) / window->devicePixelRatio();
    const QPointF global = window->mapToGlobal(local);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval; // never part of a double click
    qt_handleMouseEvent(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
        ++QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

// Clicks at device pixels of the window, each with what it must reach, worked
// out by hand from the lattice: a logical position x lies at device pixel
// round(x * ratio), halves rounded up, the net area's corner (10, 24) in the
// window included; a node is floor(20 * ratio) device pixels across; the
// cells between nodes fill the rest of their share. At 175 %:
//   the net area's corner        (round(17.5), round(42))        = (18, 42)
//   node (3, 2) at logical (85, 45) in the net area:
//                                (round(148.75), round(78.75))   = (149, 79), 35 across,
//   so its device pixels in the window run from (167, 121) to (201, 155);
//   node (12, 7) at (445, 245):  (779, 429), cut off by the net area's bottom,
//   round(263 * 1.75) = 460, after row 459: window pixel (831, 501) is its last.
struct WorkedClick {
    double ratio;
    const char *what;
    QPoint device; // in the window
    NodePos node; // the node it makes a place, if any
    CellPos cell; // the arc cell it turns, if any
};
const QPoint NoClick(-1, -1);
const WorkedClick workedClicks[] = {
    {1.25, "node (3, 2), top left pixel", {119, 86}, {3, 2}, {}},
    {1.25, "node (3, 2), bottom right pixel", {143, 110}, {3, 2}, {}},
    {1.25, "cell right of node (3, 2)", {144, 110}, {}, {6, 3}},
    {1.25, "cell below node (3, 2)", {143, 111}, {}, {5, 4}},
    {1.25, "cell up left of node (3, 2)", {118, 85}, {}, {4, 2}},
    {1.25, "node (12, 7), last pixel shown", {593, 358}, {12, 7}, {}},
    {1.25, "below the net area", {593, 359}, {}, {}},
    {1.5, "node (3, 2), top left pixel", {143, 104}, {3, 2}, {}},
    {1.5, "node (3, 2), bottom right pixel", {172, 133}, {3, 2}, {}},
    {1.5, "cell right of node (3, 2)", {173, 133}, {}, {6, 3}},
    {1.5, "cell below node (3, 2)", {172, 134}, {}, {5, 4}},
    {1.5, "cell up left of node (3, 2)", {142, 103}, {}, {4, 2}},
    {1.5, "node (12, 7), last pixel shown", {712, 430}, {12, 7}, {}},
    {1.5, "below the net area", {712, 431}, {}, {}},
    {1.75, "node (3, 2), top left pixel", {167, 121}, {3, 2}, {}},
    {1.75, "node (3, 2), bottom right pixel", {201, 155}, {3, 2}, {}},
    {1.75, "cell right of node (3, 2)", {202, 155}, {}, {6, 3}},
    {1.75, "cell below node (3, 2)", {201, 156}, {}, {5, 4}},
    {1.75, "cell up left of node (3, 2)", {166, 120}, {}, {4, 2}},
    {1.75, "node (12, 7), last pixel shown", {831, 501}, {12, 7}, {}},
    {1.75, "below the net area", {831, 502}, {}, {}},
    {2, "node (3, 2), top left pixel", {190, 138}, {3, 2}, {}},
    {2, "node (3, 2), bottom right pixel", {229, 177}, {3, 2}, {}},
    {2, "cell right of node (3, 2)", {230, 177}, {}, {6, 3}},
    {2, "cell below node (3, 2)", {229, 178}, {}, {5, 4}},
    {2, "cell up left of node (3, 2)", {189, 137}, {}, {4, 2}},
    {2, "node (12, 7), last pixel shown", {949, 573}, {12, 7}, {}},
    {2, "below the net area", {949, 574}, {}, {}},
};

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gridLinesAreOneWidth_data() { ratios(); }
    void gridLinesAreOneWidth();
    void nodesAreOneSizeWithEqualSides_data() { ratios(); }
    void nodesAreOneSizeWithEqualSides();
    void arrowStrokesAreUnbrokenAndOneWidth_data();
    void arrowStrokesAreUnbrokenAndOneWidth();
    void arrowHidesTheGridLineAndCountBehindIt_data() { ratios(); }
    void arrowHidesTheGridLineAndCountBehindIt();
    void wholeRatioIsTheNormalPictureEnlarged_data();
    void wholeRatioIsTheNormalPictureEnlarged();
    void countsAreDrawnAtDeviceResolution();
    void clicksReachWhatIsDrawnThere_data() { ratios(); }
    void clicksReachWhatIsDrawnThere();
    void clicksLandOnTheNodeOrCellDrawnThere_data();
    void clicksLandOnTheNodeOrCellDrawnThere();
    void screenShowsThePictureOfItsRatio();
    void screenFollowsTheKeyboardCursor();
    void pointNamesThePositionWhoseRectangleHoldsIt();

private:
    // The ratios of common desktops, each with the width its lines must have:
    // round(ratio) device pixels.
    static void ratios()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("line");
        QTest::newRow("100 %") << 1.0 << 1;
        QTest::newRow("125 %") << 1.25 << 1;
        QTest::newRow("150 %") << 1.5 << 2;
        QTest::newRow("175 %") << 1.75 << 2;
        QTest::newRow("200 %") << 2.0 << 2;
        QTest::newRow("250 %") << 2.5 << 3;
        QTest::newRow("300 %") << 3.0 << 3;
    }

    // One window for all cases: each draws its whole net afresh.
    std::unique_ptr<WindowFixture> window;
};

void HiDpiTest::initTestCase()
{
    window = std::make_unique<WindowFixture>();
}

void HiDpiTest::cleanupTestCase()
{
    window.reset();
}

// Across the empty cells below the first row of nodes every vertical line is
// one run of grey of the line width, and so is every horizontal line across
// the cells right of the first column.
void HiDpiTest::gridLinesAreOneWidth()
{
    QFETCH(double, ratio);
    QFETCH(int, line);
    WindowFixture &w = *window;
    w.draw(TextNet{" "});
    const QImage picture = renderAt(w.netArea(), ratio);

    const QRect across = deviceCover(w.cellRect(1, 2), ratio); // between node rows 1 and 2
    const int row = across.center().y();
    const QList<int> vertical = runs(picture, {0, row}, {1, 0}, picture.width(), Grey);
    QCOMPARE(vertical.size(), 12); // node columns 1 to 12 show
    for (int width : vertical)
        QCOMPARE(width, line);

    const int column = deviceCover(w.cellRect(2, 1), ratio).center().x();
    const QList<int> horizontal = runs(picture, {column, 0}, {0, 1}, picture.height(), Grey);
    QCOMPARE(horizontal.size(), 7); // node rows 1 to 7 show
    for (int width : horizontal)
        QCOMPARE(width, line);
}

// Places, transitions and marked transitions apart from each other and from
// any arrow: every node is a square of one device size; a transition's square
// is its outline with four sides of the line width, a place's circle touches
// the middle of each side with the line width and leaves the corners white.
void HiDpiTest::nodesAreOneSizeWithEqualSides()
{
    QFETCH(double, ratio);
    QFETCH(int, line);
    WindowFixture &w = *window;
    w.draw(TextNet{"T . o . T", "", "o . T . o", "", "T . o . T"});
    w.change([](TNet &net) {
        net.Items(5, 1).setMarked(true);
        net.Items(3, 2).setMarked(true);
    });
    const QImage picture = renderAt(w.netArea(), ratio);

    QSet<int> sizes;
    for (int I = 1; I <= 5; I += 2)
        for (int J = 1; J <= 3; ++J) {
            const TItem &node = *w.node(I, J);
            const QRgb ink = node.isMarked() ? Blue : Black;
            const QRect box = boundsOf(picture, deviceCover(w.nodeRect(I, J), ratio), ink);
            const QString where = QStringLiteral("node (%1, %2)").arg(I).arg(J);
            QVERIFY2(box.width() == box.height(), qPrintable(where + " is not square"));
            sizes << box.width();
            const QPoint mid = box.center();
            const QList<int> acrossRow = runs(picture, {box.left(), mid.y()}, {1, 0}, box.width(), ink);
            const QList<int> acrossColumn = runs(picture, {mid.x(), box.top()}, {0, 1}, box.height(), ink);
            QCOMPARE(acrossRow, (QList<int>{line, line}));
            QCOMPARE(acrossColumn, (QList<int>{line, line}));
            QCOMPARE(picture.pixel(mid), White);
            const QRgb corner = node.State() == TItemState::Transition ? ink : White;
            for (QPoint p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                QVERIFY2(picture.pixel(p) == corner, qPrintable(where + " has the wrong corner at " + pixelName(p)));
            if (node.State() == TItemState::Transition) // its outline runs unbroken along each side
                for (int k = 0; k < line; ++k) {
                    QCOMPARE(runs(picture, box.topLeft() + QPoint(0, k), {1, 0}, box.width(), ink).size(), 1);
                    QCOMPARE(runs(picture, box.topLeft() + QPoint(k, 0), {0, 1}, box.height(), ink).size(), 1);
                }
        }
    QCOMPARE(sizes.size(), 1);
    QVERIFY(std::abs(*sizes.begin() - 20 * ratio) <= 1);
}

void HiDpiTest::arrowStrokesAreUnbrokenAndOneWidth_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("arrow"); // a one-arrow net in text
    QTest::addColumn<CellPos>("cell");
    // Rows of the text picture split at '|'; each arrow away from every node.
    const struct {
        const char *name, *net;
        CellPos cell;
    } arrows[] = {
        {"down", " |  v", {3, 2}},
        {"up", " |  ^", {3, 2}},
        {"left", " | |   <", {4, 3}},
        {"right", " | |   >", {4, 3}},
        {"down-right", " |   c", {4, 2}},
        {"down-left", " |   z", {4, 2}},
        {"up-left", " |   q", {4, 2}},
        {"up-right", " |   e", {4, 2}},
    };
    const struct {
        const char *name;
        double ratio;
        int line;
    } screens[] = {{"100 %", 1, 1}, {"125 %", 1.25, 1}, {"150 %", 1.5, 2}, {"175 %", 1.75, 2}, {"200 %", 2, 2},
        {"250 %", 2.5, 3}, {"300 %", 3, 3}};
    for (const auto &s : screens)
        for (const auto &a : arrows)
            QTest::addRow("%s, %s", a.name, s.name) << s.ratio << s.line << QString::fromLatin1(a.net) << a.cell;
}

// Each arrow is one unbroken piece of black, and its shaft, away from the
// head, is the line width across: along every row for a vertical or
// diagonal shaft, along every column for a horizontal one.
void HiDpiTest::arrowStrokesAreUnbrokenAndOneWidth()
{
    QFETCH(double, ratio);
    QFETCH(int, line);
    QFETCH(QString, arrow);
    QFETCH(CellPos, cell);
    WindowFixture &w = *window;
    std::vector<std::string> lines;
    for (const QString &row : arrow.split('|'))
        lines.push_back(row.toStdString());
    const TextNet net(lines);
    QVERIFY(!isNoArc(net.code(cell)));
    w.draw(net);
    const QImage picture = renderAt(w.netArea(), ratio);

    const QRect area = deviceCover(w.cellRect(cell.c, cell.r), ratio);
    const QRect glyph = boundsOf(picture, area, Black);
    QVERIFY(!glyph.isEmpty());
    QCOMPARE(pieces(picture, area, Black), 1);
    QVERIFY(std::abs(std::max(glyph.width(), glyph.height()) - 20 * ratio) <= 1);

    // The shaft alone: the two fifths of the glyph away from the head.
    const int code = net.code(cell);
    const bool headAtEnd
        = code == ArcCode::Down || code == ArcCode::Right || code == ArcCode::DownRight || code == ArcCode::DownLeft;
    const bool horizontal = code == ArcCode::Left || code == ArcCode::Right;
    const int length = horizontal ? glyph.width() : glyph.height(), shaft = length * 2 / 5;
    const int first = (horizontal ? glyph.left() : glyph.top()) + (headAtEnd ? 0 : length - shaft);
    for (int k = first; k < first + shaft; ++k)
        if (horizontal)
            QCOMPARE(runs(picture, {k, glyph.top()}, {0, 1}, glyph.height(), Black), QList<int>{line});
        else
            QCOMPARE(runs(picture, {glyph.left(), k}, {1, 0}, glyph.width(), Black), QList<int>{line});
}

// An arrow is opaque at every ratio: its cell shows pure black strokes on pure
// white, and nothing of what lies behind, neither the grey grid line beside
// an up arrow's shaft nor the digits of a count that reaches into the cell.
void HiDpiTest::arrowHidesTheGridLineAndCountBehindIt()
{
    QFETCH(double, ratio);
    WindowFixture &w = *window;
    w.draw(TextNet{"o<", "^", "o>", "v"});
    w.setValue(1, 1, INT_MAX); // ten digits, across the next cell
    w.setValue(1, 2, INT_MAX);
    const QImage picture = renderAt(w.netArea(), ratio);
    for (const CellPos cell : {CellPos{2, 1}, CellPos{1, 2}, CellPos{2, 3}, CellPos{1, 4}}) {
        // The cell's share: logical x at device pixel round(x * ratio), halves up.
        const auto device = [&](int logical) { return int(std::floor(logical * ratio + 0.5)); };
        const QRect share(QPoint(device((cell.c - 1) * 20 + 5), device((cell.r - 1) * 20 + 5)),
            QPoint(device(cell.c * 20 + 5) - 1, device(cell.r * 20 + 5) - 1));
        int black = 0;
        for (int y = share.top(); y <= share.bottom(); ++y)
            for (int x = share.left(); x <= share.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                black += p == Black;
                if (p != Black && p != White)
                    QFAIL(qPrintable(QStringLiteral("cell (%1, %2) shows #%3 at device pixel %4")
                                         .arg(cell.c)
                                         .arg(cell.r)
                                         .arg(p, 8, 16, QLatin1Char('0'))
                                         .arg(pixelName({x, y}))));
            }
        QVERIFY(black > 0);
    }
}

void HiDpiTest::wholeRatioIsTheNormalPictureEnlarged_data()
{
    QTest::addColumn<int>("ratio");
    QTest::newRow("200 %") << 2;
    QTest::newRow("300 %") << 3;
}

// Nodes of every kind, arrows of every direction, empty nodes and grid lines:
// at a whole ratio n the net area is its 100 % picture with every pixel n x n.
void HiDpiTest::wholeRatioIsTheNormalPictureEnlarged()
{
    QFETCH(int, ratio);
    WindowFixture &w = *window;
    w.draw(TextNet{
        "T>o<T . T",
        "vc z^e",
        "o o>T . T",
        "^q  v",
        "T<o T T",
    });
    w.form.colorTransitions(true); // some outlines blue, some black

    const QImage shown = renderAt(w.netArea(), ratio);
    const QImage normal = renderAt(w.netArea(), 1);
    const QImage expected = normal.scaled(normal.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

// A count is text, drawn at the screen's resolution rather than enlarged: at
// 200 % some of its 2 x 2 blocks are not of one colour.
void HiDpiTest::countsAreDrawnAtDeviceResolution()
{
    WindowFixture &w = *window;
    w.draw(TextNet{"o"});
    w.setValue(1, 1, 48);
    const QImage picture = renderAt(w.netArea(), 2);
    const QRect label = deviceCover(w.labelRect(1, 1), 2);
    int mixed = 0, inked = 0;
    for (int y = label.top(); y + 1 <= label.bottom(); y += 2)
        for (int x = label.left(); x + 1 <= label.right(); x += 2) {
            const QRgb a = picture.pixel(x, y);
            mixed += a != picture.pixel(x + 1, y) || a != picture.pixel(x, y + 1) || a != picture.pixel(x + 1, y + 1);
            inked += qGray(a) < 96;
        }
    QVERIFY(inked > 0);
    QVERIFY(mixed > 0);
}

// At every ratio a click reaches what is drawn under it: a node's square to
// its last device pixel, the margin and the cell beside it just outside, an
// arrow's strokes, and a count's digits wherever no cell lies over them.
void HiDpiTest::clicksReachWhatIsDrawnThere()
{
    QFETCH(double, ratio);
    WindowFixture &w = *window;
    w.draw(TextNet{"T>o T . T"});
    w.setValue(2, 1, 100000); // across the empty cell and into the next node
    const QImage picture = renderAt(w.netArea(), ratio);
    const TNetGeometry geometry(ratio);
    const auto hit = [&](QPoint p) {
        return whatIsAt(w.form.net(), geometry, picture.size(), p,
            [&](const QString &text) { return w.netArea()->labelSize(text); });
    };
    const auto check = [&](QPoint p, THit::Kind kind, NodePos node, CellPos cell = {}) {
        const THit found = hit(p);
        const THit expected{kind, kind == THit::Cell ? NodePos{} : node, cell};
        QVERIFY2(found == expected,
            qPrintable(QStringLiteral("device pixel %1 reaches kind %2 at node (%3, %4), cell (%5, %6)")
                           .arg(pixelName(p))
                           .arg(found.kind)
                           .arg(found.node.I)
                           .arg(found.node.J)
                           .arg(found.cell.c)
                           .arg(found.cell.r)));
    };

    // A transition with no arrow beside it, so that its square is all the ink around.
    const QRect box = boundsOf(picture, deviceCover(w.nodeRect(5, 1), ratio), Black);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            check({x, y}, THit::Node, {5, 1});
    check(box.topLeft() - QPoint(1, 0), THit::Cell, {}, {8, 1});
    check(box.topLeft() - QPoint(0, 1), THit::Nothing, {}); // the margin
    check(box.topRight() + QPoint(1, 0), THit::Cell, {}, {10, 1});
    check(box.bottomLeft() + QPoint(0, 1), THit::Cell, {}, {9, 2});
    check(QPoint(0, box.center().y()), THit::Nothing, {});

    const QRect arrowArea = deviceCover(w.cellRect(2, 1), ratio);
    const QRect arrow = boundsOf(picture, arrowArea.adjusted(1, 1, -1, -1), Black);
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            if (picture.pixel(x, y) == Black)
                check({x, y}, THit::Cell, {}, {2, 1});

    // The count's digits: on its own place and on the next node they take the
    // click; in the empty cell between, the cell does.
    int digits = 0;
    const QRect label = deviceCover(w.labelRect(2, 1), ratio).adjusted(1, 1, -1, -1);
    for (int I : {2, 3}) {
        const QRect box = deviceCover(w.nodeRect(I, 1), ratio) & label;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 96 && hit({x, y}).kind != THit::Cell) {
                    check({x, y}, THit::Label, {2, 1});
                    ++digits;
                }
    }
    QVERIFY(digits > 20);
    const QRect between = deviceCover(w.cellRect(4, 1), ratio);
    check(QPoint(between.center().x(), boundsOf(picture, deviceCover(w.labelRect(2, 1), ratio), Black).center().y()),
        THit::Cell, {}, {4, 1});
    const QRect next = boundsOf(picture, deviceCover(w.nodeRect(3, 1), ratio), Black);
    check(next.bottomRight(), THit::Node, {3, 1});
}

void HiDpiTest::clicksLandOnTheNodeOrCellDrawnThere_data()
{
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<NodePos>("node");
    QTest::addColumn<CellPos>("cell");
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    int rows = 0;
    for (const WorkedClick &click : workedClicks)
        if (click.ratio == ratio) {
            QTest::newRow(click.what) << click.device << click.node << click.cell;
            ++rows;
        }
    if (rows == 0)
        QTest::newRow("none worked out") << NoClick << NodePos{} << CellPos{};
}

// On this process's screen (QT_SCALE_FACTOR: 1.25, 1.5, 1.75 or 2), a click
// at a device pixel of the window makes the node worked out for it a place or
// turns the arc cell worked out for it, and changes nothing else.
void HiDpiTest::clicksLandOnTheNodeOrCellDrawnThere()
{
    QFETCH(QPoint, device);
    QFETCH(NodePos, node);
    QFETCH(CellPos, cell);
    if (device == NoClick)
        QSKIP("no clicks are worked out for this screen's ratio");
    WindowFixture &w = *window;
    w.draw(TextNet{});
    clickDevicePixel(w.window(), device);
    for (const TItem &n : w.form.net().Items)
        QCOMPARE(n.State(), (NodePos{n.X, n.Y} == node ? TItemState::Place : TItemState::Empty));
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r}))
                QCOMPARE(w.cell(c, r)->Tag(), (noArcCode(cellClass({c, r})) + (CellPos{c, r} == cell ? 1 : 0)));
}

// Whatever the test process's own ratio (QT_SCALE_FACTOR), the screen shows
// the net as the checks above see it, after the repaints that clicks cause.
void HiDpiTest::screenShowsThePictureOfItsRatio()
{
    WindowFixture &w = *window;
    w.draw(TextNet{"T>o", "v", "o"}); // no counts: text comes out a little different at another offset
    QVERIFY(!w.shownNetPicture().isNull());
    w.clickNode(3, 2); // a new place, painted where it changed
    w.clickCell(2, 2); // a new arrow
    const QImage expected = renderAt(w.netArea(), w.form.devicePixelRatioF());
    const QImage shown = w.shownNetPicture();
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

// Whatever the test process's own ratio (CTest runs this at 100, 125, 150,
// 175 and 200 %): after each key that moves the keyboard cursor, the screen
// shows the net as a fresh picture of it does, with the ring at its new place:
// no piece of the ring left where it was, none missing where it now is.
// Nothing else repaints the net between the keys and the look.
void HiDpiTest::screenFollowsTheKeyboardCursor()
{
    WindowFixture w; // a window of its own: the net keeps the keyboard
    // Every kind of position, the last column and row among them; no counts,
    // whose text comes out a little different at another offset.
    w.draw(TextNet{"T>o T                 T>", "vc z                   c", "o o<T", "", "", "", "", "", "", "", "",
        " c                    ^", "T>o                   T>"});
    QVERIFY(!w.shownNetPicture().isNull());
    QVERIFY(w.tabIntoNet());
    const double ratio = w.form.devicePixelRatioF();
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        CellPos to;
    } walk[] = {
        {"Right", Qt::Key_Right, {}, {2, 1}},
        {"Right", Qt::Key_Right, {}, {3, 1}},
        {"Down", Qt::Key_Down, {}, {3, 2}},
        {"Left", Qt::Key_Left, {}, {2, 2}},
        {"Down", Qt::Key_Down, {}, {2, 3}},
        {"Up", Qt::Key_Up, {}, {2, 2}},
        {"Up", Qt::Key_Up, {}, {2, 1}},
        {"End", Qt::Key_End, {}, {24, 1}},
        {"Down", Qt::Key_Down, {}, {24, 2}},
        {"Left", Qt::Key_Left, {}, {23, 2}},
        {"Home", Qt::Key_Home, {}, {1, 2}},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, {24, 13}},
        {"Left", Qt::Key_Left, {}, {23, 13}},
        {"Up", Qt::Key_Up, {}, {23, 12}},
        {"Home", Qt::Key_Home, {}, {1, 12}},
        {"Down", Qt::Key_Down, {}, {1, 13}},
        {"Right", Qt::Key_Right, {}, {2, 13}},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {1, 1}},
    };
    for (const auto &step : walk) {
        QTest::keyClick(w.window(), step.key, step.modifiers);
        const CellPos at = w.netArea()->cursorPosition();
        const QString where = QStringLiteral("%1 to (%2, %3)").arg(QLatin1String(step.name)).arg(at.c).arg(at.r);
        QVERIFY2(at == step.to, qPrintable(where));
        const QImage shown = w.shownNetPicture(), expected = renderAt(w.netArea(), ratio);
        QVERIFY2(shown == expected, qPrintable(where + QStringLiteral(": ") + firstDifference(shown, expected)));
    }
}

// A screen reader's mouse review asks the net for the position at the pointer:
// every point of a position's rectangle, its right and bottom edges included,
// names that position, and the point just past an edge names the neighbour
// there, or nothing past the net area. Whatever the process's ratio, and with
// the window a device pixel further right or down as well, between two logical
// pixels. (Only the offscreen platform moves a window at once and exactly;
// elsewhere the window stays where it is.)
void HiDpiTest::pointNamesThePositionWhoseRectangleHoldsIt()
{
    WindowFixture w;
    QAccessibleInterface *net = QAccessible::queryAccessibleInterface(w.netArea());
    QPlatformWindow *platformWindow = w.window()->handle();
    QVERIFY(net && platformWindow);
    const QRect placed = platformWindow->geometry();
    QList<QPoint> shifts{{0, 0}};
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        shifts << QPoint(1, 0) << QPoint(0, 1) << QPoint(1, 1);
    for (const QPoint shift : shifts) {
        platformWindow->setGeometry(placed.translated(shift));
        QCoreApplication::processEvents();
        const QPoint device = platformWindow->geometry().topLeft();
        for (int k = 0; k < 13 * 24; ++k) {
            const int row = k / 24, column = k % 24;
            QAccessibleInterface *cell = net->child(k);
            QVERIFY(cell);
            const QRect r = cell->rect();
            // The child each point must name, by its index: row * 24 + column.
            const struct {
                const char *what;
                QPoint point;
                int child;
            } points[] = {
                {"top left", r.topLeft(), k},
                {"top right", r.topRight(), k},
                {"bottom left", r.bottomLeft(), k},
                {"bottom right", r.bottomRight(), k},
                {"right of the right edge", r.topRight() + QPoint(1, 0), column < 23 ? k + 1 : -1},
                {"below the bottom edge", r.bottomLeft() + QPoint(0, 1), row < 12 ? k + 24 : -1},
                {"left of the left edge", r.bottomLeft() - QPoint(1, 0), column > 0 ? k - 1 : -1},
                {"above the top edge", r.topRight() - QPoint(0, 1), row > 0 ? k - 24 : -1},
            };
            for (const auto &p : points) {
                QAccessibleInterface *found = net->childAt(p.point.x(), p.point.y());
                const int named = found ? net->indexOfChild(found) : -1;
                QVERIFY2(named == p.child,
                    qPrintable(QStringLiteral("window at device pixel (%1, %2), child %3 (row %4, column %5): the "
                                              "point %6 (%7, %8) names child %9, not %10")
                                   .arg(device.x())
                                   .arg(device.y())
                                   .arg(k)
                                   .arg(row)
                                   .arg(column)
                                   .arg(QLatin1String(p.what))
                                   .arg(p.point.x())
                                   .arg(p.point.y())
                                   .arg(named)
                                   .arg(p.child)));
            }
        }
    }
}

PETRINET_TEST_MAIN(HiDpiTest, 0) // pictures at chosen ratios, the screen at any
#include "tst_hidpi.moc"
