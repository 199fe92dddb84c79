// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history window's list of steps, over an undo stack of plain named
// steps: after every move of the stack its lines are the stack's own words,
// and its views were told exactly which lines came, went or changed, never
// that the whole list is new (Qt's model tester checks each message against
// the lines as they were and became).
#include "historymodel.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QUndoStack>

namespace {

// A step with words and nothing to do; steps with the same number merge.
class TWords : public QUndoCommand {
public:
    TWords(const QString &text, int id)
        : m_id(id)
    {
        setText(text);
    }
    int id() const override { return m_id; }
    bool mergeWith(const QUndoCommand *other) override
    {
        setText(text() + QLatin1Char('+') + other->text());
        return true;
    }
    void redo() override { }
    void undo() override { }

private:
    int m_id;
};

// What the views were told, in words: "insert 2-3", "remove 1-1", "change 4",
// "reset", "new order".
class Messages : public QObject {
public:
    explicit Messages(const QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            said << QStringLiteral("insert %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            said << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            said << (from == to ? QStringLiteral("change %1").arg(from.row())
                                : QStringLiteral("change %1-%2").arg(from.row()).arg(to.row()));
        });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { said << QStringLiteral("reset"); });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { said << QStringLiteral("new order"); });
    }
    QStringList said;
};

// One move of the stack, as written in a row of the table: "push a", "push a
// #1" (merging with a step of the same number), "undo", "redo", "index 0",
// "clear".
void play(QUndoStack &stack, const QString &move)
{
    const QStringList words = move.split(QLatin1Char(' '));
    if (words[0] == "push")
        stack.push(new TWords(words[1], words.size() > 2 ? words[2].mid(1).toInt() : -1));
    else if (words[0] == "undo")
        stack.undo();
    else if (words[0] == "redo")
        stack.redo();
    else if (words[0] == "index")
        stack.setIndex(words[1].toInt());
    else if (words[0] == "clear")
        stack.clear();
    else
        QFAIL(qPrintable("no such move: " + move));
}

QStringList lines(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

} // namespace

class HistoryModelTest : public QObject {
    Q_OBJECT

private slots:
    void linesFollowEveryMoveOfTheHistory_data();
    void linesFollowEveryMoveOfTheHistory();
    void firstLineNamesWhereTheHistoryBegan();
};

void HistoryModelTest::linesFollowEveryMoveOfTheHistory_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("each step a line more")
        << 0 << QStringList{"push a", "push b"} << QStringList{"insert 1-1", "insert 2-2"};
    QTest::newRow("undo and redo leave the lines as they are")
        << 0 << QStringList{"push a", "push b", "undo", "undo", "redo"} << QStringList{"insert 1-1", "insert 2-2"};
    QTest::newRow("a step after two undone lets those two go")
        << 0 << QStringList{"push a", "push b", "push c", "undo", "undo", "push d"}
        << QStringList{"insert 1-1", "insert 2-2", "insert 3-3", "remove 2-3", "insert 2-2"};
    QTest::newRow("a step after going back to the start")
        << 0 << QStringList{"push a", "push b", "index 0", "push c"}
        << QStringList{"insert 1-1", "insert 2-2", "remove 1-2", "insert 1-1"};
    QTest::newRow("at the limit the oldest goes as a step comes")
        << 3 << QStringList{"push a", "push b", "push c", "push d", "push e"}
        << QStringList{
               "insert 1-1", "insert 2-2", "insert 3-3", "remove 1-1", "insert 3-3", "remove 1-1", "insert 3-3"};
    QTest::newRow("at the limit after an undo only the step ahead goes")
        << 3 << QStringList{"push a", "push b", "push c", "undo", "push d"}
        << QStringList{"insert 1-1", "insert 2-2", "insert 3-3", "remove 3-3", "insert 3-3"};
    QTest::newRow("a merge changes the words of its line")
        << 0 << QStringList{"push a #1", "push b #1"} << QStringList{"insert 1-1", "change 1"};
    QTest::newRow("a merge after an undo") << 0 << QStringList{"push a #1", "push x", "undo", "push b #1"}
                                           << QStringList{"insert 1-1", "insert 2-2", "remove 2-2", "change 1"};
    QTest::newRow("clear lets every step go") << 0 << QStringList{"push a", "push b", "undo", "clear"}
                                              << QStringList{"insert 1-1", "insert 2-2", "remove 1-2"};
    QTest::newRow("clear of an empty history says nothing") << 0 << QStringList{"clear"} << QStringList{};
    QTest::newRow("steps after clear") << 0 << QStringList{"push a", "clear", "push b"}
                                       << QStringList{"insert 1-1", "remove 1-1", "insert 1-1"};
}

void HistoryModelTest::linesFollowEveryMoveOfTheHistory()
{
    QFETCH(int, limit);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, told);
    QUndoStack stack;
    stack.setUndoLimit(limit);
    THistoryModel model(&stack);
    model.setStartName(QStringLiteral("New net"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Messages messages(model);
    for (const QString &move : moves) {
        play(stack, move);
        QStringList expected{"New net"};
        for (int k = 0; k < stack.count(); ++k)
            expected << stack.text(k);
        QCOMPARE(lines(model), expected);
    }
    QCOMPARE(messages.said, told);
}

void HistoryModelTest::firstLineNamesWhereTheHistoryBegan()
{
    QUndoStack stack;
    stack.push(new TWords(QStringLiteral("a"), -1));
    THistoryModel model(&stack);
    Messages messages(model);
    model.setStartName(QStringLiteral("Opened lesson.pnml"));
    QCOMPARE(lines(model), QStringList({"Opened lesson.pnml", "a"}));
    QCOMPARE(messages.said, QStringList{"change 0"});
}

QTEST_GUILESS_MAIN(HistoryModelTest)
#include "tst_historymodel.moc"
