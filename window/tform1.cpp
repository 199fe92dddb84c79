// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform1.h"

#include "placement.h"
#include "filedialogs.h"
#include "graphwindow.h"
#include "historywindow.h"
#include "netexport.h"
#include "netspeech.h"
#include "panel.h"
#include "windowaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QWhatsThis>

#include <algorithm>
#include <cstdlib>

namespace {

const QString CannotFire = QStringLiteral("Transition cannot fire!");
const QString NetDied = QStringLiteral("Petri Net has died.");
const QString StartAuto = QStringLiteral("Start auto");
const QString StopAuto = QStringLiteral("Stop auto");
const QString NothingToUndo = QStringLiteral("Nothing to undo");
const QString NothingToRedo = QStringLiteral("Nothing to redo");
const QString NothingMoreToUndo = QStringLiteral("Nothing more to undo in this run");
const QString NothingMoreToRedo = QStringLiteral("Nothing more to redo in this run");
const QString AutoRunStarted = QStringLiteral("Auto run started");
const QString AutoRunStopped = QStringLiteral("Auto run stopped");
const QString NotRunning = QStringLiteral("Not in run mode");
const QString AtRunStart = QStringLiteral("At the start of the run already");

// What a click on the net does in each mode, as a tooltip and at length
// for Shift+F1.
QString netTip(TNetMode mode)
{
    switch (mode) {
    case TNetMode::ItemTypes: return QStringLiteral("A click on a node turns it into the next kind");
    case TNetMode::PlaceValues:
        return QStringLiteral("A left click on a place adds a token, a right click takes one away");
    case TNetMode::Run: return QStringLiteral("A click on a blue transition fires it");
    }
    return {};
}

QString netWhatsThis(TNetMode mode)
{
    const QString keys = QStringLiteral(
        " A left click between two nodes turns the arrow there. From the keyboard, the arrow keys move the cursor, "
        "Space acts as a left click and Minus as a right click.");
    switch (mode) {
    case TNetMode::ItemTypes:
        return QStringLiteral("The net, editing item types. A click on a node, with any mouse button, turns it into "
                              "the next kind: empty, place, transition, and empty again.")
            + keys;
    case TNetMode::PlaceValues:
        return QStringLiteral("The net, editing place values. A left click on a place adds a token, a right click "
                              "takes one away.")
            + keys;
    case TNetMode::Run:
        return QStringLiteral("The net, running. A click on a blue transition fires it: one token leaves each input "
                              "place and one arrives in each output place.")
            + keys;
    }
    return {};
}

const QPoint WindowOrigin(347, 156); // where the window's client area opens on the screen
constexpr int TimerInterval = 1000; // ms between automatic steps

// The controls' sizes are made for an 11-pixel face of this width.
QFont windowFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

// Radio buttons and check boxes keep their place and grow to show their whole caption.
void fitToText(QWidget *control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

// While a message box is open the window's controls do nothing, for the
// mouse as for a client on the accessibility bus that presses them.
bool boxOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool isEnterKey(int key)
{
    return std::ranges::find(TForm1::EnterKeys, key) != TForm1::EnterKeys.end();
}

bool isEnter(const QKeyEvent *event)
{
    const bool key = isEnterKey(event->key());
    return key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat();
}

// The one net file that is being dragged, if that is what it is.
QString droppedNetFile(const QMimeData *data)
{
    if (!data || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    const QString path = data->urls().constFirst().toLocalFile();
    return withPnmlSuffix(path) == path ? path : QString();
}

// Qt takes every "[*]" of a title for its mark of unsaved changes, and shows
// "[*][*]" as "[*]": the text as it is, in a title.
QString asTitle(QString text)
{
    return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , m_workflow(document, *m_dialogs, [this] { return NetArea->reach(); })
{
    // Before the window and its net view exist.
    installAccessibility(TForm1::staticMetaObject, TPanel::staticMetaObject);
    // The font comes first, so the controls are laid out in it from the start
    // rather than in the default font and then again.
    setFont(windowFont());
    setupUi(this);
    setGeometry(QRect(WindowOrigin, size())); // uic gives a window its size only

    QPalette white = MainPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    MainPanel->setPalette(white);
    RunButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Drawn as the window's default button; Enter stays the window's to handle.
    RunButton->setDefault(true);
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Label2->adjustSize();
    runLabel->adjustSize();
    for (QWidget *control : std::initializer_list<QWidget *>{RadioButtonType, RadioChangeValue, ShowGridBox})
        fitToText(control);

    Timer1.setInterval(TimerInterval);
    Timer1.setTimerType(Qt::PreciseTimer);

    // While a message box is open no control acts, also when a client on the
    // accessibility bus presses it: a radio button or check box it toggles
    // goes back at once, as the net view still has it.
    const auto unlessBoxOpen = [this](void (TForm1::*handler)()) {
        return [this, handler] {
            if (!boxOpen()) {
                (this->*handler)();
                return;
            }
            const QSignalBlocker type(RadioButtonType), value(RadioChangeValue), grid(ShowGridBox);
            (NetArea->mode() == TNetMode::PlaceValues ? RadioChangeValue : RadioButtonType)->setChecked(true);
            ShowGridBox->setChecked(NetArea->gridShown());
        };
    };
    connect(ShowGridBox, &QCheckBox::toggled, this, unlessBoxOpen(&TForm1::ShowGridBoxChange));
    connect(RadioChangeValue, &QRadioButton::toggled, this, unlessBoxOpen(&TForm1::modeChanged));
    connect(RunButton, &QPushButton::clicked, this, unlessBoxOpen(&TForm1::RunButtonClick));
    connect(backToEditbutton, &QPushButton::clicked, this, unlessBoxOpen(&TForm1::backToEditbuttonClick));
    connect(Button1, &QPushButton::clicked, this, unlessBoxOpen(&TForm1::Button1Click));
    connect(BitBtn1, &QPushButton::clicked, this, unlessBoxOpen(&TForm1::BitBtn1Click));
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    setUpKeys();
    setAcceptDrops(true);
    m_title = windowTitle();
    showFileName();
    connect(&document, &TNetDocument::fileNameChanged, this, &TForm1::showFileName);
    connect(&document, &TNetDocument::modifiedChanged, this, &QWidget::setWindowModified);
    // A file's net comes in edit mode, as Back to editing leaves the window.
    connect(&m_workflow, &TFileWorkflow::aboutToReplace, this, [this] {
        if (inRunMode())
            backToEditbuttonClick();
    });
    connect(&m_workflow, &TFileWorkflow::opened, this,
        [this](const QString &path) { announce(QStringLiteral("Opened %1").arg(QFileInfo(path).fileName())); });
    connect(&m_workflow, &TFileWorkflow::saved, this,
        [this](const QString &path) { announce(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName())); });

    FormCreate();

    // The net area sees each press and release as the window receives it,
    // wherever the press began.
    create();
    NetArea->routeMouseOf(windowHandle());
}

// The window's keys. They work from every control and from the net: the net
// view leaves every key with Ctrl but Ctrl+Home and Ctrl+End to the window.
void TForm1::setUpKeys()
{
    const auto shortcut = [this](QList<QKeySequence> keys, void (TForm1::*handler)(),
                              Qt::ShortcutContext context = Qt::WindowShortcut) {
        auto *s = new QShortcut(this);
        s->setKeys(keys);
        s->setContext(context);
        // Only the history's keys repeat while held, as in any editor.
        s->setAutoRepeat(context == Qt::ApplicationShortcut);
        connect(s, &QShortcut::activated, this, handler);
        return s;
    };
    shortcut({Qt::CTRL | Qt::Key_O}, &TForm1::FileOpenClick);
    shortcut({Qt::CTRL | Qt::Key_S}, &TForm1::FileSaveClick);
    shortcut({Qt::CTRL | Qt::SHIFT | Qt::Key_S}, &TForm1::FileSaveAsClick);
    shortcut({Qt::CTRL | Qt::SHIFT | Qt::Key_E}, &TForm1::FileExportClick);
    shortcut({Qt::CTRL | Qt::Key_P}, &TForm1::FilePrintClick);
    shortcut({Qt::CTRL | Qt::SHIFT | Qt::Key_P}, &TForm1::FilePrintPreviewClick);
    shortcut({Qt::CTRL | Qt::Key_Q}, &TForm1::BitBtn1Click);
    // The history's keys work in the history window too. They are the same
    // on every desktop, as the manual names them: Qt's own lists differ from
    // one platform to the next (Alt+Backspace, F14), and Linux desktops know
    // only Ctrl+Shift+Z for redo where Ctrl+Y is what many users' hands expect.
    shortcut({Qt::CTRL | Qt::Key_Z}, &TForm1::EditUndoClick, Qt::ApplicationShortcut);
    shortcut({Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}, &TForm1::EditRedoClick, Qt::ApplicationShortcut);
    shortcut({Qt::CTRL | Qt::Key_H}, &TForm1::ViewHistoryClick, Qt::ApplicationShortcut);
    shortcut({Qt::Key_F1}, &TForm1::HelpClick);
    shortcut({Qt::SHIFT | Qt::Key_F1}, &TForm1::WhatsThisClick);
    // R for "reset the token game": one move, so it does not repeat.
    shortcut({Qt::CTRL | Qt::Key_R}, &TForm1::EditRunStartClick, Qt::ApplicationShortcut)->setAutoRepeat(false);
    // Explores again from the graph's window too.
    shortcut({Qt::CTRL | Qt::Key_G}, &TForm1::ViewGraphClick, Qt::ApplicationShortcut);
}

// Nothing the window holds hears the document's last words.
TForm1::~TForm1()
{
    delete m_historyView;
    delete m_graphView; // its worker is stopped and joined
    disconnect(&document, nullptr, this, nullptr);
    disconnect(&document, nullptr, NetArea, nullptr);
}

void TForm1::useDialogs(TFormDialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : &m_windowDialogs;
    m_workflow.setDialogs(*m_dialogs);
}

// ---- Net view --------------------------------------------------------------

// The net starts empty (TNet); the view draws it as the document changes it,
// and routes the mouse to the node and arc cell handlers.
void TForm1::FormCreate()
{
    NetArea->setNet(&document.net());
    for (int code : {ArcCode::Down, ArcCode::Up, ArcCode::Left, ArcCode::Right, ArcCode::DownRight, ArcCode::DownLeft,
             ArcCode::UpLeft, ArcCode::UpRight})
        NetArea->setGlyph(code, glyphFor(code));
    connect(&document, &TNetDocument::nodeChanged, NetArea, &TNetView::updateNode);
    connect(&document, &TNetDocument::cellChanged, NetArea, &TNetView::updateCell);
    connect(&document, &TNetDocument::netReplaced, NetArea, [this] { NetArea->setNet(&document.net()); });
    connect(NetArea, &TNetView::nodeReleased, this,
        [this](NodePos n, Qt::MouseButton button) { Shape1MouseUp(net().node(n), button); });
    connect(NetArea, &TNetView::cellClicked, this, &TForm1::Image1Click);

    RadioButtonType->setChecked(true);
    describeNet();
}

void TForm1::describeNet()
{
    NetArea->setToolTip(netTip(mode()));
    NetArea->setWhatsThis(netWhatsThis(mode()));
}

void TForm1::ShowGridBoxChange()
{
    NetArea->setGridShown(ShowGridBox->isChecked());
}

// The glyphs are compiled in, each the picture of one arrow.
QPixmap TForm1::glyphFor(int code)
{
    switch (code) {
    case ArcCode::DownRight: return QPixmap(QStringLiteral(":/resources/down-right.bmp"));
    case ArcCode::Down: return QPixmap(QStringLiteral(":/resources/down.bmp"));
    case ArcCode::DownLeft: return QPixmap(QStringLiteral(":/resources/down-left.bmp"));
    case ArcCode::Left: return QPixmap(QStringLiteral(":/resources/left.bmp"));
    case ArcCode::UpLeft: return QPixmap(QStringLiteral(":/resources/up-left.bmp"));
    case ArcCode::Up: return QPixmap(QStringLiteral(":/resources/up.bmp"));
    case ArcCode::UpRight: return QPixmap(QStringLiteral(":/resources/up-right.bmp"));
    case ArcCode::Right: return QPixmap(QStringLiteral(":/resources/right.bmp"));
    default: return {};
    }
}

TNetMode TForm1::mode() const
{
    if (inRunMode())
        return TNetMode::Run;
    return RadioButtonType->isChecked() ? TNetMode::ItemTypes : TNetMode::PlaceValues;
}

void TForm1::announce(const QString &text)
{
    ::announce(this, text);
}

// What a change is said against, kept only while a screen reader listens.
std::optional<TNet> TForm1::netBeforeChange() const
{
    return QAccessible::isActive() ? std::optional<TNet>(net()) : std::nullopt;
}

void TForm1::modeChanged()
{
    NetArea->setMode(mode());
    describeNet();
    announce(modeSentence(net(), mode()));
}

// ---- Keyboard --------------------------------------------------------------

// Whichever control has the keyboard, Enter follows the window's rule: a
// default button clicks itself on any Enter, held or with modifiers, and where
// the desktop lets Enter press buttons as Space does (GNOME), radio buttons,
// check boxes and group boxes take it too.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(key->key())) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Enter clicks the button that has the focus, or else the run button.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (!isEnter(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (auto *focused = qobject_cast<QPushButton *>(focusWidget()))
        focused->click();
    else
        RunButton->click(); // does nothing while disabled
}

// ---- Editing ---------------------------------------------------------------

void TForm1::Shape1MouseUp(const TItem &node, Qt::MouseButton button)
{
    const NodePos n{node.X, node.Y};
    if (inRunMode()) {
        if (node.State() != TItemState::Transition)
            return;
        const bool fires = node.isMarked();
        const std::optional<TNet> before = netBeforeChange();
        if (fires)
            fire(n.I, n.J);
        else
            dialogs().showMessage(CannotFire);
        colorTransitions(true);
        if (fires && before)
            announce(firingSentence(*before, net(), n));
        return;
    }

    if (RadioButtonType->isChecked()) {
        document.cycleKind(n);
        return;
    }
    if (node.State() != TItemState::Place)
        return;
    if (button == Qt::LeftButton)
        document.setTokens(n, addTokens(node.Value(), 1));
    else if (button == Qt::RightButton)
        document.setTokens(n, takenByHand(node.Value()));
}

// During a run the outlines follow a turned arrow at once: the document marks
// the net anew after every step of a run.
void TForm1::Image1Click(CellPos cell)
{
    const std::optional<TNet> before = inRunMode() ? netBeforeChange() : std::nullopt;
    document.turnArrow(cell);
    if (before)
        announce(markChanges(*before, net()));
}

// ---- Firing rule -----------------------------------------------------------

void TForm1::colorTransitions(bool B)
{
    document.colorTransitions(B);
}

void TForm1::fire(int I, int J)
{
    document.fire({I, J});
}

bool TForm1::autoStep(NodePos *fired)
{
    const auto marked = [](const TItem &node) { return node.isMarked(); };
    const int M = int(std::ranges::count_if(net().Items, marked));
    if (M == 0)
        return false;
    int k = chance.draw(chance.tickCount(), M);
    const auto chosen = std::ranges::find_if(net().Items, [&](const TItem &node) { return marked(node) && k-- == 0; });
    fire(chosen->X, chosen->Y);
    colorTransitions(true);
    if (fired)
        *fired = {chosen->X, chosen->Y};
    return true;
}

// ---- Run mode --------------------------------------------------------------

void TForm1::RunButtonClick()
{
    // The keyboard on the run button or a covered control goes to the first
    // button of the run panel.
    const QWidget *focused = focusWidget();
    const bool keyboardCovered = focused == RunButton || focused == RadioButtonType || focused == RadioChangeValue;
    showRunPanel(true);
    RunButton->setEnabled(false);
    if (keyboardCovered)
        backToEditbutton->setFocus();
    document.beginRun();
    colorTransitions(true);
    modeChanged();
}

void TForm1::backToEditbuttonClick()
{
    const bool keyboardInRunPanel = runPanel->isAncestorOf(focusWidget());
    showRunPanel(false);
    RunButton->setEnabled(true);
    // Give the keyboard back to the run button, not to whatever follows the
    // hidden panel in tab order.
    if (keyboardInRunPanel)
        RunButton->setFocus();
    Timer1.stop();
    Button1->setText(StartAuto);
    document.endRun();
    colorTransitions(false);
    modeChanged();
}

// The run panel lies over the radio buttons; while it shows they are hidden
// too, so that neither Tab nor a screen reader finds what nobody can see.
void TForm1::showRunPanel(bool shown)
{
    runPanel->setVisible(shown);
    for (QRadioButton *covered : {RadioButtonType, RadioChangeValue}) {
        covered->setVisible(!shown);
        covered->setEnabled(!shown);
    }
}

void TForm1::Button1Click()
{
    if (Timer1.isActive())
        Timer1.stop();
    else
        Timer1.start();
    Button1->setText(Timer1.isActive() ? StopAuto : StartAuto);
    // What happened: screen readers miss a new caption of the focused button,
    // and "Stop auto" heard just after pressing Start auto sounds like the opposite.
    announce(Timer1.isActive() ? AutoRunStarted : AutoRunStopped);
}

void TForm1::Timer1Timer()
{
    const std::optional<TNet> before = netBeforeChange();
    NodePos fired;
    if (autoStep(&fired)) {
        if (before)
            announce(firingSentence(*before, net(), fired));
        return;
    }
    Timer1.stop();
    Button1->setText(StartAuto);
    // The box says it all: screen readers would cut off anything said beside it.
    dialogs().showMessage(NetDied);
}

void TForm1::BitBtn1Click()
{
    close();
}

// ---- Files -----------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void TForm1::FileOpenClick()
{
    m_workflow.open();
}

void TForm1::FileSaveClick()
{
    m_workflow.save();
}

void TForm1::FileSaveAsClick()
{
    m_workflow.saveAs();
}

bool TForm1::openFile(const QString &path)
{
    return m_workflow.openFile(path);
}

void TForm1::FileExportClick()
{
    const QString path = dialogs().askExportName(pictureNameFor(fileName()));
    if (path.isEmpty())
        return;
    if (const std::optional<QString> error = exportPicture(*NetArea, path, pictureExtent()))
        dialogs().showWarning(QStringLiteral("Cannot export %1.").arg(*error));
    else
        announce(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()));
}

void TForm1::FilePrintClick()
{
    printOnPaper(false);
}

void TForm1::FilePrintPreviewClick()
{
    printOnPaper(true);
}

// The net is printed as it is when the printer takes it, a page per print;
// the preview paints it again for every look at it.
void TForm1::printOnPaper(bool preview)
{
    if (boxOpen())
        return;
    const QString caption = fileName().isEmpty() ? QStringLiteral("New net") : QFileInfo(fileName()).fileName();
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The net area is wider than tall.
        m_printer->setPageOrientation(QPageLayout::Landscape);
    }
    m_printer->setDocName(caption);
    bool printed = false;
    const TPrintJob job = [&](QPrinter &printer) { return printed = ::printNet(printer, *NetArea, caption); };
    if (!dialogs().askPrint(*m_printer, preview, job))
        return;
    if (printed)
        announce(fileName().isEmpty() ? QStringLiteral("Printed the net") : QStringLiteral("Printed %1").arg(caption));
    else
        dialogs().showWarning(QStringLiteral("Cannot print %1: the printer or its file could not be written to.").arg(caption));
}

bool TForm1::FormCloseQuery()
{
    return m_workflow.mayLetGo();
}

void TForm1::showFileName()
{
    const QString file = fileName().isEmpty() ? QString() : asTitle(QFileInfo(fileName()).fileName());
    setWindowTitle(
        file.isEmpty() ? asTitle(m_title) + QStringLiteral("[*]") : file + QStringLiteral("[*] — ") + asTitle(m_title));
    setWindowModified(document.isModified());
}

// ---- History ---------------------------------------------------------------

void TForm1::EditUndoClick()
{
    goToStep(document.history()->index() - 1);
}

void TForm1::EditRedoClick()
{
    goToStep(document.history()->index() + 1);
}

// The marking the run began with, in one move of the history: redo goes
// forward from there step by step.
void TForm1::EditRunStartClick()
{
    if (boxOpen())
        return;
    if (!inRunMode())
        announce(NotRunning);
    else if (document.history()->index() == document.firstReachable())
        announce(AtRunStart);
    else
        goToStep(document.firstReachable());
}

void TForm1::ViewHistoryClick()
{
    if (boxOpen())
        return;
    if (!m_historyView) {
        m_historyView = new THistoryWindow(&document, this, netOnScreen());
        connect(m_historyView, &THistoryWindow::stepPicked, this, &TForm1::goToStep);
    }
    m_historyView->show();
    m_historyView->raise();
    m_historyView->activateWindow();
}

// Undo, redo and a pick in the history window alike. Within a run the
// history reaches only the run's own steps: a step beyond them goes as far as
// it may. The auto run stops first, as Stop auto stops it.
void TForm1::goToStep(int index)
{
    if (boxOpen())
        return;
    const int present = document.history()->index();
    if (index == present)
        return;
    if (Timer1.isActive())
        Button1Click();
    const bool back = index < present;
    const int reached = std::clamp(index, document.firstReachable(), document.lastReachable());
    if (reached == present) {
        const bool pastTheRun = back ? present > 0 : present < document.history()->count();
        announce(pastTheRun ? (back ? NothingMoreToUndo : NothingMoreToRedo) : (back ? NothingToUndo : NothingToRedo));
        return;
    }
    const QString step = back ? document.undoText() : document.redoText();
    const std::optional<TNet> before = netBeforeChange();
    document.goTo(reached);
    if (!before)
        return;
    const int steps = std::abs(reached - present);
    const QString done = steps == 1
        ? (back ? QStringLiteral("Undone: ") : QStringLiteral("Redone: ")) + step.at(0).toLower() + step.mid(1)
        : (back ? QStringLiteral("Undone %1 steps") : QStringLiteral("Redone %1 steps")).arg(steps);
    // A step redone names what it made at its position: that is said once.
    const std::optional<CellPos> said
        = steps == 1 && !back ? std::optional(document.stepPosition(present)) : std::nullopt;
    const QString changes = changeSentence(*before, net(), mode(), said);
    announce(changes.isEmpty() ? done + QLatin1Char('.') : done + QStringLiteral(". ") + changes);
}

// The net area in global coordinates: what the windows beside keep in sight.
QRect TForm1::netOnScreen() const
{
    return QRect(NetArea->mapToGlobal(QPoint(0, 0)), NetArea->size());
}

// ---- Help ------------------------------------------------------------------

// Made on the first F1 only, so that the window starts as fast without it.
void TForm1::HelpClick()
{
    if (boxOpen())
        return;
    if (!m_helpView)
        m_helpView = new THelpWindow(this, netOnScreen());
    m_helpView->show();
    m_helpView->raise();
    m_helpView->activateWindow();
}

// The text shows beside the control and a screen reader hears it.
void TForm1::WhatsThisClick()
{
    const QWidget *control = focusWidget();
    if (boxOpen() || !control || control->whatsThis().isEmpty())
        return;
    QWhatsThis::showText(control->mapToGlobal(control->rect().center()), control->whatsThis());
    announce(control->whatsThis());
}

// ---- Reachability graph ----------------------------------------------------

void TForm1::ViewGraphClick()
{
    if (boxOpen())
        return;
    if (!m_graphView) {
        // Narrower where only that keeps it beside the net, as on a screen
        // 1920 pixels wide with the main window in the middle.
        constexpr int GraphWidth = 900, GraphLeastWidth = 600;
        m_graphView = new TGraphWindow(&document.net(), this);
        placeBeside(m_graphView, this, netOnScreen(), GraphWidth, 0, GraphLeastWidth);
        m_windowDialogs.setGraphWindow(m_graphView);
        m_graphView->askExportName
            = [this](const QString &) { return dialogs().askGraphExportName(graphPictureNameFor(fileName())); };
        m_graphView->showWarning = [this](const QString &text) { dialogs().showWarning(text); };
        // Said by the main window's frame, where screen readers hear what the program says.
        m_graphView->announce = [this](const QString &text) { announce(text); };
        connect(&document, &TNetDocument::nodeChanged, m_graphView, &TGraphWindow::netChanged);
        connect(&document, &TNetDocument::cellChanged, m_graphView, &TGraphWindow::netChanged);
        connect(&document, &TNetDocument::netReplaced, m_graphView, &TGraphWindow::netReplaced);
        connect(m_graphView, &TGraphWindow::goThereRequested, this, &TForm1::goThere);
    }
    const TReachabilityGraph *graph = m_graphView->graph();
    const bool cancelled = graph && graph->answers().end == TExplorationEnd::Cancelled;
    if (!m_graphView->exploring() && (!graph || cancelled || m_graphView->outOfDate()))
        m_graphView->explore();
    m_graphView->show();
    m_graphView->raise();
    m_graphView->activateWindow();
}

// As Run Petri net enters run mode, and as clicks fire: each firing a step,
// so that Ctrl+Z steps back one at a time. A way that no longer fits the net
// stops where it stops fitting.
void TForm1::goThere(const std::vector<NodePos> &firings)
{
    if (boxOpen() || firings.empty())
        return;
    if (Timer1.isActive())
        Button1Click();
    if (!inRunMode())
        RunButtonClick();
    const std::optional<TNet> before = netBeforeChange();
    QStringList fired;
    for (NodePos t : firings) {
        if (!net().node(t).isMarked())
            break;
        fire(t.I, t.J);
        fired << whereWords(t);
    }
    colorTransitions(true);
    if (before)
        announce(
            QStringLiteral("Went there in %1: %2. ")
                .arg(fired.size() == 1 ? QStringLiteral("1 firing") : QStringLiteral("%1 firings").arg(fired.size()),
                    fired.join(QStringLiteral("; ")))
            + changeSentence(*before, net(), mode()));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedNetFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Opened once the drop is over, so that the program that dragged the file
// is not kept waiting by a question or a message.
void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedNetFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}
