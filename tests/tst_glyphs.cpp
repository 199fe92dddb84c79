// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The eight arrow glyphs: 20 x 20, 24 bits a pixel, black one-pixel strokes on
// white, exactly as drawn below, and each shown for its own arc code.
#include "netgeometry.h"
#include "windowfixture.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <set>

namespace {

// Both ends belong to the stroke and must share a row, a column or a 45-degree diagonal: pixelsOf
// walks from one to the other and stops only on meeting the second exactly.
struct Stroke {
    QPoint from, to;
};

// All pixels of straight horizontal, vertical or 45-degree strokes, ends included.
std::set<std::pair<int, int>> pixelsOf(const QList<Stroke> &strokes)
{
    // A set, so that a pixel where strokes meet counts once and the size can be compared with
    // blackPixels.
    std::set<std::pair<int, int>> pixels;
    for (const Stroke &s : strokes) {
        // Each pair of comparisons gives the sign of the difference, -1, 0 or 1. From (15, 14) to
        // (11, 18) the step is (-1, 1), which visits five pixels.
        const QPoint step(
            (s.to.x() > s.from.x()) - (s.to.x() < s.from.x()), (s.to.y() > s.from.y()) - (s.to.y() < s.from.y()));
        // The end is tested after the insert, so it is included, and a stroke whose ends coincide
        // gives one pixel.
        for (QPoint p = s.from;; p += step) {
            pixels.insert({p.x(), p.y()});
            if (p == s.to)
                break;
        }
    }
    return pixels;
}

} // namespace

// Lets a stroke list travel through a test table's column and QFETCH; the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(QList<Stroke>)

class GlyphsTest : public QObject {
    Q_OBJECT

private slots:
    void glyphIsExactlyItsStrokes_data();
    void glyphIsExactlyItsStrokes();
    void arcCellShowsTheGlyphOfItsCode_data();
    void arcCellShowsTheGlyphOfItsCode();
    void strokesDrawnAtNormalSizeAreTheBitmap_data();
    void strokesDrawnAtNormalSizeAreTheBitmap();
};

// Straight arrows have a shaft of 20 pixels and two barbs of 5 that share no pixel with it: 30.
// Diagonal ones have 20 and two barbs of 9, all three meeting in the corner at the tip, so 20 + 9
// + 9 - 2 = 36.
void GlyphsTest::glyphIsExactlyItsStrokes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<int>("blackPixels");
    QTest::newRow("down") << "down" << QList<Stroke>{{{10, 0}, {10, 19}}, {{5, 14}, {9, 18}}, {{15, 14}, {11, 18}}}
                          << 30;
    QTest::newRow("up") << "up" << QList<Stroke>{{{9, 0}, {9, 19}}, {{4, 5}, {8, 1}}, {{14, 5}, {10, 1}}} << 30;
    QTest::newRow("left") << "left" << QList<Stroke>{{{0, 10}, {19, 10}}, {{5, 5}, {1, 9}}, {{5, 15}, {1, 11}}} << 30;
    QTest::newRow("right") << "right" << QList<Stroke>{{{0, 10}, {19, 10}}, {{14, 5}, {18, 9}}, {{14, 15}, {18, 11}}}
                           << 30;
    QTest::newRow("down-right") << "down-right"
                                << QList<Stroke>{{{0, 0}, {19, 19}}, {{19, 11}, {19, 19}}, {{11, 19}, {19, 19}}} << 36;
    QTest::newRow("up-left") << "up-left" << QList<Stroke>{{{0, 0}, {19, 19}}, {{0, 0}, {8, 0}}, {{0, 0}, {0, 8}}}
                             << 36;
    QTest::newRow("down-left") << "down-left"
                               << QList<Stroke>{{{19, 0}, {0, 19}}, {{0, 11}, {0, 19}}, {{0, 19}, {8, 19}}} << 36;
    QTest::newRow("up-right") << "up-right" << QList<Stroke>{{{19, 0}, {0, 19}}, {{11, 0}, {19, 0}}, {{19, 0}, {19, 8}}}
                              << 36;
}

// Every pixel of a stroke is black and every other pixel white.
void GlyphsTest::glyphIsExactlyItsStrokes()
{
    QFETCH(QString, file);
    QFETCH(QList<Stroke>, strokes);
    QFETCH(int, blackPixels);

    QFile bitmap(":/resources/" + file + ".bmp");
    QVERIFY(bitmap.open(QIODevice::ReadOnly));
    const QByteArray bytes = bitmap.readAll();
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    // The depth is read from the raw file, at byte 14 of the info header after the 14-byte file
    // header, because the conversion to RGB32 below would hide it.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24)); // bits per pixel

    const QImage glyph = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    // Checked before the loop, so that every pixel asked for lies inside the image.
    QCOMPARE(glyph.size(), QSize(20, 20));
    const auto black = pixelsOf(strokes);
    // Checks the table itself: a mistyped end that changes the number of pixels fails here, before
    // any comparison with the bitmap.
    QCOMPARE(int(black.size()), blackPixels);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(glyph.pixel(x, y), black.count({x, y}) ? Black : White);
}

// An empty file name stands for no glyph. Codes 0, 5 and 10 are the arrowless ones of vertical,
// horizontal and diagonal cells.
void GlyphsTest::arcCellShowsTheGlyphOfItsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file");
    QTest::newRow("1") << 1 << "down";
    QTest::newRow("2") << 2 << "up";
    QTest::newRow("6") << 6 << "left";
    QTest::newRow("7") << 7 << "right";
    QTest::newRow("11") << 11 << "down-right";
    QTest::newRow("12") << 12 << "down-left";
    QTest::newRow("13") << 13 << "up-left";
    QTest::newRow("14") << 14 << "up-right";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("5") << 5 << "";
    QTest::newRow("10") << 10 << "";
}

// Each arrow code shows its own glyph; the no-arc codes show none.
void GlyphsTest::arcCellShowsTheGlyphOfItsCode()
{
    QFETCH(int, code);
    QFETCH(QString, file);
    WindowFixture w;
    // Both sides are brought to one format, since images of different formats do not compare
    // equal. A null image stays null through the conversion.
    const QImage shown = w.form.glyphFor(code).toImage().convertToFormat(QImage::Format_RGB32);
    if (file.isEmpty())
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown, QImage(":/resources/" + file + ".bmp").convertToFormat(QImage::Format_RGB32));
}

void GlyphsTest::strokesDrawnAtNormalSizeAreTheBitmap_data()
{
    // Fills this test's own table with the same rows, so a code added there is tested here too;
    // the columns fetched below must keep those names.
    arcCellShowsTheGlyphOfItsCode_data();
}

// On screens of other densities arrows are drawn from their strokes: at 100 %
// those strokes give exactly the bitmap.
void GlyphsTest::strokesDrawnAtNormalSizeAreTheBitmap()
{
    QFETCH(int, code);
    QFETCH(QString, file);
    QImage drawn(20, 20, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // QRect's bottom() and right() are the last row and column inside it, hence <=: a run of
    // height 20 from row 0 ends at row 19.
    for (const QRect &run : TNetGeometry(1).glyph(code))
        for (int y = run.top(); y <= run.bottom(); ++y)
            for (int x = run.left(); x <= run.right(); ++x)
                drawn.setPixel(x, y, Black);
    // Stays plain white for the codes without a file, so for them a single black pixel drawn from
    // the strokes fails the comparison.
    QImage expected(20, 20, QImage::Format_RGB32);
    expected.fill(Qt::white);
    if (!file.isEmpty())
        expected = QImage(":/resources/" + file + ".bmp").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn, expected);
}

PETRINET_TEST_MAIN(GlyphsTest, 1)
#include "tst_glyphs.moc"
