// The net drawn on a screen of device pixel ratio 2 (run with QT_SCALE_FACTOR=2):
// as sharp as on a normal screen, in the same logical geometry.
#include "windowfixture.h"

#include <QImage>

#include <memory>

namespace {

constexpr int Ratio = 2;

// What a part of the net area shows, in device pixels.
QImage devicePixels(WindowFixture &w, const QRect &logical)
{
    return w.netArea()->grab(logical).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same part as a screen of ratio 1 shows it.
QImage normalPixels(WindowFixture &w, const QRect &logical)
{
    QImage picture(logical.size(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(1);
    w.netArea()->render(&picture, {}, QRegion(logical));
    return picture;
}

// Every pixel of a 1x picture as a Ratio x Ratio block.
QImage doubled(const QImage &picture)
{
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(picture.size() * Ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The first pixel where two pictures differ, for a readable failure.
QString firstDifference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TextNet)

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void geometryStaysInLogicalPixels();
    void glyphIsItsBitmapWithEveryPixelDoubled_data();
    void glyphIsItsBitmapWithEveryPixelDoubled();
    void nodeOutlineHasNoGreyEdge_data();
    void nodeOutlineHasNoGreyEdge();
    void gridLineIsTwoDevicePixelsOfPureGrey();
    void netIsItsNormalPictureWithEveryPixelDoubled();

private:
    // One window for all cases: each draws its whole net afresh.
    std::unique_ptr<WindowFixture> window;
};

// Everything below means something only on a screen of ratio 2.
void HiDpiTest::initTestCase()
{
    window = std::make_unique<WindowFixture>();
    if (window->form.devicePixelRatio() != Ratio)
        QFAIL(qPrintable(QStringLiteral("device pixel ratio is %1: run with QT_SCALE_FACTOR=%2")
                             .arg(window->form.devicePixelRatio())
                             .arg(Ratio)));
}

void HiDpiTest::cleanupTestCase()
{
    window.reset();
}

// Nodes, arc cells and the net area keep their sizes and places in logical pixels.
void HiDpiTest::geometryStaysInLogicalPixels()
{
    WindowFixture &w = *window;
    w.draw(TextNet{" "});
    QCOMPARE(w.netArea()->size(), QSize(484, 263));
    QCOMPARE(w.node(1, 1)->geometry(), QRect(5, 5, 20, 20));
    QCOMPARE(w.node(12, 7)->geometry(), QRect(445, 245, 20, 20));
    QCOMPARE(w.cell(2, 1)->geometry(), QRect(25, 5, 20, 20));
    QCOMPARE(w.cell(24, 13)->geometry(), QRect(465, 245, 20, 20));
    QCOMPARE(devicePixels(w, w.node(1, 1)->geometry()).size(), QSize(40, 40));
}

void HiDpiTest::glyphIsItsBitmapWithEveryPixelDoubled_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("file");
    QTest::newRow("down") << TextNet{" ", "v"} << QPoint(1, 2) << "down";
    QTest::newRow("up") << TextNet{" ", "^"} << QPoint(1, 2) << "up";
    QTest::newRow("left") << TextNet{" <"} << QPoint(2, 1) << "left";
    QTest::newRow("right") << TextNet{" >"} << QPoint(2, 1) << "right";
    QTest::newRow("down-right") << TextNet{" ", " c"} << QPoint(2, 2) << "down-right";
    QTest::newRow("down-left") << TextNet{" ", " z"} << QPoint(2, 2) << "down-left";
    QTest::newRow("up-left") << TextNet{" ", " q"} << QPoint(2, 2) << "up-left";
    QTest::newRow("up-right") << TextNet{" ", " e"} << QPoint(2, 2) << "up-right";
}

// An arrow shows each of its bitmap's pixels as a 2 x 2 block, with no
// smoothing: the black strokes stay black and two device pixels wide.
void HiDpiTest::glyphIsItsBitmapWithEveryPixelDoubled()
{
    QFETCH(TextNet, net);
    QFETCH(QPoint, cell);
    QFETCH(QString, file);
    WindowFixture &w = *window;
    w.draw(net);

    const QImage shown = devicePixels(w, w.cell(cell.x(), cell.y())->geometry());
    const QImage expected = doubled(QImage(":/resources/" + file + ".bmp"));
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

void HiDpiTest::nodeOutlineHasNoGreyEdge_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<QPoint>("node");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QRgb>("outline");
    QTest::newRow("place") << TextNet{"o"} << QPoint(1, 1) << false << Black;
    QTest::newRow("transition") << TextNet{"T"} << QPoint(1, 1) << false << Black;
    QTest::newRow("enabled transition") << TextNet{"1>T"} << QPoint(2, 1) << true << Blue;
    // An empty node's white diamond hides the grid lines that cross it.
    QTest::newRow("empty") << TextNet{" "} << QPoint(1, 1) << false << White;
}

// A place's circle and a transition's square are drawn in their outline
// colour on white and nothing in between, and the outline is closed all round.
void HiDpiTest::nodeOutlineHasNoGreyEdge()
{
    QFETCH(TextNet, net);
    QFETCH(QPoint, node);
    QFETCH(bool, running);
    QFETCH(QRgb, outline);
    WindowFixture &w = *window;
    w.draw(net);
    if (running)
        w.form.colorTransitions(true);

    const QImage shown = devicePixels(w, w.node(node.x(), node.y())->geometry());
    QCOMPARE(shown.size(), QSize(40, 40));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            QVERIFY2(pixel == White || pixel == outline,
                qPrintable(QStringLiteral("pixel (%1, %2) is #%3")
                               .arg(x)
                               .arg(y)
                               .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
    // Crossing the node through its centre, each way, meets the outline on
    // both sides of a white inside: two device pixels, to the node's edge.
    const int mid = shown.width() / 2;
    for (int x : {0, 1, 38, 39})
        QCOMPARE(shown.pixel(x, mid), outline);
    for (int y : {0, 1, 38, 39})
        QCOMPARE(shown.pixel(mid, y), outline);
    QCOMPARE(shown.pixel(mid, mid), White);
}

// A grid line is as crisp as the rest: two device pixels of pure grey,
// pure white on either side.
void HiDpiTest::gridLineIsTwoDevicePixelsOfPureGrey()
{
    WindowFixture &w = *window;
    w.draw(TextNet{" "});
    // The arc cells below node (1, 1) and to its right, without arcs: the
    // line through node column 1 runs down the middle of the first.
    const QRect between(5, 25, 40, 20);
    QImage expected(between.size() * Ratio, QImage::Format_RGB32);
    expected.fill(White);
    for (int y = 0; y < expected.height(); ++y)
        for (int x : {20, 21})
            expected.setPixel(x, y, Grey);

    const QImage shown = devicePixels(w, between);
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

// Nodes of every kind, arrows of every direction, empty nodes and grid lines:
// the whole net area is its ratio-1 picture with every pixel doubled.
void HiDpiTest::netIsItsNormalPictureWithEveryPixelDoubled()
{
    WindowFixture &w = *window;
    w.draw(TextNet{
        "T>o<T . T",
        "vc z^e",
        "o o>T . T",
        "^q  v",
        "T<o T T",
    });
    w.form.colorTransitions(true); // some outlines blue, some black
    const QRect area = w.netArea()->rect();

    const QImage shown = devicePixels(w, area);
    const QImage expected = doubled(normalPixels(w, area));
    QVERIFY2(shown == expected, qPrintable(firstDifference(shown, expected)));
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
