// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net in words, as a screen reader says it: every position's name, short,
// the kind or arrow first and the place last, in the node columns and rows a
// user sees; the modes; and the sentences after a firing or a turned arrow.
#include "netpicture.h"
#include "netspeech.h"
#include "referencerule.h"

#include <QRegularExpression>
#include <QTest>

// Checks the English text that positionName, modeSentence, firingSentence and markChanges give for
// a net, word for word. Nets are drawn as TextNet pictures, netOf turns each into a TNet, and
// mark() then outlines the transitions by a rule kept apart from the speech code. The marks must
// be set before a run-mode name or a sentence about firing is asked for, since the tests expect
// these to tell what can fire. Most tests take their rows from the _data slot of the same name;
// two walk the positions a click reaches instead.
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(NodePos)
Q_DECLARE_METATYPE(TextNet)
Q_DECLARE_METATYPE(TNetMode)

namespace {

// The transitions a marking pass would mark, through the independent rule.
void mark(TNet &net)
{
    // Sets the mark to true or false on each transition, so an outline from an earlier pass does
    // not survive. Nodes of other kinds keep the mark they have.
    for (TItem &n : net.Items)
        if (n.State() == TItemState::Transition)
            n.setMarked(referenceEnabled(net, {n.X, n.Y}));
}

// What a click can reach in the window: cell columns 1..24, rows 1..13.
constexpr int ReachedColumns = 24, ReachedRows = 13;

int words(const QString &name)
{
    // A hyphenated arrow counts as one word, so "arrow down-right, columns 3 to 4, rows 2 to 3"
    // has exactly ten, the limit the length test sets.
    return int(name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

} // namespace

class NetSpeechTest : public QObject {
    Q_OBJECT

private slots:
    void positionIsNamedAsASightedUserSeesIt_data();
    void positionIsNamedAsASightedUserSeesIt();
    void everyArrowNamesItsTailThenItsHead();
    void noNameIsLongerThanTenWords();
    void modeIsSaidWithWhatCanFire_data();
    void modeIsSaidWithWhatCanFire();
    void firingSaysThePlacesItChangedAndWhatCanFireNow_data();
    void firingSaysThePlacesItChangedAndWhatCanFireNow();
    void markChangesSayWhichTransitionsCanFireNow_data();
    void markChangesSayWhichTransitionsCanFireNow();
};

void NetSpeechTest::positionIsNamedAsASightedUserSeesIt_data()
{
    // Each row below must stream its values in this order and with these types. A plain string
    // literal becomes a QString, which is why the names need no wrapping.
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<TNetMode>("mode");
    QTest::addColumn<CellPos>("at");
    QTest::addColumn<QString>("name");
    const TNetMode edit = TNetMode::ItemTypes, values = TNetMode::PlaceValues, run = TNetMode::Run;

    // Node (I, J) is at cell position (2I - 1, 2J - 1).
    QTest::newRow("empty node") << TextNet{} << edit << CellPos{5, 3} << "empty node, column 3, row 2";
    // String k of a picture is cell row k + 1 and character k is cell column k + 1. The "o" here
    // is the fifth character of the third string, so it is cell (5, 3), node (3, 2).
    QTest::newRow("place, no tokens") << TextNet{"", "", "    o"} << values << CellPos{5, 3}
                                      << "place, no tokens, column 3, row 2";
    QTest::newRow("place, 1 token") << TextNet{"", "", "    1"} << edit << CellPos{5, 3}
                                    << "place, 1 token, column 3, row 2";
    QTest::newRow("place, 4 tokens") << TextNet{"", "", "    4"} << run << CellPos{5, 3}
                                     << "place, 4 tokens, column 3, row 2";
    QTest::newRow("transition, editing") << TextNet{"", "", "        T"} << edit << CellPos{9, 3}
                                         << "transition, column 5, row 2";
    QTest::newRow("transition, editing place values")
        << TextNet{"", "", "        T"} << values << CellPos{9, 3} << "transition, column 5, row 2";
    // Without an arrow into it a transition waits for no place, so it can fire.
    QTest::newRow("transition that can fire")
        << TextNet{"", "", "        T"} << run << CellPos{9, 3} << "transition, can fire, column 5, row 2";
    // The place at cell (7, 3) holds no token and feeds the transition at cell (9, 3), which is
    // enough to stop it.
    QTest::newRow("transition that cannot fire")
        << TextNet{"", "", "      o>T"} << run << CellPos{9, 3} << "transition, cannot fire, column 5, row 2";
    QTest::newRow("node row 7, the last shown")
        << TextNet{} << edit << CellPos{23, 13} << "empty node, column 12, row 7";

    // Cell column 6 lies between node columns 3 and 4, at cells 5 and 7. With no arrow the two are
    // joined by "and"; with one, by "to", the tail first.
    QTest::newRow("horizontal, none") << TextNet{} << edit << CellPos{6, 3} << "no arrow, columns 3 and 4, row 2";
    QTest::newRow("horizontal, right") << TextNet{"", "", "     >"} << edit << CellPos{6, 3}
                                       << "arrow right, columns 3 to 4, row 2";
    QTest::newRow("horizontal, left") << TextNet{"", "", "     <"} << edit << CellPos{6, 3}
                                      << "arrow left, columns 4 to 3, row 2";
    QTest::newRow("vertical, none") << TextNet{} << edit << CellPos{5, 4} << "no arrow, column 3, rows 2 and 3";
    QTest::newRow("vertical, down") << TextNet{"", "", "", "    v"} << edit << CellPos{5, 4}
                                    << "arrow down, column 3, rows 2 to 3";
    QTest::newRow("vertical, up") << TextNet{"", "", "", "    ^"} << run << CellPos{5, 4}
                                  << "arrow up, column 3, rows 3 to 2";
    QTest::newRow("diagonal, none") << TextNet{} << edit << CellPos{6, 4} << "no arrow, columns 3 and 4, rows 2 and 3";
    QTest::newRow("diagonal, down-right")
        << TextNet{"", "", "", "     c"} << edit << CellPos{6, 4} << "arrow down-right, columns 3 to 4, rows 2 to 3";
    QTest::newRow("diagonal, down-left") << TextNet{"", "", "", "     z"} << edit << CellPos{6, 4}
                                         << "arrow down-left, columns 4 to 3, rows 2 to 3";
    QTest::newRow("diagonal, up-left") << TextNet{"", "", "", "     q"} << edit << CellPos{6, 4}
                                       << "arrow up-left, columns 4 to 3, rows 3 to 2";
    QTest::newRow("diagonal, up-right") << TextNet{"", "", "", "     e"} << edit << CellPos{6, 4}
                                        << "arrow up-right, columns 3 to 4, rows 3 to 2";
    // Cell column 24 is past node column 12 at cell 23, so its name speaks of a column 13 whose
    // nodes a click does not reach.
    QTest::newRow("last column, half a step past node column 12")
        << TextNet{} << edit << CellPos{24, 13} << "no arrow, columns 12 and 13, row 7";
}

// A position's name is what a sighted user sees there, the kind or arrow
// first, the node columns and rows last; in run mode a transition says
// whether it can fire.
void NetSpeechTest::positionIsNamedAsASightedUserSeesIt()
{
    QFETCH(TextNet, net);
    QFETCH(TNetMode, mode);
    QFETCH(CellPos, at);
    QFETCH(QString, name);
    TNet drawn = netOf(net);
    // The editing rows expect no word on firing, so marks are set for run mode alone.
    if (mode == TNetMode::Run)
        mark(drawn);
    QCOMPARE(positionName(drawn, at, mode), name);
}

// At every arc cell a click reaches, each arrow's name gives the way it
// points and its tail's column and row before its head's: the same node
// columns and rows a node's name gives.
void NetSpeechTest::everyArrowNamesItsTailThenItsHead()
{
    // Indexed by arrow code: 1 and 2 are vertical, 6 and 7 horizontal, 11 to 14 diagonal. The
    // empty strings stand at the no-arrow codes 0, 5 and 10 and at numbers that no arrow has.
    const QStringList way{
        "", "down", "up", "", "", "", "left", "right", "", "", "", "down-right", "down-left", "up-left", "up-right"};
    // Keeps the order from tail to head even when it runs downwards, as in "columns 4 to 3", and
    // uses the singular when both ends share the column or row.
    const auto span = [](const char *one, const char *many, int from, int to) {
        return from == to ? QStringLiteral("%1 %2").arg(QLatin1String(one)).arg(from)
                          : QStringLiteral("%1 %2 to %3").arg(QLatin1String(many)).arg(from).arg(to);
    };
    for (int c = 1; c <= ReachedColumns; ++c)
        for (int r = 1; r <= ReachedRows; ++r) {
            if (!isArcCell({c, r}))
                continue;
            TNet net;
            // Four turns show all four arrows of a diagonal cell. A vertical or horizontal cell
            // has two, so it passes through no arrow once and shows an arrow again.
            for (int turns = 0; turns < 4; ++turns) {
                const int code = net.cell({c, r}).cycle();
                const std::optional<TArc> arc = arcOf({c, r}, code);
                if (!arc)
                    continue; // back to no arrow
                const QString expected = QStringLiteral("arrow %1, %2, %3")
                                             .arg(way[code], span("column", "columns", arc->tail.I, arc->head.I),
                                                 span("row", "rows", arc->tail.J, arc->head.J));
                QCOMPARE(positionName(net, {c, r}, TNetMode::ItemTypes), expected);
            }
        }
}

// Every name at every position a click reaches, with every arrow and the
// widest counts, in every mode, is at most ten words long.
void NetSpeechTest::noNameIsLongerThanTenWords()
{
    TextNet picture;
    for (int I = 1; I <= ReachedColumns / 2; ++I)
        for (int J = 1; J <= (ReachedRows + 1) / 2; ++J) {
            // Kinds alternate like a chessboard. INT_MIN is the longest count to write, ten digits
            // and a sign, so the places carry the widest names.
            picture.setState({I, J}, (I + J) % 2 ? TItemState::Place : TItemState::Transition);
            picture.setValue({I, J}, (I + J) % 2 ? INT_MIN : 0);
        }
    for (int turns = 0; turns < 5; ++turns) { // every code of every cell, no arrow first
        TNet net = netOf(picture);
        // Node cells are left alone by the isArcCell test in the loop's condition. With turns from
        // 0 to 4 a diagonal cell shows its five codes, one in each round.
        for (int c = 1; c <= ReachedColumns; ++c)
            for (int r = 1; r <= ReachedRows; ++r)
                for (int k = 0; isArcCell({c, r}) && k < turns; ++k)
                    net.cell({c, r}).cycle();
        // Marks come after the arrows are turned, because the arrows decide which transitions are
        // enabled.
        mark(net);
        for (TNetMode mode : {TNetMode::ItemTypes, TNetMode::PlaceValues, TNetMode::Run})
            for (int c = 1; c <= ReachedColumns; ++c)
                for (int r = 1; r <= ReachedRows; ++r) {
                    const QString name = positionName(net, {c, r}, mode);
                    QVERIFY2(words(name) <= 10, qPrintable(name));
                }
    }
}

void NetSpeechTest::modeIsSaidWithWhatCanFire_data()
{
    QTest::addColumn<TextNet>("net");
    QTest::addColumn<TNetMode>("mode");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("item types") << TextNet{"T"} << TNetMode::ItemTypes << "Editing item types";
    QTest::newRow("place values") << TextNet{"T"} << TNetMode::PlaceValues << "Editing place values";
    QTest::newRow("run, none can fire") << TextNet{"o>T"} << TNetMode::Run << "Run mode, no transition can fire";
    QTest::newRow("run, one can fire") << TextNet{"1>T"} << TNetMode::Run << "Run mode, 1 transition can fire";
    // The second transition has no arrow into it, so it counts as well and the plural is used.
    QTest::newRow("run, two can fire") << TextNet{"1>T T"} << TNetMode::Run << "Run mode, 2 transitions can fire";
}

void NetSpeechTest::modeIsSaidWithWhatCanFire()
{
    QFETCH(TextNet, net);
    QFETCH(TNetMode, mode);
    QFETCH(QString, sentence);
    TNet drawn = netOf(net);
    if (mode == TNetMode::Run)
        mark(drawn);
    QCOMPARE(modeSentence(drawn, mode), sentence);
}

void NetSpeechTest::firingSaysThePlacesItChangedAndWhatCanFireNow_data()
{
    QTest::addColumn<TextNet>("before");
    QTest::addColumn<TextNet>("after");
    QTest::addColumn<NodePos>("fired");
    QTest::addColumn<QString>("sentence");
    // One token is left in the first place after the firing, so the transition can fire again and
    // the sentence ends with a count of 1.
    QTest::newRow("one place to another") << TextNet{"2>T>o"} << TextNet{"1>T>1"} << NodePos{2, 1}
                                          << "Fired column 2 row 1. Column 1 row 1: 1 token. Column 3 row 1: 1 "
                                             "token. 1 transition can fire.";
    QTest::newRow("the last token") << TextNet{"1>T>o"} << TextNet{"o>T>1"} << NodePos{2, 1}
                                    << "Fired column 2 row 1. Column 1 row 1: no tokens. Column 3 row 1: 1 token. "
                                       "No transition can fire.";
    QTest::newRow("no arcs: nothing changes") << TextNet{"", "", "  T"} << TextNet{"", "", "  T"} << NodePos{2, 2}
                                              << "Fired column 2 row 2. 1 transition can fire.";
    // The changed places are told by column and then by row: (1, 1), (1, 3), (2, 2). Going by rows
    // would put (2, 2) before (1, 3).
    QTest::newRow("places in other rows and columns")
        << TextNet{"1", "v", "T>o", "v", "o"} << TextNet{"o", "v", "T>1", "v", "1"} << NodePos{1, 2}
        << "Fired column 1 row 2. Column 1 row 1: no tokens. Column 1 row 3: 1 token. Column 2 row 2: 1 token. No "
           "transition can fire.";
}

void NetSpeechTest::firingSaysThePlacesItChangedAndWhatCanFireNow()
{
    QFETCH(TextNet, before);
    QFETCH(TextNet, after);
    QFETCH(NodePos, fired);
    QFETCH(QString, sentence);
    // Both nets are drawn by hand and no firing code runs, so a failure here points at the
    // sentence or the marks.
    TNet was = netOf(before), now = netOf(after);
    mark(was);
    mark(now);
    QCOMPARE(firingSentence(was, now, fired), sentence);
}

void NetSpeechTest::markChangesSayWhichTransitionsCanFireNow_data()
{
    QTest::addColumn<TextNet>("before");
    QTest::addColumn<TextNet>("after");
    QTest::addColumn<QString>("sentence");
    // The transition is enabled by the token before, and by having no place to wait for after. Its
    // mark stays the same, so nothing is said.
    QTest::newRow("none changed") << TextNet{"1>T"} << TextNet{"1<T"} << "";
    // Turning the arrow makes the empty place an output, and the transition no longer waits for
    // it.
    QTest::newRow("one can fire now") << TextNet{"o>T"} << TextNet{"o<T"} << "Column 2 row 1 can fire now.";
    QTest::newRow("one cannot fire now") << TextNet{"o T"} << TextNet{"o>T"} << "Column 2 row 1 cannot fire now.";
    // Both transitions lose the arrow from their empty place. Node (2, 2) is told before (3, 3).
    QTest::newRow("two, in the order of the columns")
        << TextNet{"", "", "o>T", "", "    T<o"} << TextNet{"", "", "o T", "", "    T o"}
        << "Column 2 row 2 can fire now. Column 3 row 3 can fire now.";
}

void NetSpeechTest::markChangesSayWhichTransitionsCanFireNow()
{
    QFETCH(TextNet, before);
    QFETCH(TextNet, after);
    QFETCH(QString, sentence);
    TNet was = netOf(before), now = netOf(after);
    mark(was);
    mark(now);
    QCOMPARE(markChanges(was, now), sentence);
}

// Starts a QCoreApplication without a GUI, so the test runs where there is no display. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(NetSpeechTest)
#include "tst_netspeech.moc"
