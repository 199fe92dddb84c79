// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The token game on many random nets: what one firing does to the counts,
// what an auto run fires and when it stops, and how evenly it chooses.
//
// PETRINET_STEPS sets the length of the long auto run.
#include "referencerule.h"
#include "windowfixture.h"

#include <QPushButton>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

const QString NetDied = QStringLiteral("Petri Net has died.");

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

struct Arcs {
    int inputs = 0, outputs = 0;
};
// How many places feed a transition and how many it feeds.
Arcs placeArcs(const NetSnapshot &s, NodePos t)
{
    Arcs a;
    for (const auto &[place, change] : referenceChange(s, t))
        (change < 0 ? a.inputs : a.outputs) += 1;
    return a;
}

// The window with ticks that come only from the test, each one second after the last,
// and every draw of the automatic step recorded.
class TokenGame : public WindowFixture {
public:
    TokenGame()
    {
        form.Timer1.setInterval(std::numeric_limits<int>::max());
        form.chance.tickCount = [this] { return clock += 1000; };
        form.chance.draw = [this](std::uint32_t seed, int bound) {
            drawBound = bound;
            return drawn = drawBelow(seed, bound);
        };
    }

    std::uint32_t clock = 20261216;
    int drawBound = -1, drawn = -1;

    void setKind(NodePos n, TItemState kind, int tokens = 0)
    {
        change([&](TNet &net) {
            net.node(n).setState(kind);
            net.node(n).setValue(tokens);
        });
    }
    // An arrow from one node to a neighbour, in the cell between them.
    void setArc(NodePos tail, NodePos head)
    {
        const CellPos p{tail.I + head.I - 1, tail.J + head.J - 1};
        for (int code = 0; code < 15; ++code)
            if (const auto arc = arcOf(p, code); arc && arc->tail == tail && arc->head == head)
                return setCode(p, code);
        failSetUp(QStringLiteral("no arc joins (%1, %2) to (%3, %4)").arg(tail.I).arg(tail.J).arg(head.I).arg(head.J));
    }

    // Every node and arc cell of a block of the lattice at random (the whole lattice by default):
    // kinds, counts of up to maxTokens, arrows.
    void drawRandomNet(std::mt19937 &rng, int maxTokens, QRect block = QRect(1, 1, XCOUNT, YCOUNT))
    {
        std::uniform_int_distribution<int> percent(0, 99), tokens(0, maxTokens);
        for (const TItem &n : form.net().Items) {
            if (!block.contains(n.X, n.Y))
                continue;
            const int k = percent(rng);
            const TItemState kind = k < 25 ? TItemState::Empty : k < 65 ? TItemState::Place : TItemState::Transition;
            setKind({n.X, n.Y}, kind, kind == TItemState::Place ? tokens(rng) : 0);
        }
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r)
                if (isArcCell({c, r}) && block.adjusted(-1, -1, 0, 0).contains((c + 1) / 2, (r + 1) / 2)) {
                    const int none = noArcCode(cellClass({c, r}));
                    const int codes = cellClass({c, r}) == TCellClass::Diagonal ? 5 : 3;
                    setCode({c, r}, none + std::uniform_int_distribution<int>(0, codes - 1)(rng));
                }
    }

    // Gives each transition without an input place one from a neighbour, so that nets can run dry.
    void feedEveryTransition(std::mt19937 &rng, int maxTokens)
    {
        for (int pass = 0; pass < 4; ++pass)
            for (const TItem &t : form.net().Items) {
                const NodePos at{t.X, t.Y};
                if (t.State() != TItemState::Transition || placeArcs(snapshot(), at).inputs > 0)
                    continue;
                std::vector<NodePos> free;
                for (const TNeighbour &n : neighbours(at))
                    if (node(n.node.I, n.node.J)->State() != TItemState::Transition)
                        free.push_back(n.node);
                if (free.empty())
                    continue;
                const NodePos p = free[std::uniform_int_distribution<int>(0, int(free.size()) - 1)(rng)];
                if (node(p.I, p.J)->State() != TItemState::Place)
                    setKind(p, TItemState::Place, std::uniform_int_distribution<int>(0, maxTokens)(rng));
                setArc(p, at);
            }
    }

    // Every node empty and every cell without an arc, as in a fresh window.
    void clear()
    {
        for (const TItem &n : form.net().Items)
            setKind({n.X, n.Y}, TItemState::Empty);
        for (int c = 1; c <= CELLCOLS; ++c)
            for (int r = 1; r <= CELLROWS; ++r)
                if (isArcCell({c, r}))
                    setCode({c, r}, noArcCode(cellClass({c, r})));
        messages.clear();
    }

    void enterRunMode() { click(at(control("RunButton"))); }
    void leaveRunMode() { click(at(control("backToEditbutton"))); }
    void startAuto() { click(at(control("Button1"))); }
    void tick() { QMetaObject::invokeMethod(&form.Timer1, "timeout"); }
    QString autoCaption() { return control<QPushButton>("Button1")->text(); }

    NetSnapshot snapshot() const { return NetSnapshot::of(form.net()); }

    // Where the marks differ from the rule worked out again, or nothing.
    QString wrongMark()
    {
        const NetSnapshot now = snapshot();
        for (const TItem &n : form.net().Items)
            if (n.isMarked() != (n.State() == TItemState::Transition && referenceEnabled(now, {n.X, n.Y})))
                return QStringLiteral("transition (%1, %2) is %3marked")
                    .arg(n.X)
                    .arg(n.Y)
                    .arg(n.isMarked() ? "" : "not ");
        return {};
    }
};

long long total(const NetSnapshot &s)
{
    return std::accumulate(s.values.begin(), s.values.end(), 0LL);
}

} // namespace

class TokenGameTest : public QObject {
    Q_OBJECT

private slots:
    void firingMovesEachNeighbourPlaceByOutputsMinusInputs();
    void transitionWithAsManyInputsAsOutputsKeepsTheTotal();
    void countStopsAtTheTopOfTheRange();
    void autoRunFiresOnlyMarkedTransitionsAndStopsWhenNoneIsEnabled();
    void autoStepPicksEachMarkedTransitionEvenly_data();
    void autoStepPicksEachMarkedTransitionEvenly();
    void longAutoRunKeepsTheTokenGame();
};

// Firing changes each place joined to the transition by its arcs out minus its arcs in,
// and nothing else: no other count, no kind, no arrow.
void TokenGameTest::firingMovesEachNeighbourPlaceByOutputsMinusInputs()
{
    TokenGame game;
    std::mt19937 rng(1);
    int firings = 0, moving = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        game.drawRandomNet(rng, 3);
        game.form.colorTransitions(true);
        for (int pass = 0; pass < 3; ++pass)
            for (const NodePos t : game.snapshot().enabledTransitions()) {
                const NetSnapshot before = game.snapshot();
                if (!referenceEnabled(before, t))
                    continue; // an earlier firing of this pass took its tokens
                game.form.fire(t.I, t.J);
                game.form.colorTransitions(true);
                const NetSnapshot after = game.snapshot();
                QVERIFY2(after.values == before.firedAt(t).values,
                    qPrintable(QStringLiteral("net %1: firing (%2, %3)").arg(round).arg(t.I).arg(t.J)));
                QVERIFY(after.states == before.states);
                QVERIFY(after.codes == before.codes);
                QVERIFY2(game.wrongMark().isEmpty(), qPrintable(game.wrongMark()));
                ++firings;
                moving += !referenceChange(before, t).empty();
            }
    }
    qInfo("%d firings, %d of them moving tokens", firings, moving);
    QVERIFY(moving > 50 * rounds);
}

// A transition with as many input places as output places keeps the number of tokens.
void TokenGameTest::transitionWithAsManyInputsAsOutputsKeepsTheTotal()
{
    TokenGame game;
    std::mt19937 rng(2);
    int balanced = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        game.drawRandomNet(rng, 2);
        for (const NodePos t : game.snapshot().enabledTransitions()) {
            const NetSnapshot before = game.snapshot();
            const Arcs arcs = placeArcs(before, t);
            if (arcs.inputs != arcs.outputs || arcs.inputs == 0 || !referenceEnabled(before, t))
                continue;
            game.form.fire(t.I, t.J);
            QCOMPARE(total(game.snapshot()), total(before));
            ++balanced;
        }
    }
    qInfo("%d balanced firings", balanced);
    QVERIFY(balanced > 3 * rounds);
}

// Counts stop at 2147483647 instead of wrapping, and the label shows the top count.
void TokenGameTest::countStopsAtTheTopOfTheRange()
{
    TokenGame game;
    game.draw({"T>o>T>o"});
    game.setValue(2, 1, std::numeric_limits<int>::max() - 1);
    game.setValue(4, 1, std::numeric_limits<int>::max());
    for (int i = 0; i < 3; ++i) {
        game.form.fire(1, 1);
        game.form.colorTransitions(true);
    }
    QCOMPARE(game.value(2, 1), std::numeric_limits<int>::max());
    QCOMPARE(game.node(2, 1)->Lab(), QStringLiteral("2147483647"));
    game.form.fire(3, 1);
    QCOMPARE(game.value(2, 1), std::numeric_limits<int>::max() - 1);
    QCOMPARE(game.value(4, 1), std::numeric_limits<int>::max());
    QVERIFY(game.node(1, 1)->isMarked());
}

// Each tick fires one transition that can fire, the drawn one among all that can, and the
// run stops with "Petri Net has died." at the first tick that finds none.
void TokenGameTest::autoRunFiresOnlyMarkedTransitionsAndStopsWhenNoneIsEnabled()
{
    std::mt19937 rng(3);
    int died = 0, ranOn = 0, steps = 0;
    TokenGame game;
    for (int round = 0; round < 40; ++round) {
        game.clear();
        // A block of up to 5 x 4 nodes anywhere, corners and edges of the lattice included.
        const int w = 2 + int(rng() % 4), h = 2 + int(rng() % 3);
        const QRect block(1 + int(rng() % (XCOUNT - w + 1)), 1 + int(rng() % (YCOUNT - h + 1)), w, h);
        game.drawRandomNet(rng, 2, block);
        if (round % 4 != 0)
            game.feedEveryTransition(rng, 2);
        game.enterRunMode();
        game.startAuto();
        QVERIFY(game.form.Timer1.isActive());
        for (int step = 0; step < 400 && game.form.Timer1.isActive(); ++step, ++steps) {
            const NetSnapshot before = game.snapshot();
            const std::vector<NodePos> enabled = before.enabledTransitions();
            game.drawBound = game.drawn = -1;
            game.tick();
            const NetSnapshot after = game.snapshot();
            if (enabled.empty()) {
                QCOMPARE(game.drawBound, -1);
                QVERIFY(after.values == before.values);
                QVERIFY(!game.form.Timer1.isActive());
                QCOMPARE(game.autoCaption(), QStringLiteral("Start auto"));
                QCOMPARE(game.messages, QStringList{NetDied});
                ++died;
                break;
            }
            QCOMPARE(game.drawBound, int(enabled.size()));
            QVERIFY(game.drawn >= 0 && game.drawn < game.drawBound);
            const NodePos fired = enabled[game.drawn];
            QVERIFY2(after.values == before.firedAt(fired).values,
                qPrintable(QStringLiteral("net %1, step %2: (%3, %4)").arg(round).arg(step).arg(fired.I).arg(fired.J)));
            QVERIFY(std::ranges::all_of(after.values, [](int v) { return v >= 0; }));
            QVERIFY2(game.wrongMark().isEmpty(), qPrintable(game.wrongMark()));
            QVERIFY(game.form.Timer1.isActive());
            QVERIFY(game.messages.isEmpty());
        }
        ranOn += game.form.Timer1.isActive();
        game.leaveRunMode();
        QVERIFY(!game.form.Timer1.isActive());
    }
    qInfo("%d steps on 40 nets: %d died, %d still running after 400 steps", steps, died, ranOn);
    QVERIFY(died >= 5);
}

void TokenGameTest::autoStepPicksEachMarkedTransitionEvenly_data()
{
    QTest::addColumn<int>("marked");
    QTest::addColumn<double>("chiSquareLimit"); // chance 1 in 1000 of a fair draw going past it
    QTest::newRow("1") << 1 << 0.0;
    QTest::newRow("2") << 2 << 10.83;
    QTest::newRow("3") << 3 << 13.82;
    QTest::newRow("5") << 5 << 18.47;
    QTest::newRow("8") << 8 << 24.32;
    QTest::newRow("13") << 13 << 32.91;
}

// Over many ticks each of M marked transitions fires about 1/M of the time: a chi-square
// test and a bound on every transition's share, with the real generator and ticks one second apart.
void TokenGameTest::autoStepPicksEachMarkedTransitionEvenly()
{
    QFETCH(int, marked);
    QFETCH(double, chiSquareLimit);
    TokenGame game;
    game.form.chance.draw = drawBelow; // the program's own draw, seeded by the injected ticks
    // Transitions down the lattice, each feeding the place to its right, so a firing shows where.
    std::vector<NodePos> places;
    for (int k = 0; k < marked; ++k) {
        const NodePos t{1 + 2 * (k / YCOUNT), 1 + k % YCOUNT}, p{t.I + 1, t.J};
        game.setKind(t, TItemState::Transition);
        game.setKind(p, TItemState::Place);
        game.setArc(t, p);
        places.push_back(p);
    }
    game.enterRunMode();
    game.startAuto();
    const int ticks = 1500 * marked;
    for (int i = 0; i < ticks; ++i)
        game.tick();
    QVERIFY(game.form.Timer1.isActive());

    const double expected = double(ticks) / marked;
    const double spread = std::sqrt(ticks * (1.0 / marked) * (1 - 1.0 / marked));
    double chiSquare = 0;
    QStringList shares;
    for (const NodePos p : places) {
        const int fired = game.value(p.I, p.J);
        shares << QString::number(fired);
        chiSquare += (fired - expected) * (fired - expected) / expected;
        QVERIFY2(std::abs(fired - expected) <= 4.5 * spread + 1e-9,
            qPrintable(
                QStringLiteral("(%1, %2) fired %3 times, expected %4").arg(p.I).arg(p.J).arg(fired).arg(expected)));
    }
    qInfo("%d ticks over %d transitions: %s, chi-square %.2f", ticks, marked, qPrintable(shares.join(' ')), chiSquare);
    QVERIFY(chiSquare <= chiSquareLimit);
}

// A long auto run on a net that never dies: two rings of places and transitions, one with
// choices and one in the lattice's far corner, and a transition without arcs. Every step fires
// what the rule allows, the tokens neither grow nor shrink, and the run never stops.
void TokenGameTest::longAutoRunKeepsTheTokenGame()
{
    const int steps = environmentNumber("PETRINET_STEPS", 20000);
    TokenGame game;
    game.draw({"2>T>o>T   T", "^c  v v", "T T T o", "^  cv v", "o<T<1<T"});
    const NodePos corner[] = {{19, 9}, {20, 9}, {20, 10}, {19, 10}};
    game.setKind(corner[0], TItemState::Place, 4);
    game.setKind(corner[1], TItemState::Transition);
    game.setKind(corner[2], TItemState::Place);
    game.setKind(corner[3], TItemState::Transition);
    for (int k = 0; k < 4; ++k)
        game.setArc(corner[k], corner[(k + 1) % 4]);
    game.setArc(corner[0], corner[2]); // between two places: no part of the game
    game.enterRunMode();
    game.startAuto();

    const long long tokens = total(game.snapshot());
    QCOMPARE(tokens, 7LL);
    std::map<std::pair<int, int>, int> firedAt;
    for (int step = 0; step < steps; ++step) {
        const NetSnapshot before = game.snapshot();
        const std::vector<NodePos> enabled = before.enabledTransitions();
        game.tick();
        QCOMPARE(game.drawBound, int(enabled.size()));
        const NodePos fired = enabled[game.drawn];
        ++firedAt[{fired.I, fired.J}];
        const NetSnapshot after = game.snapshot();
        if (after.values != before.firedAt(fired).values || total(after) != tokens)
            QFAIL(qPrintable(
                QStringLiteral("step %1: firing (%2, %3) moved the wrong tokens").arg(step).arg(fired.I).arg(fired.J)));
        if (const QString wrong = game.wrongMark(); !wrong.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(wrong)));
    }
    QVERIFY(game.form.Timer1.isActive());
    QVERIFY(game.messages.isEmpty());
    QCOMPARE(game.autoCaption(), QStringLiteral("Stop auto"));
    qInfo("%d steps; %d different transitions fired", steps, int(firedAt.size()));
    QCOMPARE(int(firedAt.size()), 10); // every transition of the net had its turns
}

PETRINET_TEST_MAIN(TokenGameTest, 1)
#include "tst_tokengame.moc"
