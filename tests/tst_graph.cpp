// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reachability graph window as a user meets it: Ctrl+G on the main
// window, the drawing read back from its pixels for a small table of nets
// (boxes found as rectangles of one colour, their counts as the text inside),
// walking by keys, Go there from the mouse and from the keyboard with undo
// after, the graph going out of date, Cancel, the main window answering while
// a large net is explored, pictures in files, and what a screen reader finds
// and hears.
#include "graphlayout.h"
#include "graphpainting.h"
#include "graphview.h"
#include "graphwindow.h"
#include "netdifference.h"
#include "placement.h"
#include "screenreader.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// ---- Nets ----------------------------------------------------------------------------

// Two places in a ring, one token: it goes round.
const TextNet Ring{"1>T", "^ v", "T<o"};
// A token passed along twice, then nothing can fire.
const TextNet Chain{"1>T>o>T>o"};
// A transition with no input fills its place without end.
const TextNet Unbounded{"T>o"};
// One token and three ways for it: the start leads to three markings.
const TextNet Fork{"1>T>o", "vc", "T T", "v  c", "o   o"};
// Three rings of four places, nine tokens each: 220 markings a ring, over ten
// million together, so that exploring them takes the limit of a million.
const TextNet Large{
    "9>T>o   9>T>o   9>T>o",
    "^   v   ^   v   ^   v",
    "T   T   T   T   T   T",
    "^   v   ^   v   ^   v",
    "o<T<o   o<T<o   o<T<o",
};

// ---- Schemes ---------------------------------------------------------------------------

struct Scheme {
    QColor ground, ink, highlight;
};
const Scheme Light{QColor(255, 255, 255), QColor(0, 0, 0), QColor(48, 140, 198)};
const Scheme Dark{QColor(30, 30, 30), QColor(230, 230, 230), QColor(42, 130, 218)};

QPalette paletteOf(const Scheme &scheme)
{
    QPalette palette;
    palette.setColor(QPalette::Base, scheme.ground);
    palette.setColor(QPalette::Text, scheme.ink);
    palette.setColor(QPalette::Highlight, scheme.highlight);
    return palette;
}

// Red whatever the scheme: red well above green and blue.
bool isRed(QRgb c)
{
    return qRed(c) > 120 && qRed(c) >= 2 * qGreen(c) && qRed(c) >= 2 * qBlue(c);
}

bool near(QRgb a, QColor b, int tolerance = 8)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// ---- Boxes read from pixels ----------------------------------------------------------

// A rectangle's border drawn in one colour: found as two horizontal runs of
// that colour of the same extent, joined at both ends by vertical runs.
struct FoundBox {
    QRect outer; // the outside of its border, in device pixels
    int lineWidth; // in device pixels
    bool red;
};

// Every rectangle whose border pixels all pass the test, at least minWidth
// device pixels wide; each line is as many device pixels wide as it is.
std::vector<QRect> rectanglesOf(const QImage &image, const std::function<bool(QRgb)> &inBorder, int minWidth)
{
    struct Line {
        int x0, x1, y0, y1; // a run of rows with the same extent
    };
    std::vector<Line> lines;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width();) {
            if (!inBorder(image.pixel(x, y))) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < image.width() && inBorder(image.pixel(end + 1, y)))
                ++end;
            if (end - x + 1 >= minWidth) {
                auto same = std::ranges::find_if(
                    lines, [&](const Line &l) { return l.x0 == x && l.x1 == end && l.y1 == y - 1; });
                if (same != lines.end())
                    same->y1 = y;
                else
                    lines.push_back({x, end, y, y});
            }
            x = end + 1;
        }
    const auto column = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (!inBorder(image.pixel(x, y)))
                return false;
        return true;
    };
    std::vector<QRect> found;
    for (const Line &top : lines)
        for (const Line &bottom : lines)
            if (bottom.x0 == top.x0 && bottom.x1 == top.x1 && bottom.y0 > top.y1 && column(top.x0, top.y0, bottom.y1)
                && column(top.x1, top.y0, bottom.y1)) {
                found.push_back(QRect(QPoint(top.x0, top.y0), QPoint(top.x1, bottom.y1)));
                break;
            }
    return found;
}

// The ink of a text as one face draws it at a device pixel ratio, from a
// whole pixel: the points of its ink and their bounds.
struct TextInk {
    std::vector<QPoint> ink;
    QRect bounds;
    QImage image;
    bool at(QPoint p) const { return image.rect().contains(p) && qGray(image.pixel(p)) < 128; }
};
TextInk textInk(const QString &text, const QFont &font, double ratio)
{
    const QFontMetrics metrics(font);
    TextInk t;
    t.image = QImage(QSize(qCeil((metrics.horizontalAdvance(text) + 4) * ratio), qCeil((metrics.height() + 4) * ratio)),
        QImage::Format_RGB32);
    t.image.setDevicePixelRatio(ratio);
    t.image.fill(Qt::white);
    QPainter painter(&t.image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2, 2 + metrics.ascent()), text);
    painter.end();
    t.image.setDevicePixelRatio(1);
    for (int y = 0; y < t.image.height(); ++y)
        for (int x = 0; x < t.image.width(); ++x)
            if (t.at(QPoint(x, y))) {
                t.ink.emplace_back(x, y);
                t.bounds |= QRect(x, y, 1, 1);
            }
    return t;
}

// Whether the text appears in the rectangle: at some place nine tenths of
// its ink is ink there, and nine tenths of the ink there round it is its.
bool showsText(const QImage &picture, const QRect &where, const QString &text, const QFont &font, double ratio,
    const std::function<bool(QRgb)> &isInk)
{
    const auto inkAt = [&](QPoint p) { return where.contains(p) && isInk(picture.pixel(p)); };
    const TextInk t = textInk(text, font, ratio);
    if (t.ink.empty())
        return false;
    for (int top = where.top() - t.bounds.top(); top + t.bounds.bottom() <= where.bottom(); ++top)
        for (int left = where.left() - t.bounds.left(); left + t.bounds.right() <= where.right(); ++left) {
            const QPoint at(left, top);
            const auto agrees = std::ranges::count_if(t.ink, [&](QPoint p) { return inkAt(at + p); });
            if (agrees * 10 < qsizetype(t.ink.size()) * 9)
                continue;
            int inkThere = 0, stray = 0;
            for (int y = t.bounds.top() - 1; y <= t.bounds.bottom() + 1; ++y)
                for (int x = t.bounds.left() - 1; x <= t.bounds.right() + 1; ++x)
                    if (inkAt(at + QPoint(x, y))) {
                        ++inkThere;
                        stray += !t.at(QPoint(x, y));
                    }
            if (stray * 10 <= inkThere)
                return true;
        }
    return false;
}

// ---- The fixture -----------------------------------------------------------------------

class GraphFixture : public WindowFixture {
public:
    void key(QKeyCombination keys) { QTest::keyClick(window(), keys.key(), keys.keyboardModifiers()); }

    // Ctrl+G, and the graph shown within the deadline; null if it never is.
    TGraphWindow *openGraph(int timeoutMs = 30000)
    {
        key(Qt::CTRL | Qt::Key_G);
        TGraphWindow *graph = form.graphWindow();
        if (!graph) {
            failSetUp(QStringLiteral("Ctrl+G opened no window"));
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return !graph->exploring() && graph->graph(); }, timeoutMs)) {
            failSetUp(QStringLiteral("the graph was not shown within %1 ms").arg(timeoutMs));
            return nullptr;
        }
        if (!QTest::qWaitForWindowExposed(graph))
            failSetUp(QStringLiteral("the graph's window was never exposed"));
        return graph;
    }

    // The marking with these counts ("0 1 0"), by the graph's own index.
    static std::optional<quint32> markingOf(TGraphWindow *graph, const QString &counts)
    {
        std::vector<int> numbers;
        for (const QString &count : counts.split(' '))
            numbers.push_back(count.toInt());
        return graph->graph()->find(numbers);
    }
    static QString countsOf(TGraphWindow *graph, std::optional<quint32> marking)
    {
        if (!marking)
            return QStringLiteral("none");
        QStringList counts;
        for (qint64 count : graph->graph()->marking(*marking))
            counts << QString::number(count);
        return counts.join(' ');
    }

    // A click on a marking's box, through the graph window's handle.
    void clickMarking(TGraphWindow *graph, quint32 marking)
    {
        const QRect box = graph->drawing()->boxRect(marking);
        if (box.isEmpty())
            return failSetUp(QStringLiteral("marking %1 has no box").arg(marking));
        QTest::mouseClick(graph->windowHandle(), Qt::LeftButton, {}, graph->drawing()->mapTo(graph, box.center()));
    }
    void clickButton(TGraphWindow *graph, QWidget *button)
    {
        QTest::mouseClick(graph->windowHandle(), Qt::LeftButton, {}, button->mapTo(graph, button->rect().center()));
    }
    bool inRunMode() { return !control("RunButton")->isEnabled(); }
    int steps() { return form.document.history()->index(); }
};

} // namespace

Q_DECLARE_METATYPE(TextNet)

class GraphTest : public QObject {
    Q_OBJECT

private slots:
    void graphvizIsLoadedOnlyByTheFirstLayout();
    void drawingShowsEveryMarkingAsABox_data();
    void drawingShowsEveryMarkingAsABox();
    void keysWalkAlongTheEdges_data();
    void keysWalkAlongTheEdges();
    void goThereFromTheMouseFiresTheShortestWayAndUndoStepsBack();
    void goThereFromTheKeyboardFiresTheShortestWayAndUndoStepsBack();
    void goThereSaysWhyWhereNoWayIsPlayed_data();
    void goThereSaysWhyWhereNoWayIsPlayed();
    void graphGoesOutOfDateWhenTheNetLeavesIt_data();
    void graphGoesOutOfDateWhenTheNetLeavesIt();
    void graphsOfMoreThan500MarkingsAreListedNotDrawn();
    void cancelStopsALongExploration();
    void mainWindowAnswersWhileALargeNetIsExplored();
    void closingTheWindowsDuringWorkStopsIt();
    void exportWritesTheDrawingOrItsDot_data();
    void exportWritesTheDrawingOrItsDot();
    void screenReaderFindsTheMarkingsAndHearsTheCountAndGoThere();
    void graphWindowStandsBesideTheNetNarrowerWhereItMust_data();
    void graphWindowStandsBesideTheNetNarrowerWhereItMust();
    void graphWindowIsNoWiderThanTheScreen();
};

// The program starts without Graphviz: its libraries come in with the
// layout module, at the first graph drawn. (First of the tests, so that no
// graph was drawn before in this process.)
void GraphTest::graphvizIsLoadedOnlyByTheFirstLayout()
{
    const auto loaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return QByteArray("?");
        const QByteArray text = maps.readAll();
        QByteArray found;
        for (const char *library : {"libgvc", "libcgraph", "gvplugin_dot_layout", "petrinet-graphviz-layout"})
            if (text.contains(library))
                found += QByteArray(library) + ' ';
        return found;
    };
    if (layoutModuleLoaded())
        QSKIP("a graph was drawn before in this process: run this test first or alone");
    GraphFixture w;
    w.draw(Chain);
    QCOMPARE(loaded(), QByteArray());
    QVERIFY(w.openGraph());
    QVERIFY(layoutModuleLoaded());
    QCOMPARE(loaded(), QByteArray("libgvc libcgraph gvplugin_dot_layout petrinet-graphviz-layout "));
}

// Each row: a net, the scheme, and the boxes the drawing must show, by their
// counts, the start first; "!" marks a dead one.
void GraphTest::drawingShowsEveryMarkingAsABox_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("ring of two places, one token") << Ring << false << QStringList{"1 0", "0 1"};
    QTest::newRow("chain that dies") << Chain << false << QStringList{"1 0 0", "0 1 0", "!0 0 1"};
    QTest::newRow("unbounded net") << Unbounded << false << QStringList{"0", "ω"};
    QTest::newRow("chain that dies, dark scheme") << Chain << true << QStringList{"1 0 0", "0 1 0", "!0 0 1"};
    QTest::newRow("unbounded net, dark scheme") << Unbounded << true << QStringList{"0", "ω"};
}

// Read from the pixels alone: one rectangle in the ink for each marking that
// lives, one in red for each dead one, a second border inside the start's,
// each box's counts written in it, and the box of the marking the net shows
// filled apart from the others. Every line is whole device pixels of one
// colour, round(ratio) wide: the rectangles are found only where they are.
void GraphTest::drawingShowsEveryMarkingAsABox()
{
    QFETCH(TextNet, net);
    QFETCH(bool, dark);
    QFETCH(QStringList, boxes);
    const Scheme scheme = dark ? Dark : Light;
    GraphFixture w;
    w.draw(net);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    graph->setPalette(paletteOf(scheme));
    graph->select(std::nullopt); // no selection ring over the boxes
    const double ratio = graph->drawing()->devicePixelRatioF();
    const QImage picture = graph->drawing()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.width(), qRound(graph->drawing()->width() * ratio));

    const int line = std::max(1, qRound(ratio));
    const int minWidth = qRound(20 * ratio);
    const auto isInk = [&](QRgb c) { return near(c, scheme.ink); };
    std::vector<QRect> inked = rectanglesOf(picture, isInk, minWidth);
    const std::vector<QRect> red = rectanglesOf(picture, isRed, minWidth);
    // A rectangle inside another is the start's second border.
    std::vector<QRect> inner;
    std::erase_if(inked, [&](const QRect &r) {
        const bool within = std::ranges::any_of(inked, [&](const QRect &o) { return o != r && o.contains(r); });
        if (within)
            inner.push_back(r);
        return within;
    });
    const auto dead = std::ranges::count_if(boxes, [](const QString &b) { return b.startsWith('!'); });
    QCOMPARE(int(inked.size()), int(boxes.size() - dead));
    QCOMPARE(int(red.size()), int(dead));
    QCOMPARE(int(inner.size()), 1);

    // Each line as wide as the ratio asks: the border's inside is no longer ink.
    for (const QRect &box : inked) {
        QVERIFY2(isInk(picture.pixel(box.left() + line - 1, box.center().y())), "a border thinner than a line");
        QVERIFY2(!isInk(picture.pixel(box.left() + line, box.center().y())), "a border wider than a line");
    }

    std::vector<QRect> all = inked;
    all.insert(all.end(), red.begin(), red.end());
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    for (const QString &expected : boxes) {
        const bool isDead = expected.startsWith('!');
        const QString counts = isDead ? expected.mid(1) : expected;
        // The words are in the colour of the border, on the box's fill.
        const auto holding = std::ranges::find_if(all, [&](const QRect &box) {
            const auto within = std::ranges::find_if(inner, [&](const QRect &r) { return box.contains(r); });
            const QRect words = (within != inner.end() ? *within : box).adjusted(line, line, -line, -line);
            const QRgb ink = picture.pixel(box.topLeft()), fill = picture.pixel(words.topLeft());
            return showsText(picture, words, counts, countsFont(), ratio,
                [&](QRgb c) { return distance(c, ink) < distance(c, fill); });
        });
        QVERIFY2(holding != all.end(), qPrintable(QStringLiteral("no box shows %1").arg(counts)));
        QCOMPARE(isRed(picture.pixel(holding->topLeft())), isDead);
        const bool isStart = expected == boxes.constFirst();
        QCOMPARE(std::ranges::any_of(inner, [&](const QRect &r) { return holding->contains(r); }), isStart);
        // The net shows its start: that box alone is filled, with neither ground nor ink.
        const QRgb fill = picture.pixel(holding->left() + line, holding->top() + line);
        QVERIFY2(near(fill, scheme.ground) != isStart, qPrintable(QStringLiteral("fill of %1").arg(counts)));
        QVERIFY(!isInk(fill));
    }
    // The ground is the scheme's.
    QVERIFY(near(picture.pixel(1, 1), scheme.ground));
}

// Right leads on along the first edge, Down and Up go round the markings the
// one before leads to, Left goes back the way the walk came; Home is the
// start, End the marking the net shows; a dead end stays put. Each row: a
// net, then keys and the marking each one reaches, by its counts.
void GraphTest::keysWalkAlongTheEdges_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<QStringList>("walk");
    QTest::newRow("round the ways out of the start")
        << Fork
        << QStringList{"Right 0 1 0 0", "Right 0 1 0 0", "Down 0 0 1 0", "Down 0 0 0 1", "Down 0 1 0 0", "Up 0 0 0 1",
               "Up 0 0 1 0", "Left 1 0 0 0", "Left 1 0 0 0", "Down 1 0 0 0", "Right 0 1 0 0", "Home 1 0 0 0",
               "Up 1 0 0 0", "End 1 0 0 0"};
    QTest::newRow("along a chain and back") << Chain
                                            << QStringList{"Right 0 1 0", "Right 0 0 1", "Right 0 0 1", "Left 0 1 0",
                                                   "Left 1 0 0", "Left 1 0 0", "Down 1 0 0"};
}

void GraphTest::keysWalkAlongTheEdges()
{
    QFETCH(TextNet, net);
    QFETCH(QStringList, walk);
    GraphFixture w;
    w.draw(net);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    graph->drawing()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(graph->drawing()->hasFocus(), 5000);
    const QMap<QString, Qt::Key> keys{{"Right", Qt::Key_Right}, {"Left", Qt::Key_Left}, {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    for (const QString &step : walk) {
        const QString key = step.section(' ', 0, 0), counts = step.section(' ', 1);
        QTest::keyClick(graph->windowHandle(), keys.value(key));
        QVERIFY2(GraphFixture::countsOf(graph, graph->selected()) == counts,
            qPrintable(QStringLiteral("%1: at %2").arg(step, GraphFixture::countsOf(graph, graph->selected()))));
    }
    // The list takes up the marking walked to as it takes the keyboard.
    QTest::keyClick(graph->windowHandle(), Qt::Key_Tab);
    QVERIFY(graph->markings()->hasFocus());
    QCOMPARE(graph->markings()->currentIndex().row(), int(*graph->selected()));
}

void GraphTest::goThereFromTheMouseFiresTheShortestWayAndUndoStepsBack()
{
    GraphFixture w;
    w.draw(Chain);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    const int before = w.steps();
    const std::optional<quint32> dead = GraphFixture::markingOf(graph, "0 0 1");
    QVERIFY(dead);
    w.clickMarking(graph, *dead);
    QCOMPARE(graph->selected(), dead);
    w.clickButton(graph, graph->goThereButton());

    QVERIFY(w.inRunMode());
    QCOMPARE(w.value(1, 1), 0);
    QCOMPARE(w.value(5, 1), 1);
    QCOMPARE(w.steps(), before + 2);
    QTRY_COMPARE_WITH_TIMEOUT(graph->now(), dead, 5000);

    // One firing back at a time, and the highlight follows.
    w.key(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(w.value(3, 1), 1);
    QCOMPARE(w.value(5, 1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(GraphFixture::countsOf(graph, graph->now()), QStringLiteral("0 1 0"), 5000);
    w.key(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(w.value(1, 1), 1);
    QTRY_COMPARE_WITH_TIMEOUT(GraphFixture::countsOf(graph, graph->now()), QStringLiteral("1 0 0"), 5000);
    QVERIFY(!graph->outOfDate());
}

void GraphTest::goThereFromTheKeyboardFiresTheShortestWayAndUndoStepsBack()
{
    GraphFixture w;
    w.draw(Chain);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    const int before = w.steps();
    graph->drawing()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(graph->drawing()->hasFocus(), 5000);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Right);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Right);
    QCOMPARE(GraphFixture::countsOf(graph, graph->selected()), QStringLiteral("0 0 1"));
    QTest::keyClick(graph->windowHandle(), Qt::Key_Return);

    QVERIFY(w.inRunMode());
    QCOMPARE(w.value(5, 1), 1);
    QCOMPARE(w.steps(), before + 2);
    // Undo from the graph's window too, back to where the way began.
    QTest::keyClick(graph->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.value(1, 1), 1);
    QCOMPARE(w.value(5, 1), 0);
    QCOMPARE(w.steps(), before);
    QTRY_COMPARE_WITH_TIMEOUT(GraphFixture::countsOf(graph, graph->now()), QStringLiteral("1 0 0"), 5000);

    // From the list as well: Enter on a row goes there.
    graph->markings()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(graph->markings()->hasFocus(), 5000);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Home);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Down);
    QCOMPARE(GraphFixture::countsOf(graph, graph->selected()), QStringLiteral("0 1 0"));
    QTest::keyClick(graph->windowHandle(), Qt::Key_Return);
    QCOMPARE(w.value(3, 1), 1);
    QCOMPARE(w.steps(), before + 1);
}

// Nothing fires, the net stays as it was, and the window says why.
void GraphTest::goThereSaysWhyWhereNoWayIsPlayed_data()
{
    QTest::addColumn<QString>("present"); // where the net is taken first, by Go there
    QTest::addColumn<bool>("edit"); // a token added by hand after
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("said");
    QTest::newRow("the marking shown") << "1 0 0" << false << "1 0 0"
                                       << "The net shows this marking already.";
    QTest::newRow("no way back from the dead end") << "0 0 1" << false << "1 0 0"
                                                   << "No firing sequence leads there from the marking the net shows.";
    QTest::newRow("graph out of date") << "1 0 0" << true << "0 1 0"
                                       << "The graph is out of date: the marking the net shows is not in it. "
                                          "Explore again with Ctrl+G.";
}

void GraphTest::goThereSaysWhyWhereNoWayIsPlayed()
{
    QFETCH(QString, present);
    QFETCH(bool, edit);
    QFETCH(QString, selected);
    QFETCH(QString, said);
    GraphFixture w;
    w.draw(Chain);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    if (present != QLatin1String("1 0 0")) {
        graph->select(GraphFixture::markingOf(graph, present));
        graph->goThere();
        QCOMPARE(GraphFixture::countsOf(graph, graph->now()), present);
    }
    if (edit) {
        w.enter(WindowFixture::Mode::PlaceValues);
        w.clickNode(1, 1);
        QCOMPARE(w.value(1, 1), 2);
    }
    const TNet net = w.form.net();
    const int steps = w.steps();
    graph->select(GraphFixture::markingOf(graph, selected));
    w.clickButton(graph, graph->goThereButton());
    QCOMPARE(graph->message()->text(), said);
    QCOMPARE(w.steps(), steps);
    QVERIFY(netDifference(w.form.net(), net).isEmpty());
}

// Firings and their undo keep the graph and move "now"; an edit or another
// net puts it out of date, said in the window, until Ctrl+G explores again.
void GraphTest::graphGoesOutOfDateWhenTheNetLeavesIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("outOfDate");
    QTest::addColumn<QString>("now");
    QTest::newRow("fired by a click") << "fire" << false << "0 1 0";
    QTest::newRow("firing undone") << "fire, undo" << false << "1 0 0";
    QTest::newRow("firing undone and redone") << "fire, undo, redo" << false << "0 1 0";
    QTest::newRow("token added by hand") << "token" << true << "none";
    QTest::newRow("kind changed") << "kind" << true << "none";
    QTest::newRow("arrow taken away") << "arrow" << true << "none";
    // An arrow to an empty node changes no firing: the graph still holds.
    QTest::newRow("arrow that changes no firing") << "loose arrow" << false << "1 0 0";
    QTest::newRow("the same net opened again") << "open" << true << "none";
}

void GraphTest::graphGoesOutOfDateWhenTheNetLeavesIt()
{
    QFETCH(QString, change);
    QFETCH(bool, outOfDate);
    QFETCH(QString, now);
    GraphFixture w;
    w.draw(Chain);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    QVERIFY(!graph->outOfDate());
    for (const QString &step : change.split(QStringLiteral(", "))) {
        if (step == QLatin1String("fire")) {
            w.enter(WindowFixture::Mode::Run);
            w.clickNode(2, 1);
        } else if (step == QLatin1String("undo")) {
            w.key(Qt::CTRL | Qt::Key_Z);
        } else if (step == QLatin1String("redo")) {
            w.key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        } else if (step == QLatin1String("token")) {
            w.enter(WindowFixture::Mode::PlaceValues);
            w.clickNode(3, 1);
        } else if (step == QLatin1String("kind")) {
            w.clickNode(6, 1);
        } else if (step == QLatin1String("arrow")) {
            w.clickCell(2, 1);
        } else if (step == QLatin1String("loose arrow")) {
            w.clickCell(10, 1);
        } else if (step == QLatin1String("open")) {
            w.form.document.replaceNet(TNet(w.form.net()), QString());
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(graph->outOfDate(), outOfDate, 5000);
    QCOMPARE(GraphFixture::countsOf(graph, graph->now()), now);
    QCOMPARE(graph->status()->text().contains(QStringLiteral("Out of date")), outOfDate);
    if (!outOfDate)
        return;
    // Out of date it stays, whatever follows, until explored again.
    w.key(Qt::CTRL | Qt::Key_Z);
    QTest::qWait(0);
    QVERIFY(graph->outOfDate());
    QTest::keyClick(graph->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!graph->exploring() && !graph->outOfDate(), 30000);
    QVERIFY(graph->now());
    QVERIFY(!graph->status()->text().contains(QStringLiteral("Out of date")));
}

// A ring of four places with 13 tokens: 560 markings, C(16, 3).
void GraphTest::graphsOfMoreThan500MarkingsAreListedNotDrawn()
{
    GraphFixture w;
    w.draw(TextNet{"1>T>o", "^   v", "T   T", "^   v", "o<T<o"});
    w.setValue(1, 1, 13);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    QCOMPARE(graph->graph()->markingCount(), 560u);
    QCOMPARE(graph->markings()->model()->rowCount(), 560);
    QVERIFY(!graph->drawing()->isVisible());
    const QList<QLabel *> labels = graph->findChildren<QLabel *>();
    QVERIFY(std::ranges::any_of(labels, [](const QLabel *label) {
        return label->isVisible() && label->text().contains(QStringLiteral("560 markings, more than the 500"));
    }));
    // The walk and Go there work from the list alone.
    graph->markings()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(graph->markings()->hasFocus(), 5000);
    QTest::keyClick(graph->windowHandle(), Qt::Key_Right);
    QCOMPARE(GraphFixture::countsOf(graph, graph->selected()), QStringLiteral("12 1 0 0"));
    QTest::keyClick(graph->windowHandle(), Qt::Key_Return);
    QCOMPARE(w.value(1, 1), 12);
    QCOMPARE(w.value(3, 1), 1);
}

void GraphTest::cancelStopsALongExploration()
{
    GraphFixture w;
    w.draw(Large);
    w.key(Qt::CTRL | Qt::Key_G);
    TGraphWindow *graph = w.form.graphWindow();
    QVERIFY(graph);
    QVERIFY(graph->exploring());
    // Under way: some markings found, the bar and Cancel in sight.
    QTRY_VERIFY_WITH_TIMEOUT(graph->progress()->value() > 0, 30000);
    QVERIFY(graph->exploring());
    QVERIFY(graph->cancelButton()->isVisible());
    w.clickButton(graph, graph->cancelButton());
    QTRY_VERIFY_WITH_TIMEOUT(!graph->exploring(), 10000);
    QVERIFY(graph->graph());
    QCOMPARE(graph->graph()->answers().end, TExplorationEnd::Cancelled);
    QVERIFY(graph->graph()->markingCount() < DEFAULT_MARKING_LIMIT);
    QVERIFY(graph->status()->text().contains(QStringLiteral("cancelled")));
    QVERIFY(!graph->cancelButton()->isVisible());
    // What was found is listed, not drawn.
    QCOMPARE(graph->markings()->model()->rowCount(), int(graph->graph()->markingCount()));
    QVERIFY(!graph->drawing()->isVisible());
}

// The work is on a thread of its own: a click on the net is handled while
// the exploration is still running.
void GraphTest::mainWindowAnswersWhileALargeNetIsExplored()
{
    GraphFixture w;
    w.draw(Large);
    w.key(Qt::CTRL | Qt::Key_G);
    TGraphWindow *graph = w.form.graphWindow();
    QVERIFY(graph);
    QTRY_VERIFY_WITH_TIMEOUT(graph->progress()->value() > 0, 30000);
    for (TItemState kind : {TItemState::Place, TItemState::Transition, TItemState::Empty}) {
        QVERIFY2(graph->exploring(), "the exploration ended before the click: nothing shown");
        w.clickNode(12, 7);
        QCOMPARE(w.state(12, 7), kind);
    }
    QVERIFY(graph->exploring());
    graph->cancel();
    QTRY_VERIFY_WITH_TIMEOUT(!graph->exploring(), 10000);
}

// Closing the graph's window stops its work; closing the main window joins
// it, also in the midst of it.
void GraphTest::closingTheWindowsDuringWorkStopsIt()
{
    auto w = std::make_unique<GraphFixture>();
    w->draw(Large);
    w->key(Qt::CTRL | Qt::Key_G);
    TGraphWindow *graph = w->form.graphWindow();
    QVERIFY(graph);
    QTRY_VERIFY_WITH_TIMEOUT(graph->progress()->value() > 0, 30000);
    graph->close();
    QTRY_VERIFY_WITH_TIMEOUT(!graph->exploring(), 10000);
    QCOMPARE(graph->graph()->answers().end, TExplorationEnd::Cancelled);

    w->form.activateWindow(); // as the desktop does when a window closes
    QVERIFY(waitForActiveWindow(&w->form));
    w->key(Qt::CTRL | Qt::Key_G);
    QVERIFY(graph->isVisible());
    QVERIFY(graph->exploring());
    w.reset();
}

void GraphTest::exportWritesTheDrawingOrItsDot_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("begins");
    QTest::newRow("SVG") << "svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "pdf" << QByteArray("%PDF");
    QTest::newRow("PNG") << "png" << QByteArray("\x89PNG");
    QTest::newRow("DOT") << "dot" << QByteArray("digraph");
}

void GraphTest::exportWritesTheDrawingOrItsDot()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, begins);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    GraphFixture w;
    w.draw(Chain);
    const QString path = folder.filePath(QStringLiteral("chain.") + suffix);
    w.dialogs.graphExportNames << path;
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    QTest::keyClick(graph->windowHandle(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.dialogs.of("graph export dialog"), QStringList{"graph.svg"});
    QVERIFY(w.warnings.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(begins));
    QCOMPARE(graph->message()->text(), QStringLiteral("Exported chain.") + suffix);
    if (suffix != QLatin1String("dot"))
        return;
    // Graphviz's own program reads it: three boxes, one of them dead.
    QProcess dot;
    dot.start(QStringLiteral("dot"), {QStringLiteral("-Tplain"), path});
    QVERIFY(dot.waitForFinished(30000));
    QCOMPARE(dot.exitCode(), 0);
    const QByteArray plain = dot.readAllStandardOutput();
    QCOMPARE(plain.count("\nnode "), 3);
    QCOMPARE(plain.count("\nedge "), 2);
    QCOMPARE(plain.count(" red "), 1);
}

// The list is named Markings, one item for each marking in words; a screen
// reader hears the count when the exploration ends and Go there's firings.
void GraphTest::screenReaderFindsTheMarkingsAndHearsTheCountAndGoThere()
{
    ScreenReader reader;
    GraphFixture w;
    w.draw(Chain);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(graph->markings());
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Markings"));
    QCOMPARE(list->role(), QAccessible::List);
    QStringList names;
    for (int k = 0; k < list->childCount(); ++k)
        if (QAccessibleInterface *item = list->child(k))
            names << item->text(QAccessible::Name);
    QCOMPARE(names,
        QStringList({"Column 1, row 1: 1 token; others empty. Start, now. Can fire column 2, row 1.",
            "Column 3, row 1: 1 token; others empty. Can fire column 4, row 1.",
            "Column 5, row 1: 1 token; others empty. Dead."}));
    QVERIFY(ScreenReader::said().contains(QStringLiteral("3 markings and 2 edges; every marking was found.")));

    graph->select(GraphFixture::markingOf(graph, "0 0 1"));
    ScreenReader::said().clear();
    graph->goThere();
    QVERIFY2(ScreenReader::said().size() >= 1, "nothing said");
    QCOMPARE(ScreenReader::said().constLast(),
        QStringLiteral("Went there in 2 firings: column 2, row 1; column 4, row 1. Column 1 row 1: no tokens. "
                       "Column 5 row 1: 1 token. No transition can fire."));
}

PETRINET_TEST_MAIN(GraphTest, 0)
void GraphTest::graphWindowStandsBesideTheNetNarrowerWhereItMust_data()
{
    // A main window's frame of 520 x 480 whose net lies 10 pixels in from its
    // left and 30 down, 484 x 263; the graph's frame asked 900 x 480, and at
    // least 600 wide.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("window"); // the main window's frame
    QTest::addColumn<int>("width"); // the graph's frame
    QTest::addColumn<QPoint>("graph"); // where it goes
    QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << QPoint(100, 100) << 900 << QPoint(628, 100);
    QTest::newRow("in the middle of 1920: the room on the right")
        << QRect(0, 0, 1920, 1080) << QPoint(700, 300) << 692 << QPoint(1228, 300);
    QTest::newRow("on the right of 1280: the room on the left")
        << QRect(0, 0, 1280, 1024) << QPoint(700, 300) << 692 << QPoint(0, 300);
    QTest::newRow("room below at full width") << QRect(0, 0, 1280, 1100) << QPoint(400, 40) << 900 << QPoint(380, 528);
    // 352 on the right, 392 on the left: too narrow; at full width on the
    // edge that hides least (either edge hides the whole net; the left one
    // less of the main window).
    QTest::newRow("no side room enough: full width at an edge")
        << QRect(0, 0, 1280, 1024) << QPoint(400, 100) << 900 << QPoint(0, 100);
}

// The graph's window stands beside the main window, narrower where only that
// keeps it off the net, but never narrower than it can be read: the frames
// are compared, and the width and place with a table worked out by hand.
void GraphTest::graphWindowStandsBesideTheNetNarrowerWhereItMust()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, window);
    QFETCH(int, width);
    QFETCH(QPoint, graph);
    const QRect frame(window, QSize(520, 480));
    const QRect net(window + QPoint(10, 30), QSize(484, 263));
    QCOMPARE(besideFrameWidth(frame, QSize(900, 480), 600, screen), width);
    const QPoint place = besideFramePlace(frame, net, QSize(width, 480), screen);
    QCOMPARE(place, graph);
    const QRect placed(place, QSize(width, 480));
    QVERIFY(screen.contains(placed));
    if (width < 900)
        QVERIFY2(!placed.intersects(frame), "a narrowed graph window lies on the main window");
}

// However large the scale, the window fits the screen's width: its buttons
// stay in reach.
void GraphTest::graphWindowIsNoWiderThanTheScreen()
{
    GraphFixture w;
    w.draw(Ring);
    TGraphWindow *graph = w.openGraph();
    QVERIFY(graph);
    QVERIFY(graph->screen());
    QVERIFY2(graph->frameGeometry().width() <= graph->screen()->availableGeometry().width(),
        qPrintable(QStringLiteral("%1 pixels wide on a screen of %2")
                .arg(graph->frameGeometry().width())
                .arg(graph->screen()->availableGeometry().width())));
}

#include "tst_graph.moc"
