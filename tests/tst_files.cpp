// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window with files: Ctrl+O, Ctrl+S, Ctrl+Shift+S and Ctrl+Q from every
// control, the title, opening into edit mode, saving in either mode, the
// question before a changed net is let go (a real message box) and before a
// file is replaced, a failed open or save, files dropped on the window, and
// Qt's file dialogs.
#include "boxanswerer.h"
#include "filebytes.h"
#include "firstdifference.h"
#include "netdifference.h"
#include "pnml.h"
#include "screenreader.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QString Title = QStringLiteral("Petri net simulator");

// Hand-written files in tests/pnml and the nets they hold.
const QString Lesson = QStringLiteral("standard-with-a-page");
const TextNet LessonNet{"3>T>o"};
const QString Other = QStringLiteral("no-page");
const TextNet OtherNet{"T", "v", "o"};

// The net a file holds, as the program reads it.
TNet netIn(const QString &path)
{
    const TPnmlResult read = readPnmlFile(path);
    if (const auto *error = std::get_if<TPnmlError>(&read)) {
        QTest::qFail(qPrintable("cannot read back " + error->message()), __FILE__, __LINE__);
        return TNet();
    }
    return std::get<TNet>(read);
}

// A window with a folder of its own for files, whose file names come from the
// test.
struct FilesFixture : WindowFixture {
    FilesFixture()
    {
        if (!dir.isValid())
            failSetUp(QStringLiteral("no temporary folder"));
    }

    // A copy of a sample file in the folder, under a name.
    QString copy(const QString &sample, const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(PNML_SAMPLES "/%1.pnml").arg(sample), path))
            failSetUp(QStringLiteral("cannot copy %1").arg(sample));
        return path;
    }

    // Ctrl+O answered with path (none: cancelled).
    void open(const QString &path)
    {
        dialogs.openNames << path;
        key(Qt::Key_O);
    }
    // Ctrl+Shift+S answered with path (none: cancelled).
    void saveAs(const QString &path)
    {
        dialogs.saveNames << path;
        key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Where the dialogs opened or what they proposed, in order.
    QStringList openAsks() const { return dialogs.of("open dialog"); }
    QStringList saveAsks() const { return dialogs.of("save dialog"); }

    // A click that changes a node's kind, once the net shows the change: the
    // step after it needs a net with changes.
    bool changeNode(int I, int J)
    {
        const TItemState before = state(I, J);
        clickNode(I, J);
        return QTest::qWaitFor([&] { return state(I, J) != before; }, 5000);
    }

    bool inRunMode() { return !control("runPanel")->isHidden(); }

    QTemporaryDir dir;
};

// Through the window handle, as a desktop's drag and drop reaches a window.
bool dragAndDrop(QWindow *window, QPoint at, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPlatformDragQtResponse entered
        = QWindowSystemInterface::handleDrag(window, &data, at, Qt::CopyAction, Qt::LeftButton, {});
    if (!entered.isAccepted()) {
        QWindowSystemInterface::handleDrag(window, nullptr, at, Qt::CopyAction, Qt::NoButton, {}); // leaves
        return false;
    }
    return QWindowSystemInterface::handleDrop(window, &data, at, Qt::CopyAction, Qt::LeftButton, {}).isAccepted();
}

const char *answerName(TSaveAnswer answer)
{
    switch (answer) {
    case TSaveAnswer::Save: return "Save";
    case TSaveAnswer::Discard: return "Discard";
    case TSaveAnswer::Cancel: return "Cancel";
    }
    return "?";
}

// A user at the window's own dialogs and boxes, one look at a time: types a
// name into the file dialog and presses Enter, or gives up with Escape once
// it has typed there (or when it has no name to type); answers a box with the
// button set. Notes what each showed.
class DialogUser : public QObject {
public:
    explicit DialogUser(const QString &name = {}, QMessageBox::StandardButton answer = QMessageBox::Yes)
        : m_name(name)
        , m_answer(answer)
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogUser::look);
        m_poll.start(10);
    }

    QStringList questions; // the boxes' texts
    QStringList folders; // where each dialog opened
    QStringList filters; // what the last dialog offered to show

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            if (QAbstractButton *button = box->button(m_answer))
                button->click();
            else
                box->reject();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (dialog != m_dialog) {
            m_dialog = dialog;
            m_typed = false;
            folders << dialog->directory().absolutePath();
            filters = dialog->nameFilters();
        }
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (m_typed || m_name.isEmpty() || !field) {
            dialog->reject();
            return;
        }
        m_typed = true;
        field->setText(m_name);
        // From the event loop: Enter may open a box, and this timer does not
        // look again while it is looking.
        QMetaObject::invokeMethod(
            field, [field] { QTest::keyClick(field, Qt::Key_Return); }, Qt::QueuedConnection);
    }

    QString m_name;
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
    QPointer<QFileDialog> m_dialog;
    bool m_typed = false;
};

} // namespace

Q_DECLARE_METATYPE(WindowFixture::Mode)
Q_DECLARE_METATYPE(TextNet)
Q_DECLARE_METATYPE(TSaveAnswer)

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void shortcutReachesItsCommandFromEveryControl_data();
    void shortcutReachesItsCommandFromEveryControl();
    void ctrlQClosesTheWindowFromEveryControl_data();
    void ctrlQClosesTheWindowFromEveryControl();
    void titleNamesTheFileOpenedOrSaved();
    void titleShowsTheFileNameAsItIs_data();
    void titleShowsTheFileNameAsItIs();
    void openingShowsTheFilesNetInEditMode_data();
    void openingShowsTheFilesNetInEditMode();
    void savingWritesTheCountsReachedInEitherMode_data();
    void savingWritesTheCountsReachedInEitherMode();
    void savedNameGetsTheSuffixWhenItLacksOne_data();
    void savedNameGetsTheSuffixWhenItLacksOne();
    void ctrlSSavesToTheOpenFileWithoutAsking();
    void openingAndSavingAreSaidToAScreenReader();
    void openedNetIsReadAnewUnderTheCursor();

    void changedNetIsLetGoOnlyAsTheUserAnswers_data();
    void changedNetIsLetGoOnlyAsTheUserAnswers();
    void newNetIsLetGoOnlyAsTheUserAnswers_data();
    void newNetIsLetGoOnlyAsTheUserAnswers();
    void ctrlOAsksAboutTheChangesBeforeTheDialog_data();
    void ctrlOAsksAboutTheChangesBeforeTheDialog();
    void everyKindOfChangeIsAskedAboutAndSaved_data();
    void everyKindOfChangeIsAskedAboutAndSaved();
    void openingTheOpenFileAfterSavingItShowsWhatWasSaved_data();
    void openingTheOpenFileAfterSavingItShowsWhatWasSaved();
    void netAsLastOpenedOrSavedIsLetGoWithoutAQuestion_data();
    void netAsLastOpenedOrSavedIsLetGoWithoutAQuestion();
    void failedOpenLeavesTheWindowAsItWas_data();
    void failedOpenLeavesTheWindowAsItWas();
    void failedSaveSaysWhyAndKeepsTheWindowOpen();
    void ctrlQLetsAChangedNetGoOnlyAsTheUserAnswers_data();
    void ctrlQLetsAChangedNetGoOnlyAsTheUserAnswers();
    void suffixAddedAfterTheDialogAsksBeforeReplacingAFile_data();
    void suffixAddedAfterTheDialogAsksBeforeReplacingAFile();

    void droppedNetFileOpens_data();
    void droppedNetFileOpens();
    void droppedFileOpensOnceTheDropIsOver();
    void fileDialogsShowPetriNetsAndSaveWithTheSuffix();
    void keyboardIsBackOnTheNetAfterTheQuestionAndTheFileDialog();
    void openDialogStartsInTheOpenFilesFolderAndOffersEveryFile();
    void replacingAFileIsAskedOnceWhateverTheNameTyped_data();
    void replacingAFileIsAskedOnceWhateverTheNameTyped();
};

// ---- Shortcuts ------------------------------------------------------------------

void FilesTest::shortcutReachesItsCommandFromEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("runMode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("asks"); // "open" or "save"
    const struct {
        const char *name;
        bool runMode;
    } controls[]
        = {{"RadioButtonType", false}, {"RadioChangeValue", false}, {"ShowGridBox", false}, {"RunButton", false},
            {"backToEditbutton", true}, {"Button1", true}, {"BitBtn1", false}, {"NetArea", false}, {"NetArea", true}};
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *asks;
    } shortcuts[]
        = {{"Ctrl+O", Qt::Key_O, Qt::ControlModifier, "open"}, {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "save"},
            {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "save"}};
    for (const auto &c : controls)
        for (const auto &s : shortcuts)
            QTest::addRow("%s from %s%s", s.name, c.name, c.runMode ? " in run mode" : "")
                << c.name << c.runMode << int(s.key) << int(s.modifiers.toInt()) << s.asks;
}

// With no file open, each asks for a name once, wherever the keyboard is.
void FilesTest::shortcutReachesItsCommandFromEveryControl()
{
    QFETCH(QString, control);
    QFETCH(bool, runMode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, asks);
    FilesFixture w;
    if (runMode)
        w.enter(WindowFixture::Mode::Run);
    if (control == "NetArea") {
        QVERIFY(w.tabIntoNet());
    } else {
        QWidget *focused = w.control(control.toLatin1());
        focused->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(focused->hasFocus());
    }
    const TNet before = w.form.net();
    w.dialogs.openNames << QString(); // cancelled
    w.dialogs.saveNames << QString();
    w.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.openAsks().size(), asks == "open" ? 1 : 0);
    QCOMPARE(w.saveAsks().size(), asks == "save" ? 1 : 0);
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(w.inRunMode(), runMode);
}

void FilesTest::ctrlQClosesTheWindowFromEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("mode"); // 0 editing, 1 run mode, 2 an auto run
    const struct {
        const char *name;
        int mode;
    } controls[] = {{"RadioButtonType", 0}, {"RadioChangeValue", 0}, {"ShowGridBox", 0}, {"RunButton", 0},
        {"BitBtn1", 0}, {"NetArea", 0}, {"backToEditbutton", 1}, {"Button1", 1}, {"ShowGridBox", 1}, {"NetArea", 1},
        {"Button1", 2}, {"NetArea", 2}};
    const char *modes[] = {"", " in run mode", " during an auto run"};
    for (const auto &c : controls)
        QTest::addRow("from %s%s", c.name, modes[c.mode]) << c.name << c.mode;
}

// Ctrl+Q, the desktop's key for Quit, closes the window wherever the keyboard
// is, as "Quit" does.
void FilesTest::ctrlQClosesTheWindowFromEveryControl()
{
    QFETCH(QString, control);
    QFETCH(int, mode);
    FilesFixture w;
    if (mode > 0)
        w.click(w.at(w.control("RunButton")));
    if (mode > 1)
        w.click(w.at(w.control("Button1")));
    QCOMPARE(w.form.Timer1.isActive(), mode > 1);
    QWidget *focused = w.control(control.toLatin1());
    focused->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(focused->hasFocus());
    w.key(Qt::Key_Q);
    QVERIFY(!w.form.isVisible());
}

// ---- Opening and saving -----------------------------------------------------------

// The file's name and the program's while a file is open; the program's alone before.
void FilesTest::titleNamesTheFileOpenedOrSaved()
{
    FilesFixture w;
    QCOMPARE(w.window()->title(), Title);
    w.open(w.copy(Lesson, "lesson.pnml"));
    QCOMPARE(w.window()->title(), "lesson.pnml — " + Title);
    w.saveAs(w.dir.filePath("second lesson.pnml"));
    QCOMPARE(w.window()->title(), "second lesson.pnml — " + Title);
    w.open(w.dir.filePath("missing.pnml"));
    QCOMPARE(w.warnings.size(), 1);
    QCOMPARE(w.window()->title(), "second lesson.pnml — " + Title);
}

void FilesTest::titleShowsTheFileNameAsItIs_data()
{
    QTest::addColumn<QString>("how"); // "saved" or "opened" under the name, or "new"
    QTest::addColumn<QString>("name");
    QTest::newRow("a new net") << "new"
                               << "";
    QTest::newRow("a name with a mark") << "saved"
                                        << "plan[*].pnml";
    QTest::newRow("a name that opens with a mark") << "saved"
                                                   << "[*].pnml";
    QTest::newRow("two marks together") << "saved"
                                        << "two [*][*] marks.pnml";
    // Qt's mark in the title comes right after it.
    QTest::newRow("a name that ends in a mark") << "opened"
                                                << "plan[*]";
    QTest::newRow("a name that ends in half a mark") << "opened"
                                                     << "plan[*";
}

// The file's name as it is, "[*]" and all, then the program's; marked with a
// star while the net has changes no file holds. A new net's title is the
// program's, marked alike.
void FilesTest::titleShowsTheFileNameAsItIs()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    FilesFixture w;
    if (how == "saved") {
        w.saveAs(w.dir.filePath(name));
        QCOMPARE(w.form.fileName(), w.dir.filePath(name));
    } else if (how == "opened") {
        QVERIFY(w.form.openFile(w.copy(Lesson, name)));
    }
    const QString shown = name.isEmpty() ? Title : name + " — " + Title;
    const QString marked = name.isEmpty() ? Title + "*" : name + "* — " + Title;
    QCOMPARE(w.window()->title(), shown);
    QVERIFY(w.changeNode(5, 5));
    QCOMPARE(w.window()->title(), marked);
    w.key(Qt::Key_Z);
    QCOMPARE(w.window()->title(), shown);
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.window()->title(), marked);
}

void FilesTest::openingShowsTheFilesNetInEditMode_data()
{
    QTest::addColumn<WindowFixture::Mode>("mode");
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("from Edit item types") << WindowFixture::Mode::ItemTypes << false;
    QTest::newRow("from Edit place values") << WindowFixture::Mode::PlaceValues << false;
    QTest::newRow("from run mode") << WindowFixture::Mode::Run << false;
    QTest::newRow("from an auto run") << WindowFixture::Mode::Run << true;
}

// As "Back to editing" leaves it, with the file's net drawn as if by hand.
void FilesTest::openingShowsTheFilesNetInEditMode()
{
    QFETCH(WindowFixture::Mode, mode);
    QFETCH(bool, autoRun);
    FilesFixture w;
    w.draw(TextNet{"1>T>o"});
    w.enter(mode);
    if (autoRun)
        w.click(w.at(w.control("Button1")));
    QCOMPARE(w.form.Timer1.isActive(), autoRun);

    w.open(w.copy(Lesson, "lesson.pnml"));
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QVERIFY(!w.inRunMode());
    QVERIFY(w.control("RunButton")->isEnabled());
    QVERIFY(!w.form.Timer1.isActive());
    QCOMPARE(w.control<QPushButton>("Button1")->text(), QString("Start auto"));
    QCOMPARE(w.control<QRadioButton>("RadioChangeValue")->isChecked(), mode == WindowFixture::Mode::PlaceValues);
    const QString difference = netDifference(w.form.net(), LessonNet);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    for (const TItem &node : w.form.net().Items)
        QVERIFY(!node.isMarked());

    WindowFixture drawn;
    drawn.draw(LessonNet);
    const QString shown = firstDifference(w.shownNetPicture(), drawn.shownNetPicture());
    QVERIFY2(shown.isEmpty(), qPrintable("the screen does not show the file's net: " + shown));
}

void FilesTest::savingWritesTheCountsReachedInEitherMode_data()
{
    QTest::addColumn<bool>("runMode");
    QTest::addColumn<TextNet>("saved");
    QTest::newRow("edit mode") << false << TextNet{"2>T>o"};
    QTest::newRow("run mode, after a firing") << true << TextNet{"1>T>1"};
}

void FilesTest::savingWritesTheCountsReachedInEitherMode()
{
    QFETCH(bool, runMode);
    QFETCH(TextNet, saved);
    FilesFixture w;
    w.draw(TextNet{"2>T>o"});
    if (runMode) {
        w.enter(WindowFixture::Mode::Run);
        w.clickNode(2, 1);
    }
    w.dialogs.saveNames << w.dir.filePath("lesson.pnml");
    w.key(Qt::Key_S);
    QCOMPARE(w.saveAsks().size(), 1);
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    const QString difference = netDifference(netIn(w.dir.filePath("lesson.pnml")), saved);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(w.inRunMode(), runMode);
    QCOMPARE(w.form.fileName(), w.dir.filePath("lesson.pnml"));
}

void FilesTest::savedNameGetsTheSuffixWhenItLacksOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "lesson"
                               << "lesson.pnml";
    QTest::newRow("the suffix") << "lesson.pnml"
                                << "lesson.pnml";
    QTest::newRow("the suffix in capitals") << "lesson.PNML"
                                            << "lesson.PNML";
    QTest::newRow("another suffix") << "lesson.xml"
                                    << "lesson.xml.pnml";
    QTest::newRow("a dot in the name") << "week 3.lesson"
                                       << "week 3.lesson.pnml";
}

void FilesTest::savedNameGetsTheSuffixWhenItLacksOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    FilesFixture w;
    w.saveAs(w.dir.filePath(typed));
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(w.window()->title(), saved + " — " + Title);
}

// Once a file is open, Ctrl+S writes to it; Ctrl+Shift+S still asks.
void FilesTest::ctrlSSavesToTheOpenFileWithoutAsking()
{
    FilesFixture w;
    const QString path = w.copy(Lesson, "lesson.pnml");
    w.open(path);
    QVERIFY(w.changeNode(1, 2)); // a place below the first one
    w.key(Qt::Key_S);
    QCOMPARE(w.saveAsks(), QStringList());
    TextNet changed = LessonNet;
    changed.setState({1, 2}, TItemState::Place);
    const QString difference = netDifference(netIn(path), changed);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    w.saveAs({}); // cancelled
    QCOMPARE(w.saveAsks(), QStringList{path});
}

// What was done is said, once; a file that cannot be opened says its reason in
// its own box, and nothing more is said.
void FilesTest::openingAndSavingAreSaidToAScreenReader()
{
    FilesFixture w;
    ScreenReader reader;
    w.open(w.copy(Lesson, "lesson.pnml"));
    QCOMPARE(reader.said(), QStringList{"Opened lesson.pnml"});
    w.saveAs(w.dir.filePath("second lesson"));
    w.key(Qt::Key_S);
    QCOMPARE(
        reader.said(), QStringList({"Opened lesson.pnml", "Saved second lesson.pnml", "Saved second lesson.pnml"}));
    w.open(w.dir.filePath("missing.pnml"));
    QCOMPARE(w.warnings.size(), 1);
    QCOMPARE(reader.said().size(), 3);
}

// With the keyboard in the net, the position under the cursor is spoken anew
// once the file's net is there, and no screen reader keeps an old name of any
// position it had read.
void FilesTest::openedNetIsReadAnewUnderTheCursor()
{
    FilesFixture w;
    ScreenReader reader;
    QAccessibleInterface *net = QAccessible::queryAccessibleInterface(w.netArea());
    QVERIFY(net);
    QAccessibleInterface *seen = net->child(2); // (3, 1), the transition to come
    QVERIFY(seen);
    const QAccessible::Id seenId = QAccessible::uniqueId(seen);
    QVERIFY(w.tabIntoNet());
    QTRY_COMPARE_WITH_TIMEOUT(reader.focused(), QStringList{"empty node, column 1, row 1"}, 5000);
    w.open(w.copy(Lesson, "lesson.pnml"));
    QTRY_COMPARE_WITH_TIMEOUT(
        reader.focused(), (QStringList{"empty node, column 1, row 1", "place, 3 tokens, column 1, row 1"}), 5000);
    QCOMPARE(QAccessible::accessibleInterface(seenId), nullptr);
    QCOMPARE(net->child(2)->text(QAccessible::Name), QString("transition, column 2, row 1"));
}

// ---- Letting a net go -----------------------------------------------------------------

void FilesTest::changedNetIsLetGoOnlyAsTheUserAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const char *how : {"close box", "Quit", "opening another file"}) {
        QTest::addRow("%s, Save", how) << how << QMessageBox::Save;
        QTest::addRow("%s, Discard", how) << how << QMessageBox::Discard;
        QTest::addRow("%s, Cancel", how) << how << QMessageBox::Cancel;
    }
}

// A real box asks once, before the file dialog of Ctrl+O: Save writes the
// changes and goes on, Discard goes on and leaves the file, Cancel keeps the
// window, the net and the file.
void FilesTest::changedNetIsLetGoOnlyAsTheUserAnswers()
{
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    FilesFixture w;
    w.useRealBoxes(); // the question is the window's own box
    const QString path = w.copy(Lesson, "lesson.pnml");
    const QString other = w.copy(Other, "other.pnml");
    w.open(path);
    QVERIFY(w.changeNode(1, 2));
    const TNet changed = w.form.net();
    const QByteArray before = contents(path);
    w.dialogs.log.clear();

    BoxAnswerer boxes;
    boxes.answer = answer;
    if (how == "close box")
        w.window()->close();
    else if (how == "Quit")
        w.click(w.at(w.control("BitBtn1")));
    else
        w.open(other);

    QCOMPARE(boxes.texts, QStringList{"Save changes to lesson.pnml?"});
    QCOMPARE(boxes.titles, QStringList{"tst_files"});
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Question});
    QCOMPARE(boxes.standardButtons.value(0), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(boxes.timedOut, 0);
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));

    if (answer == QMessageBox::Save)
        QVERIFY(sameNet(netIn(path), changed));
    else
        QCOMPARE(contents(path), before);
    const bool goesOn = answer != QMessageBox::Cancel;
    QStringList asked{"question: Save changes to lesson.pnml?"};
    if (how == "opening another file" && goesOn)
        asked << "open dialog: " + w.dir.path();
    QCOMPARE(w.dialogs.log, asked);
    if (how == "opening another file") {
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.form.fileName(), goesOn ? other : path);
        const QString difference
            = goesOn ? netDifference(w.form.net(), OtherNet) : netDifference(w.form.net(), changed);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else {
        QCOMPARE(w.form.isVisible(), !goesOn);
        if (!goesOn)
            QVERIFY(sameNet(w.form.net(), changed));
    }
}

void FilesTest::newNetIsLetGoOnlyAsTheUserAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("history"); // "fresh", "changed", "undone": changed, every change undone
    QTest::addColumn<QList<TSaveAnswer>>("answers");
    QTest::addColumn<QStringList>("names"); // for the save dialog; an empty one cancels it
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("saved"); // the file written; none: nothing is written
    const QString question = "question: Save changes to the new net?", saveDialog = "save dialog: ";
    for (const char *how : {"close box", "Quit", "Ctrl+Q"}) {
        QTest::addRow("%s, a fresh net", how)
            << how << "fresh" << QList<TSaveAnswer>() << QStringList() << QStringList() << true << "";
        QTest::addRow("%s, every change undone", how)
            << how << "undone" << QList<TSaveAnswer>() << QStringList() << QStringList() << true << "";
        QTest::addRow("%s, changes, Cancel", how) << how << "changed" << QList<TSaveAnswer>{TSaveAnswer::Cancel}
                                                  << QStringList() << QStringList{question} << false << "";
        QTest::addRow("%s, changes, Discard", how) << how << "changed" << QList<TSaveAnswer>{TSaveAnswer::Discard}
                                                   << QStringList() << QStringList{question} << true << "";
        QTest::addRow("%s, changes, Save, the save dialog cancelled", how)
            << how << "changed" << QList<TSaveAnswer>{TSaveAnswer::Save} << QStringList{QString()}
            << QStringList{question, saveDialog} << false << "";
        QTest::addRow("%s, changes, Save under a name", how)
            << how << "changed" << QList<TSaveAnswer>{TSaveAnswer::Save} << QStringList{"first net"}
            << QStringList{question, saveDialog} << true << "first net.pnml";
    }
}

// A net that has met no file is asked about as the window closes, by its
// close box, Quit or Ctrl+Q, once it has changes: Save asks for a name and
// closes once the net is saved there, Discard closes, and Cancel, here or in
// the save dialog, keeps the window and the net. A fresh net, or one whose
// every change is undone, closes at once.
void FilesTest::newNetIsLetGoOnlyAsTheUserAnswers()
{
    QFETCH(QString, how);
    QFETCH(QString, history);
    QFETCH(QList<TSaveAnswer>, answers);
    QFETCH(QStringList, names);
    QFETCH(QStringList, asked);
    QFETCH(bool, closes);
    QFETCH(QString, saved);
    FilesFixture w;
    if (history != "fresh") {
        QVERIFY(w.changeNode(1, 1));
        w.clickCell(2, 1);
        QTRY_COMPARE_WITH_TIMEOUT(w.form.document.history()->count(), 2, 5000);
    }
    if (history == "undone") {
        w.key(Qt::Key_Z);
        w.key(Qt::Key_Z);
        QCOMPARE(w.state(1, 1), TItemState::Empty);
    }
    const TNet net = w.form.net();
    w.dialogs.saveAnswers = answers;
    for (const QString &name : names)
        w.dialogs.saveNames << (name.isEmpty() ? name : w.dir.filePath(name));

    if (how == "close box")
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.window());
    else if (how == "Quit")
        w.click(w.at(w.control("BitBtn1")));
    else
        w.key(Qt::Key_Q);

    QCOMPARE(w.dialogs.log, asked);
    QCOMPARE(!w.form.isVisible(), closes);
    QVERIFY(sameNet(w.form.net(), net));
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), saved.isEmpty() ? QStringList() : QStringList{saved});
    if (!saved.isEmpty())
        QVERIFY(sameNet(netIn(w.dir.filePath(saved)), net));
}

void FilesTest::ctrlOAsksAboutTheChangesBeforeTheDialog_data()
{
    QTest::addColumn<QString>("start"); // "new" net, or "lesson.pnml" opened
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<TSaveAnswer>>("answers");
    QTest::addColumn<QString>("saveName"); // for the save dialog; none: cancelled
    QTest::addColumn<QString>("openName"); // for the open dialog; none: cancelled
    QTest::addColumn<QStringList>("asked"); // FOLDER stands for the test's folder
    QTest::addColumn<bool>("opens"); // else the net stays as it was
    QTest::addColumn<QString>("saved"); // the file that holds the net after; none: no file
    const QString aboutNew = "question: Save changes to the new net?",
                  aboutLesson = "question: Save changes to lesson.pnml?";
    const QString openHere = "open dialog: ", openThere = "open dialog: FOLDER", saveDialog = "save dialog: ";
    const QList<TSaveAnswer> none, save{TSaveAnswer::Save}, discard{TSaveAnswer::Discard}, cancel{TSaveAnswer::Cancel};
    QTest::newRow("a fresh net: no question") << "new" << false << none << ""
                                              << "other.pnml" << QStringList{openHere} << true << "";
    QTest::newRow("changes, Cancel: no dialog") << "new" << true << cancel << ""
                                                << "" << QStringList{aboutNew} << false << "";
    QTest::newRow("changes, Discard, the dialog cancelled") << "new" << true << discard << ""
                                                            << "" << QStringList{aboutNew, openHere} << false << "";
    QTest::newRow("changes, Discard, a file chosen") << "new" << true << discard << ""
                                                     << "other.pnml" << QStringList{aboutNew, openHere} << true << "";
    QTest::newRow("changes, Save, the save dialog cancelled: no open dialog")
        << "new" << true << save << ""
        << "other.pnml" << QStringList{aboutNew, saveDialog} << false << "";
    // The open dialog starts where the net was just saved.
    QTest::newRow("changes, Save under a name, then the dialog cancelled")
        << "new" << true << save << "first net"
        << "" << QStringList{aboutNew, saveDialog, openThere} << false << "first net.pnml";
    QTest::newRow("a file's changes, Save, the dialog cancelled")
        << "lesson.pnml" << true << save << ""
        << "" << QStringList{aboutLesson, openThere} << false << "lesson.pnml";
    QTest::newRow("a file's changes, Discard, a file that cannot be read")
        << "lesson.pnml" << true << discard << ""
        << "missing.pnml"
        << QStringList{aboutLesson, openThere, "warning: Cannot open FOLDER/missing.pnml: No such file or directory."}
        << false << "";
}

// Ctrl+O asks about the changes first, and only then shows the file dialog.
// Cancel, in the question, the save dialog or the open dialog, or a file
// that cannot be read, leave the net as it was, also after Discard; Save
// writes the net before the dialog opens.
void FilesTest::ctrlOAsksAboutTheChangesBeforeTheDialog()
{
    QFETCH(QString, start);
    QFETCH(bool, changed);
    QFETCH(QList<TSaveAnswer>, answers);
    QFETCH(QString, saveName);
    QFETCH(QString, openName);
    QFETCH(QStringList, asked);
    QFETCH(bool, opens);
    QFETCH(QString, saved);
    FilesFixture w;
    const QString other = w.copy(Other, "other.pnml");
    if (start != "new")
        w.open(w.copy(Lesson, start));
    if (changed)
        QVERIFY(w.changeNode(5, 5));
    const TNet before = w.form.net();
    const QString file = w.form.fileName(), title = w.window()->title();
    // What the folder holds as the open dialog shows.
    QStringList filesAtTheDialog;
    w.dialogs.watch = [&](const QString &entry) {
        if (entry.startsWith("open dialog"))
            filesAtTheDialog = QDir(w.dir.path()).entryList(QDir::Files);
    };
    w.dialogs.log.clear();
    w.dialogs.saveAnswers = answers;
    w.dialogs.saveNames << (saveName.isEmpty() ? saveName : w.dir.filePath(saveName));
    w.dialogs.openNames << (openName.isEmpty() ? openName : w.dir.filePath(openName));
    const QByteArray lessonBefore = contents(w.dir.filePath("lesson.pnml"));
    w.key(Qt::Key_O);

    QCOMPARE(w.dialogs.log, asked.replaceInStrings("FOLDER", w.dir.path()));
    if (!saved.isEmpty()) {
        QVERIFY(sameNet(netIn(w.dir.filePath(saved)), before));
        QVERIFY2(filesAtTheDialog.contains(saved), "the open dialog showed before the net was saved");
    } else if (start != "new") {
        QCOMPARE(contents(w.dir.filePath(start)), lessonBefore);
    }
    if (opens) {
        QCOMPARE(w.form.fileName(), other);
        const QString difference = netDifference(w.form.net(), OtherNet);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        return;
    }
    QVERIFY(sameNet(w.form.net(), before));
    QCOMPARE(w.form.fileName(), saved.isEmpty() ? file : w.dir.filePath(saved));
    QCOMPARE(w.form.document.isModified(), saved.isEmpty() && changed);
    if (saved.isEmpty())
        QCOMPARE(w.window()->title(), title);
}

void FilesTest::everyKindOfChangeIsAskedAboutAndSaved_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<TextNet>("saved");
    QTest::newRow("a count only") << "token" << TextNet{"4>T>o"};
    QTest::newRow("an arrow's direction only") << "arrow" << TextNet{"3 T>o"};
    QTest::newRow("a firing") << "fire" << TextNet{"2>T>1"};
    QTest::newRow("a kind") << "kind" << TextNet{"3>T>o o"};
}

// Whatever the change, Quit asks about it, and Save writes it.
void FilesTest::everyKindOfChangeIsAskedAboutAndSaved()
{
    QFETCH(QString, change);
    QFETCH(TextNet, saved);
    FilesFixture w;
    w.dialogs.saveAnswers << TSaveAnswer::Save;
    const QString path = w.copy(Lesson, "lesson.pnml");
    w.open(path);
    if (change == "token") {
        w.enter(WindowFixture::Mode::PlaceValues);
        w.clickNode(1, 1);
    } else if (change == "arrow") {
        w.clickCell(2, 1); // right, to no arrow
    } else if (change == "fire") {
        w.enter(WindowFixture::Mode::Run);
        w.clickNode(2, 1);
    } else {
        w.clickNode(4, 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.form.document.isModified(), 5000);
    w.click(w.at(w.control("BitBtn1")));
    QCOMPARE(w.dialogs.of("question"), QStringList{"Save changes to lesson.pnml?"});
    QVERIFY(!w.form.isVisible());
    const QString difference = netDifference(netIn(path), saved);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void FilesTest::openingTheOpenFileAfterSavingItShowsWhatWasSaved_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+O") << "Ctrl+O";
    QTest::newRow("dropped on the window") << "dropped";
    QTest::newRow("opened by name, as from the command line") << "by name";
}

// The file that is open, opened again with changes answered Save: the window
// shows the file as just saved, and the next Ctrl+S writes that same net. A
// dropped file is read before the question, and again after it.
void FilesTest::openingTheOpenFileAfterSavingItShowsWhatWasSaved()
{
    QFETCH(QString, how);
    FilesFixture w;
    w.dialogs.saveAnswers << TSaveAnswer::Save;
    const QString path = w.copy(Lesson, "lesson.pnml");
    w.open(path);
    QVERIFY(w.changeNode(4, 1));
    const TNet changed = w.form.net();
    w.dialogs.log.clear();
    if (how == "Ctrl+O") {
        w.open(path);
    } else if (how == "by name") {
        QVERIFY(w.form.openFile(path));
    } else {
        QVERIFY(dragAndDrop(w.window(), w.at(w.netArea()), {QUrl::fromLocalFile(path)}));
        QVERIFY(QTest::qWaitFor([&] { return !w.dialogs.log.isEmpty() && !w.form.document.isModified(); }, 5000));
    }
    QCOMPARE(w.dialogs.of("question"), QStringList{"Save changes to lesson.pnml?"});
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QVERIFY2(netDifference(w.form.net(), changed).isEmpty(), qPrintable(netDifference(w.form.net(), changed)));
    w.key(Qt::Key_S);
    QVERIFY(sameNet(netIn(path), changed));
}

void FilesTest::netAsLastOpenedOrSavedIsLetGoWithoutAQuestion_data()
{
    QTest::addColumn<QString>("history");
    QTest::newRow("opened") << "opened";
    QTest::newRow("opened, changed and undone") << "undone";
    QTest::newRow("opened, changed and saved") << "saved";
    QTest::newRow("opened, changed and saved under another name") << "saved as";
    QTest::newRow("opened, run mode entered") << "run";
}

// "Changed" is a step away from the net as last opened or saved.
void FilesTest::netAsLastOpenedOrSavedIsLetGoWithoutAQuestion()
{
    QFETCH(QString, history);
    FilesFixture w;
    w.open(w.copy(Lesson, "lesson.pnml"));
    if (history == "undone") {
        w.clickNode(5, 5);
        w.clickCell(2, 1);
        w.key(Qt::Key_Z);
        w.key(Qt::Key_Z);
    }
    if (history == "saved" || history == "saved as") {
        w.clickNode(5, 5);
        if (history == "saved")
            w.key(Qt::Key_S);
        else
            w.saveAs(w.dir.filePath("copy.pnml"));
    }
    if (history == "run")
        w.enter(WindowFixture::Mode::Run);
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    w.window()->close();
    QCOMPARE(w.dialogs.of("question"), QStringList());
    QVERIFY(!w.form.isVisible());
}

void FilesTest::failedOpenLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("document"); // null: the path names no file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    const struct {
        const char *what;
        QByteArray document;
        const char *name, *reason;
    } files[] = {
        {"not XML", "place p1, transition t1\n", "notes.pnml", "line 1, column 1: not a PNML file"},
        {"arc between non-neighbours",
            "<pnml><net id=\"n\"><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics></place>"
            "<transition id=\"t\"><graphics><position x=\"95\" y=\"15\"/></graphics></transition>"
            "<arc id=\"a7\" source=\"p\" target=\"t\"/></net></pnml>",
            "far.pnml", "arc a7: it joins p (column 1, row 1) and t (column 3, row 1), which are not neighbours"},
        {"a missing file", QByteArray(), "missing.pnml", "No such file or directory"},
        {"a folder", "folder", "folder.pnml", "a folder, not a file"},
    };
    for (const char *how : {"Ctrl+O", "dropped"})
        for (const auto &f : files)
            QTest::addRow("%s, %s", f.what, how) << how << f.document << f.name << f.reason;
}

// In run mode, with a file open and counts changed by a firing: the message
// names the file and says why; the net, the screen, the mode and the title
// stay. Ctrl+O has asked about the changes first (answered Discard, which
// discards nothing while no other net comes); a dropped file is refused
// before any question.
void FilesTest::failedOpenLeavesTheWindowAsItWas()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, document);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    FilesFixture w;
    w.open(w.copy(Lesson, "lesson.pnml"));
    w.enter(WindowFixture::Mode::Run);
    w.clickNode(2, 1);
    QTRY_VERIFY_WITH_TIMEOUT(w.form.document.isModified(), 5000);
    w.dialogs.log.clear();
    const TNet before = w.form.net();
    const QImage screen = w.shownNetPicture();
    const QString path = w.dir.filePath(name);
    if (document == "folder") {
        QVERIFY(QDir(w.dir.path()).mkdir(name));
    } else if (!document.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(document) == document.size());
    }

    if (how == "Ctrl+O") {
        w.dialogs.saveAnswers << TSaveAnswer::Discard;
        w.open(path);
    } else {
        QVERIFY(dragAndDrop(w.window(), w.at(w.netArea()), {QUrl::fromLocalFile(path)}));
        QTRY_COMPARE_WITH_TIMEOUT(w.warnings.size(), 1, 5000);
    }
    QCOMPARE(w.warnings.size(), 1);
    QVERIFY2(w.warnings[0].startsWith("Cannot open " + path + ": "), qPrintable(w.warnings[0]));
    QVERIFY2(w.warnings[0].contains(reason), qPrintable(w.warnings[0]));
    QStringList asked{"warning: " + w.warnings[0]};
    if (how == "Ctrl+O")
        asked = QStringList{"question: Save changes to lesson.pnml?", "open dialog: " + w.dir.path()} + asked;
    QCOMPARE(w.dialogs.log, asked);
    QVERIFY(sameNet(w.form.net(), before));
    const QString shown = firstDifference(w.shownNetPicture(), screen);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QVERIFY(w.inRunMode());
    QCOMPARE(w.window()->title(), "lesson.pnml* — " + Title); // a firing the file lacks
    QCOMPARE(w.form.fileName(), w.dir.filePath("lesson.pnml"));
}

// A save that fails says why; when it was the answer to the question before
// closing, the window stays open with the net.
void FilesTest::failedSaveSaysWhyAndKeepsTheWindowOpen()
{
    FilesFixture w;
    w.dialogs.saveAnswers << TSaveAnswer::Save;
    const QString path = w.copy(Lesson, "lesson.pnml");
    w.open(path);
    QVERIFY(QDir(w.dir.path()).mkdir("taken.pnml"));
    w.saveAs(w.dir.filePath("taken.pnml"));
    QCOMPARE(
        w.warnings, QStringList{"Cannot save " + w.dir.filePath("taken.pnml") + ": Filename refers to a directory."});
    QCOMPARE(w.window()->title(), "lesson.pnml — " + Title);

    QVERIFY(w.changeNode(1, 2));
    const TNet changed = w.form.net();
    QVERIFY(QFile::remove(path) && QDir(w.dir.path()).mkdir("lesson.pnml")); // the file is gone, a folder in its place
    w.window()->close();
    QCOMPARE(w.warnings.size(), 2);
    QVERIFY2(w.warnings[1].startsWith("Cannot save " + path), qPrintable(w.warnings[1]));
    QVERIFY(w.form.isVisible());
    QVERIFY(sameNet(w.form.net(), changed));
}

void FilesTest::ctrlQLetsAChangedNetGoOnlyAsTheUserAnswers_data()
{
    QTest::addColumn<TSaveAnswer>("answer");
    QTest::addColumn<bool>("fromTheNetRunning"); // else from the control that has the keyboard as the file opens
    for (const TSaveAnswer answer : {TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel}) {
        const char *name = answerName(answer);
        QTest::addRow("%s", name) << answer << false;
        QTest::addRow("%s, from the net in run mode", name) << answer << true;
    }
}

// Ctrl+Q is Quit: with changes since the file was opened it asks once; Save
// writes them and closes, Discard closes and leaves the file, Cancel keeps
// the window, the net and the file.
void FilesTest::ctrlQLetsAChangedNetGoOnlyAsTheUserAnswers()
{
    QFETCH(TSaveAnswer, answer);
    QFETCH(bool, fromTheNetRunning);
    FilesFixture w;
    w.dialogs.saveAnswers << answer;
    const QString path = w.copy(Lesson, "lesson.pnml");
    w.open(path);
    QVERIFY(w.changeNode(1, 2));
    if (fromTheNetRunning) {
        w.enter(WindowFixture::Mode::Run);
        QVERIFY(w.tabIntoNet());
    }
    const TNet changed = w.form.net();
    const QByteArray before = contents(path);
    w.key(Qt::Key_Q);
    QCOMPARE(w.dialogs.of("question"), QStringList{"Save changes to lesson.pnml?"});
    QCOMPARE(w.form.isVisible(), answer == TSaveAnswer::Cancel);
    QVERIFY(sameNet(w.form.net(), changed));
    if (answer == TSaveAnswer::Save)
        QVERIFY(sameNet(netIn(path), changed));
    else
        QCOMPARE(contents(path), before);
}

void FilesTest::suffixAddedAfterTheDialogAsksBeforeReplacingAFile_data()
{
    QTest::addColumn<QString>("typed"); // what the dialog returns
    QTest::addColumn<QString>("there"); // what lies in the folder: a file, or a folder "name/"
    QTest::addColumn<QMessageBox::StandardButton>("answer"); // NoButton: no question is due
    QTest::addColumn<QString>("saved"); // where the net is saved; empty: nowhere
    QTest::newRow("a name with a dot, Yes") << "week 3.lesson"
                                            << "week 3.lesson.pnml" << QMessageBox::Yes << "week 3.lesson.pnml";
    QTest::newRow("a name with a dot, No") << "week 3.lesson"
                                           << "week 3.lesson.pnml" << QMessageBox::No << "";
    // A desktop's own dialog may return a name without the suffix.
    QTest::newRow("a name without a dot, No") << "lesson"
                                              << "lesson.pnml" << QMessageBox::No << "";
    // The dialog asked about the very name it returns.
    QTest::newRow("the name with its suffix") << "lesson.pnml"
                                              << "lesson.pnml" << QMessageBox::NoButton << "lesson.pnml";
    QTest::newRow("a name with a dot, nothing there")
        << "week 3.lesson"
        << "week 3.lesson" << QMessageBox::NoButton << "week 3.lesson.pnml";
    // Nothing to replace: the save says why it cannot be done.
    QTest::newRow("a name with a dot, a folder there") << "week 3.lesson"
                                                       << "week 3.lesson.pnml/" << QMessageBox::NoButton << "";
}

// Ctrl+Shift+S: where the window adds the suffix after the dialog, and a file
// of that name exists, it asks before replacing it, once. Yes saves there; No
// leaves the file, the net and the title as they were.
void FilesTest::suffixAddedAfterTheDialogAsksBeforeReplacingAFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, there);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, saved);
    FilesFixture w;
    w.dialogs.replaceAnswers << (answer == QMessageBox::Yes);
    const QString existing = there.endsWith('/') ? QString() : w.copy(Other, there);
    if (existing.isEmpty())
        QVERIFY(QDir(w.dir.path()).mkdir(there.chopped(1)));
    const QByteArray before = contents(existing);
    w.draw(TextNet{"1>T"});
    const TNet drawn = w.form.net();

    w.saveAs(w.dir.filePath(typed));
    QCOMPARE(w.dialogs.of("replace"), answer == QMessageBox::NoButton ? QStringList() : QStringList{there});
    QCOMPARE(w.warnings.size(), there.endsWith('/') ? 1 : 0);
    QVERIFY(sameNet(w.form.net(), drawn));
    if (!saved.isEmpty()) {
        QVERIFY(sameNet(netIn(w.dir.filePath(saved)), drawn));
        QCOMPARE(w.form.fileName(), w.dir.filePath(saved));
    } else {
        QCOMPARE(w.form.fileName(), QString());
        QCOMPARE(w.window()->title(), Title);
    }
    if (!existing.isEmpty() && saved != there)
        QCOMPARE(contents(existing), before);
}

// ---- Drag and drop -------------------------------------------------------------------------

void FilesTest::droppedNetFileOpens_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("opens");
    for (const char *where : {"NetArea", "BitBtn1", "ControlArea"})
        QTest::addRow("a net file on %s", where) << where << "lesson.pnml" << true;
    QTest::newRow("a net file with its suffix in capitals") << "NetArea"
                                                            << "LESSON.PNML" << true;
    QTest::newRow("another file") << "NetArea"
                                  << "lesson.txt" << false;
    QTest::newRow("two net files") << "NetArea"
                                   << "lesson.pnml other.pnml" << false;
}

// One net file dropped anywhere on the window opens as Ctrl+O opens it; the
// window takes nothing else.
void FilesTest::droppedNetFileOpens()
{
    QFETCH(QString, where);
    QFETCH(QString, files);
    QFETCH(bool, opens);
    FilesFixture w;
    QList<QUrl> urls;
    for (const QString &name : files.split(' '))
        urls << QUrl::fromLocalFile(w.copy(Lesson, name));
    const bool accepted = dragAndDrop(w.window(), w.at(w.control(where.toLatin1())), urls);
    QCOMPARE(accepted, opens);
    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(w.form.fileName(), w.dir.filePath(files), 5000);
        const QString difference = netDifference(w.form.net(), LessonNet);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else {
        QVERIFY(WindowFixture::queuedCallsRan());
        QCOMPARE(w.form.fileName(), QString());
    }
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
}

// The drop is over, for the program that dragged the file, before the file
// opens: the question that opening asks, or a message, would keep that
// program waiting.
void FilesTest::droppedFileOpensOnceTheDropIsOver()
{
    FilesFixture w;
    w.dialogs.saveAnswers << TSaveAnswer::Discard;
    const QString lesson = w.copy(Lesson, "lesson.pnml"), other = w.copy(Other, "other.pnml");
    w.open(lesson);
    QVERIFY(w.changeNode(1, 2));
    QVERIFY(dragAndDrop(w.window(), w.at(w.netArea()), {QUrl::fromLocalFile(other)}));
    QCOMPARE(w.dialogs.of("question"), QStringList());
    QCOMPARE(w.form.fileName(), lesson);
    QTRY_COMPARE_WITH_TIMEOUT(w.form.fileName(), other, 5000);
    QCOMPARE(w.dialogs.of("question"), QStringList{"Save changes to lesson.pnml?"});
    const QString difference = netDifference(w.form.net(), OtherNet);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// ---- Qt's dialogs ------------------------------------------------------------------------------

// The window's own dialogs show Petri net files; a name typed without the
// suffix is saved with it; a file chosen opens.
void FilesTest::fileDialogsShowPetriNetsAndSaveWithTheSuffix()
{
    WindowFixture w;
    w.useRealBoxes();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList filters;
    QString suffix, typed = dir.filePath("lesson"), chosen;
    // Answers the dialog that opens next as a user does: notes what it shows,
    // types the file's name and presses Enter.
    const auto answer = [&](const QString &file) {
        auto *poll = new QTimer(&w.form);
        QObject::connect(poll, &QTimer::timeout, poll, [=, &filters, &suffix] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->deleteLater();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return WindowFixture::failSetUp(QStringLiteral("the file dialog has no field for a name"));
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
        poll->start(10);
    };

    w.draw(TextNet{"1>T"});
    answer(typed);
    w.key(Qt::Key_S);
    QCOMPARE(filters, QStringList{"Petri nets (*.pnml)"});
    QCOMPARE(suffix, QString("pnml"));
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QCOMPARE(w.form.fileName(), typed + ".pnml");
    QVERIFY(sameNet(netIn(typed + ".pnml"), w.form.net()));

    filters.clear();
    QVERIFY(QFile::copy(QStringLiteral(PNML_SAMPLES "/%1.pnml").arg(Lesson), dir.filePath("chosen.pnml")));
    answer(dir.filePath("chosen.pnml"));
    // A window manager gives the window the keyboard back as the dialog
    // goes; where there is none, the test does.
    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.key(Qt::Key_O);
    QCOMPARE(filters, (QStringList{"Petri nets (*.pnml)", "All files (*)"}));
    QCOMPARE(w.form.fileName(), dir.filePath("chosen.pnml"));
    const QString difference = netDifference(w.form.net(), LessonNet);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Ctrl+O on the net of a changed file: the real question, Save, then the real
// file dialog, one right after the other. Once the file is open the window is
// active again with the keyboard on the net, where it was, and an arrow key
// moves the net's cursor. (On a busy desktop a window manager once gave the
// window the focus back so late that Qt's widgets counted no window active:
// keys reached no control and Orca heard nothing of the window; orca-files
// in the desktop checks hears that.)
void FilesTest::keyboardIsBackOnTheNetAfterTheQuestionAndTheFileDialog()
{
    FilesFixture w;
    w.useRealBoxes();
    const QString path = w.copy(Lesson, "lesson.pnml");
    const QString other = w.copy(Other, "other.pnml");
    w.open(path);
    QVERIFY(w.tabIntoNet());
    QTest::keyClick(w.window(), Qt::Key_Space); // the node under the cursor changes
    QVERIFY(w.form.document.isModified());

    BoxAnswerer boxes;
    boxes.answer = QMessageBox::Save;
    auto *poll = new QTimer(&w.form);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, other] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !dialog->isVisible())
            return;
        poll->deleteLater();
        name->setText(other);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(10);
    w.key(Qt::Key_O);

    QCOMPARE(boxes.texts, QStringList{"Save changes to lesson.pnml?"});
    QCOMPARE(w.form.fileName(), other);
    // A window manager gives the window the keyboard back as the dialog
    // goes; offscreen there is none, and the test does.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        w.form.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &w.form, 5000);
    QCOMPARE(QApplication::focusWidget(), w.netArea());
    const CellPos before = w.netArea()->cursorPosition();
    QTest::keyClick(w.window(), Qt::Key_Right);
    QVERIFY2(w.netArea()->cursorPosition() != before, "the arrow key did not reach the net");
}

// Ctrl+O opens the dialog in the folder of the file that is open, showing
// Petri nets or, as the user chooses, every file: other tools save nets as
// ".xml" too.
void FilesTest::openDialogStartsInTheOpenFilesFolderAndOffersEveryFile()
{
    WindowFixture w;
    w.useRealBoxes();
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkdir("lessons"));
    const QString folder = dir.filePath("lessons"), path = folder + "/lesson.pnml";
    QVERIFY(QFile::copy(QStringLiteral(PNML_SAMPLES "/%1.pnml").arg(Lesson), path));
    QVERIFY(w.form.openFile(path)); // as the command line opens it, without a dialog
    DialogUser user; // looks, and closes the dialog
    w.key(Qt::Key_O);
    QCOMPARE(user.folders, QStringList{folder});
    QCOMPARE(user.filters, (QStringList{"Petri nets (*.pnml)", "All files (*)"}));
    QCOMPARE(w.form.fileName(), path);
}

void FilesTest::replacingAFileIsAskedOnceWhateverTheNameTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file"); // the file there, asked about
    QTest::addColumn<bool>("replace");
    for (const bool replace : {true, false}) {
        const char *answer = replace ? "Yes" : "No";
        QTest::addRow("a name without a dot, %s", answer) << "lesson"
                                                          << "lesson.pnml" << replace;
        QTest::addRow("the name with its suffix, %s", answer) << "lesson.pnml"
                                                              << "lesson.pnml" << replace;
        QTest::addRow("a name with a dot, %s", answer) << "week 3.lesson"
                                                       << "week 3.lesson.pnml" << replace;
    }
}

// Ctrl+Shift+S, and a name typed into the window's own save dialog whose file
// exists: the user is asked once whether to replace it, by the dialog or, when
// the suffix is added after it, by the window. Yes writes the net there; No
// leaves the file, the net and the window as they were.
void FilesTest::replacingAFileIsAskedOnceWhateverTheNameTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(bool, replace);
    WindowFixture w;
    w.useRealBoxes();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    QVERIFY(QFile::copy(QStringLiteral(PNML_SAMPLES "/%1.pnml").arg(Other), path));
    const QByteArray before = contents(path);
    w.draw(TextNet{"1>T"});
    const TNet drawn = w.form.net();

    DialogUser user(dir.filePath(typed), replace ? QMessageBox::Yes : QMessageBox::No);
    w.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(user.questions, QStringList{file + " already exists.\nDo you want to replace it?"});
    QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join('\n')));
    QVERIFY(sameNet(w.form.net(), drawn));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
    if (replace) {
        QVERIFY(sameNet(netIn(path), drawn));
        QCOMPARE(w.form.fileName(), path);
    } else {
        QCOMPARE(contents(path), before);
        QCOMPARE(w.form.fileName(), QString());
        QCOMPARE(w.window()->title(), Title);
    }
}

PETRINET_TEST_MAIN(FilesTest, 1)
#include "tst_files.moc"
