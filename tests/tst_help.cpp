// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Help: F1 shows the manual beside the window, with the keyboard in its text,
// a find field and links within it; Escape goes back. Shift+F1 and tooltips
// say what each control does. And every key the window has is named in the
// manual's tables of keys: a key added without its line there fails here.
#include "manual.h"
#include "netdifference.h"
#include "screenreader.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>

using Mode = WindowFixture::Mode;
Q_DECLARE_METATYPE(WindowFixture::Mode)

namespace {

// The words the manual's tables use for keys, by hand, and the keys they stand
// for; besides these, F1 to F35 and the letters. Modifiers come first, joined
// by "+": "Ctrl+Shift+Z".
const QHash<QString, QList<Qt::Key>> KeyWords = {
    {QStringLiteral("Enter"), {Qt::Key_Return, Qt::Key_Enter}},
    {QStringLiteral("Escape"), {Qt::Key_Escape}},
    {QStringLiteral("Tab"), {Qt::Key_Tab}},
    {QStringLiteral("Space"), {Qt::Key_Space}},
    {QStringLiteral("Plus"), {Qt::Key_Plus}},
    {QStringLiteral("Minus"), {Qt::Key_Minus}},
    {QStringLiteral("Delete"), {Qt::Key_Delete}},
    {QStringLiteral("Home"), {Qt::Key_Home}},
    {QStringLiteral("End"), {Qt::Key_End}},
    {QStringLiteral("Left"), {Qt::Key_Left}},
    {QStringLiteral("Right"), {Qt::Key_Right}},
    {QStringLiteral("Up"), {Qt::Key_Up}},
    {QStringLiteral("Down"), {Qt::Key_Down}},
    {QStringLiteral("Page Up"), {Qt::Key_PageUp}},
    {QStringLiteral("Page Down"), {Qt::Key_PageDown}},
};

// The keys one name in a table stands for; none when it cannot be read.
QList<QKeyCombination> keysNamed(const QString &name)
{
    QStringList parts = name.split(QLatin1Char('+'));
    const QString word = parts.takeLast();
    Qt::KeyboardModifiers modifiers;
    for (const QString &modifier : std::as_const(parts)) {
        if (modifier == QLatin1String("Ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (modifier == QLatin1String("Shift"))
            modifiers |= Qt::ShiftModifier;
        else if (modifier == QLatin1String("Alt"))
            modifiers |= Qt::AltModifier;
        else
            return {};
    }
    QList<Qt::Key> keys = KeyWords.value(word);
    static const QRegularExpression function(QStringLiteral("^F([1-9]|[12][0-9]|3[0-5])$"));
    if (const QRegularExpressionMatch f = function.match(word); f.hasMatch())
        keys = {Qt::Key(Qt::Key_F1 + f.captured(1).toInt() - 1)};
    else if (word.size() == 1 && word.at(0) >= QLatin1Char('A') && word.at(0) <= QLatin1Char('Z'))
        keys = {Qt::Key(word.at(0).unicode())};
    QList<QKeyCombination> combinations;
    for (Qt::Key key : std::as_const(keys))
        combinations << QKeyCombination(modifiers, key);
    return combinations;
}

// Every key named in the first column of the manual's tables of keys (those
// whose first heading is "key"), as the help window shows it; names that
// cannot be read go to unreadable.
QList<QKeyCombination> manualKeys(QStringList &unreadable)
{
    QTextDocument document;
    manual::read(document, manual::markdown());
    QList<QKeyCombination> keys;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextTable *table = QTextCursor(block).currentTable();
        if (!table || table->cellAt(0, 0).firstCursorPosition().block().text() != QLatin1String("key"))
            continue;
        const QTextTableCell cell = table->cellAt(block.position());
        if (cell.row() == 0 || cell.column() != 0)
            continue;
        for (const QString &name : block.text().split(QStringLiteral(", "))) {
            const QList<QKeyCombination> named = keysNamed(name.trimmed());
            if (named.isEmpty())
                unreadable << name;
            keys << named;
        }
    }
    return keys;
}

QString keyName(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

} // namespace

class Help : public WindowFixture {
public:
    void key(QKeyCombination keys, QWindow *to = nullptr)
    {
        QTest::keyClick(to ? to : window(), keys.key(), keys.keyboardModifiers());
    }

    // F1, and the help window it shows; null, failing the test, without one.
    THelpWindow *openHelp()
    {
        // A window manager makes the window active a moment after it shows;
        // until then its keys are nobody's.
        waitForActiveWindow(&form);
        key(Qt::Key_F1);
        THelpWindow *help = form.helpWindow();
        if (!help || !QTest::qWaitForWindowExposed(help)) {
            failSetUp(QStringLiteral("F1 showed no help window"));
            return nullptr;
        }
        waitForActiveWindow(help);
        return help;
    }

    // Where the find field's text occurs in the help, by the document's own
    // characters, in order: what a search must find, worked out apart from it.
    static QList<int> occurrences(const THelpWindow *help, const QString &word)
    {
        const QString text = help->text()->document()->toRawText();
        QList<int> at;
        for (int k = text.indexOf(word, 0, Qt::CaseInsensitive); k >= 0;
             k = text.indexOf(word, k + 1, Qt::CaseInsensitive))
            at << k;
        return at;
    }
};

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void f1ShowsTheManualBesideTheWindowWithTheKeyboardInItsText_data();
    void f1ShowsTheManualBesideTheWindowWithTheKeyboardInItsText();
    void openingTheHelpMovesNoCaretThatAScreenReaderWouldHear();
    void findGoesFromPlaceToPlaceAndRoundPastTheEnd_data();
    void findGoesFromPlaceToPlaceAndRoundPastTheEnd();
    void findSaysWhenTheTextOccursNowhere();
    void escapeLeavesTheFindFieldThenClosesTheHelp();
    void linksWithinTheManualGoToTheirSection();
    void helpFollowsTheDesktopsColours_data();
    void helpFollowsTheDesktopsColours();
    void everyKeyTheWindowHasIsInTheManualsTables();
    void everyControlThatTakesTheKeyboardSaysWhatItDoes();
    void shiftF1SaysWhatTheControlWithTheKeyboardDoes_data();
    void shiftF1SaysWhatTheControlWithTheKeyboardDoes();
};

void HelpTest::f1ShowsTheManualBesideTheWindowWithTheKeyboardInItsText_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("inNet");
    QTest::newRow("a control has the keyboard") << Mode::ItemTypes << false;
    QTest::newRow("the net has the keyboard") << Mode::ItemTypes << true;
    QTest::newRow("run mode, the net has the keyboard") << Mode::Run << true;
}

// The help is made on the first F1 only (start-up stays as fast); it opens
// beside the window where the screen has room, and leaves the window, its
// net and the place of its keyboard as they were.
void HelpTest::f1ShowsTheManualBesideTheWindowWithTheKeyboardInItsText()
{
    QFETCH(Mode, mode);
    QFETCH(bool, inNet);
    Help w;
    w.draw({"1>T>o"});
    w.enter(mode);
    if (inNet)
        QVERIFY(w.tabIntoNet());
    else
        w.control("BitBtn1")->setFocus();
    QWidget *focused = w.form.focusWidget();
    const QRect frame = w.form.frameGeometry();
    const TNet before = w.form.net();
    QVERIFY(!w.form.helpWindow());
    QVERIFY(w.form.findChildren<QTextBrowser *>().isEmpty());

    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Petri net simulator help"));
    QVERIFY(!help->isModal());
    QTRY_VERIFY(help->text()->hasFocus());
    // At the start: where a screen reader begins to read, and in sight.
    QCOMPARE(help->text()->textCursor().position(), 0);
    QCOMPARE(help->text()->textCursor().block().text(), QStringLiteral("Petri net simulator"));
    QCOMPARE(help->text()->verticalScrollBar()->value(), 0);
    QVERIFY(help->text()->toPlainText().contains(QStringLiteral("Every key")));
    QVERIFY(!help->text()->toPlainText().contains(QStringLiteral("SPDX")));
    QCOMPARE(w.form.frameGeometry(), frame);
    QCOMPARE(w.form.focusWidget(), focused);
    const QString changed = netDifference(w.form.net(), before);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(w.form.mode(), mode == Mode::Run ? TNetMode::Run : TNetMode::ItemTypes);
    const QRect available = w.form.screen()->availableGeometry();
    if (programPlacesWindows() && frame.right() + help->frameGeometry().width() + 8 < available.right())
        QVERIFY2(help->frameGeometry().left() > frame.right(),
            qPrintable(QStringLiteral("%1 beside %2").arg(help->frameGeometry().left()).arg(frame.right())));
}

// A screen reader hears every move of the caret; the manual read into the
// text in place moved it for each piece of text, hundreds of times, and kept
// Orca busy for seconds before it could say that the help had opened.
void HelpTest::openingTheHelpMovesNoCaretThatAScreenReaderWouldHear()
{
    Help w;
    ScreenReader reader;
    static int moves = 0;
    moves = 0;
    QAccessible::installUpdateHandler(
        [](QAccessibleEvent *event) { moves += event->type() == QAccessible::TextCaretMoved; });
    QVERIFY(w.openHelp());
    QVERIFY2(moves <= 1, qPrintable(QStringLiteral("%1 moves of the caret").arg(moves)));
}

void HelpTest::findGoesFromPlaceToPlaceAndRoundPastTheEnd_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("keys");
    // After each key, the place found: the first is 0, the last -1.
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("Enter finds the next place each time")
        << "history" << QStringList{"Return", "Return", "Return"} << QList<int>{0, 1, 2};
    QTest::newRow("F3 finds the next, Shift+F3 and Shift+Enter the one before")
        << "history" << QStringList{"F3", "F3", "F3", "Shift+F3", "Shift+Return"} << QList<int>{0, 1, 2, 1, 0};
    QTest::newRow("before the first is the last") << "mode" << QStringList{"Shift+F3"} << QList<int>{-1};
    QTest::newRow("after the last is the first") << "Escape" << QStringList{"Shift+Return", "F3"} << QList<int>{-1, 0};
    QTest::newRow("a different case is found too") << "EVERY KEY" << QStringList{"Return"} << QList<int>{0};
}

// Ctrl+F goes to the find field wherever the keyboard is in the help; what
// is found is selected in the text, from the caret on.
void HelpTest::findGoesFromPlaceToPlaceAndRoundPastTheEnd()
{
    QFETCH(QString, word);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, found);
    Help w;
    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    const QList<int> places = Help::occurrences(help, word);
    QVERIFY2(places.size() >= 3 || keys.size() < 3, qPrintable(QStringLiteral("%1 occurs too seldom").arg(word)));
    w.key(Qt::CTRL | Qt::Key_F, help->windowHandle());
    QVERIFY(help->findField()->hasFocus());
    QTest::keyClicks(help->findField(), word);
    for (int k = 0; k < keys.size(); ++k) {
        const QKeyCombination press = QKeySequence::fromString(keys.at(k), QKeySequence::PortableText)[0];
        w.key(press, help->windowHandle());
        const int expected = places.at(found.at(k) < 0 ? places.size() + found.at(k) : found.at(k));
        const QTextCursor caret = help->text()->textCursor();
        QVERIFY2(caret.selectionStart() == expected,
            qPrintable(QStringLiteral("after %1: found at %2, not %3 (places %4)")
                           .arg(keys.mid(0, k + 1).join(u' '))
                           .arg(caret.selectionStart())
                           .arg(expected)
                           .arg(places.size())));
        QCOMPARE(caret.selectedText().toLower(), word.toLower());
        QVERIFY(help->findField()->hasFocus());
    }
}

void HelpTest::findSaysWhenTheTextOccursNowhere()
{
    Help w;
    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    const QLabel *notFound = nullptr;
    for (const QLabel *label : help->findChildren<QLabel *>())
        if (label->text() == QLatin1String("Not found"))
            notFound = label;
    QVERIFY(notFound);
    QVERIFY(!notFound->isVisible());
    w.key(Qt::CTRL | Qt::Key_F, help->windowHandle());
    QTest::keyClicks(help->findField(), QStringLiteral("zebra"));
    w.key(Qt::Key_Return, help->windowHandle());
    QVERIFY(notFound->isVisible());
    QVERIFY(!help->text()->textCursor().hasSelection());
    help->findField()->clear();
    QTest::keyClicks(help->findField(), QStringLiteral("token"));
    w.key(Qt::Key_F3, help->windowHandle());
    QVERIFY(!notFound->isVisible());
    QVERIFY(help->text()->textCursor().hasSelection());
}

// Escape first leaves the find field for the text, at the place found; then
// it closes the help, and the keyboard is where it was in the main window.
// F1 then shows the same help again.
void HelpTest::escapeLeavesTheFindFieldThenClosesTheHelp()
{
    Help w;
    w.control("BitBtn1")->setFocus();
    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    w.key(Qt::CTRL | Qt::Key_F, help->windowHandle());
    QTest::keyClicks(help->findField(), QStringLiteral("picture"));
    w.key(Qt::Key_Return, help->windowHandle());
    const int found = help->text()->textCursor().selectionStart();
    w.key(Qt::Key_Escape, help->windowHandle());
    QVERIFY(help->isVisible());
    QVERIFY(help->text()->hasFocus());
    QCOMPARE(help->text()->textCursor().selectionStart(), found);
    w.key(Qt::Key_Escape, help->windowHandle());
    QVERIFY(!help->isVisible());
    QTRY_VERIFY(w.form.isActiveWindow());
    QCOMPARE(w.form.focusWidget(), w.control("BitBtn1"));
    QCOMPARE(w.openHelp(), help);
    QVERIFY(help->isVisible());
}

// A click on a link to a section moves the text there, caret and all; the
// text stays the manual.
void HelpTest::linksWithinTheManualGoToTheirSection()
{
    Help w;
    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    QTextBrowser *text = help->text();
    QTextCursor link;
    for (QTextBlock block = text->document()->begin(); block.isValid() && link.isNull(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == QLatin1String("#every-key")) {
                link = QTextCursor(text->document());
                link.setPosition(it.fragment().position() + it.fragment().length() / 2);
                break;
            }
    QVERIFY2(!link.isNull(), "the manual links to its keys nowhere");
    text->setTextCursor(link);
    text->ensureCursorVisible();
    const QRect rect = text->cursorRect(link);
    QVERIFY(text->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, text->viewport()->mapTo(help, rect.center()));

    QTRY_COMPARE(text->textCursor().block().text(), QStringLiteral("Every key"));
    const QRect heading = text->cursorRect(text->textCursor());
    QVERIFY2(heading.top() >= 0 && heading.top() < text->viewport()->height() / 4,
        qPrintable(QStringLiteral("the section's heading is at %1").arg(heading.top())));
    QVERIFY(text->toPlainText().contains(QStringLiteral("In the help window:")));
}

void HelpTest::helpFollowsTheDesktopsColours_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(30, 30, 30) << QColor(230, 230, 230);
}

// The text is on the scheme's ground, in its ink: no white page in a dark
// desktop (only the net area stays white).
void HelpTest::helpFollowsTheDesktopsColours()
{
    QFETCH(QColor, base);
    QFETCH(QColor, ink);
    const QPalette original = QApplication::palette();
    QPalette scheme = original;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        scheme.setColor(role, base);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        scheme.setColor(role, ink);
    QApplication::setPalette(scheme);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    Help w;
    THelpWindow *help = w.openHelp();
    QVERIFY(help);
    const QImage shown = help->text()->viewport()->grab().toImage();
    QCOMPARE(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), base);
    // Some of the words are in the scheme's ink, nearly.
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += std::abs(qGray(shown.pixel(x, y)) - qGray(ink.rgb())) < 40;
    QVERIFY2(inked > 100, qPrintable(QStringLiteral("%1 pixels in the ink").arg(inked)));
}

// The keys the window has, its shortcuts, those of its help and history
// windows, the net's own keys and Enter, are each named in one of the
// manual's tables of keys, and every name there reads as a key.
void HelpTest::everyKeyTheWindowHasIsInTheManualsTables()
{
    Help w;
    QVERIFY(w.openHelp());
    w.key(Qt::CTRL | Qt::Key_H);
    QVERIFY(w.form.historyWindow());

    QStringList unreadable;
    const QList<QKeyCombination> documented = manualKeys(unreadable);
    QVERIFY2(unreadable.isEmpty(), qPrintable(QStringLiteral("names that are no key: ") + unreadable.join(u'|')));

    QList<QKeyCombination> keys;
    for (const QShortcut *shortcut : w.form.findChildren<QShortcut *>())
        for (const QKeySequence &sequence : shortcut->keys())
            for (int k = 0; k < sequence.count(); ++k)
                keys << sequence[k];
    for (const QAction *action : w.form.findChildren<QAction *>())
        for (const QKeySequence &sequence : action->shortcuts())
            for (int k = 0; k < sequence.count(); ++k)
                keys << sequence[k];
    QVERIFY2(keys.size() >= 12, qPrintable(QStringLiteral("only %1 shortcuts found").arg(keys.size())));
    for (const TNetKey &netKey : TNetView::keys())
        keys << netKey.keys;
    for (Qt::Key enter : TForm1::EnterKeys)
        keys << QKeyCombination(enter);

    QStringList missing;
    for (QKeyCombination key : std::as_const(keys))
        if (!documented.contains(key))
            missing << keyName(key);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("keys the manual's tables lack: ") + missing.join(u' ')));
}

// Tab reaches each of them: in the main window, in the help.
void HelpTest::everyControlThatTakesTheKeyboardSaysWhatItDoes()
{
    Help w;
    QVERIFY(w.openHelp());
    QStringList silent;
    QList<QWidget *> controls = w.form.findChildren<QWidget *>();
    int checked = 0;
    for (const QWidget *control : std::as_const(controls)) {
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy()
            || control->window() == w.form.historyWindow())
            continue;
        ++checked;
        if (control->toolTip().isEmpty() || control->whatsThis().isEmpty())
            silent << control->objectName() + QLatin1Char(':') + QLatin1String(control->metaObject()->className());
    }
    QVERIFY2(checked >= 11, qPrintable(QStringLiteral("only %1 controls").arg(checked)));
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("without a tooltip or What's This: ") + silent.join(u' ')));
}

void HelpTest::shiftF1SaysWhatTheControlWithTheKeyboardDoes_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("words"); // a tooltip says them too
    QTest::addColumn<QString>("notWords"); // what another mode's click does
    QTest::newRow("Run Petri net") << Mode::ItemTypes << "RunButton"
                                   << "run mode"
                                   << "";
    QTest::newRow("Quit") << Mode::ItemTypes << "BitBtn1"
                          << "ends the program"
                          << "";
    QTest::newRow("the net, editing item types") << Mode::ItemTypes << "NetArea"
                                                 << "into the next kind"
                                                 << "adds a token";
    QTest::newRow("the net, editing place values") << Mode::PlaceValues << "NetArea"
                                                   << "adds a token"
                                                   << "into the next kind";
    QTest::newRow("the net, running") << Mode::Run << "NetArea"
                                      << "fires it"
                                      << "adds a token";
}

// Shift+F1 shows what the control does beside it, and a screen reader hears it.
void HelpTest::shiftF1SaysWhatTheControlWithTheKeyboardDoes()
{
    QFETCH(Mode, mode);
    QFETCH(QString, control);
    QFETCH(QString, words);
    QFETCH(QString, notWords);
    Help w;
    ScreenReader reader;
    w.enter(mode);
    if (control == QLatin1String("NetArea"))
        QVERIFY(w.tabIntoNet());
    else
        w.control(qPrintable(control))->setFocus();
    QWidget *focused = w.control(qPrintable(control));
    QVERIFY(focused->hasFocus());
    QVERIFY2(focused->toolTip().contains(words, Qt::CaseInsensitive), qPrintable(focused->toolTip()));
    ScreenReader::said().clear();

    w.key(Qt::SHIFT | Qt::Key_F1);
    const auto popup = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QWhatsThat") && top->isVisible())
                return top;
        return static_cast<QWidget *>(nullptr);
    };
    QTRY_VERIFY(popup());
    const QString said = ScreenReader::said().join(u' ');
    QVERIFY2(said.contains(words, Qt::CaseInsensitive), qPrintable(said));
    if (!notWords.isEmpty())
        QVERIFY2(!said.contains(notWords, Qt::CaseInsensitive), qPrintable(said));
    // Any key closes it, and the keyboard stays where it was.
    QTest::keyClick(popup()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!popup());
    QVERIFY(focused->hasFocus());
}

PETRINET_TEST_MAIN(HelpTest, 0)
#include "tst_help.moc"
