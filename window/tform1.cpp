// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform1.h"

#include "filedialogs.h"
#include "netexport.h"
#include "netspeech.h"
#include "panel.h"
#include "pnml.h"
#include "windowaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace {

const QString CannotFire = QStringLiteral("Transition cannot fire!");
const QString NetDied = QStringLiteral("Petri Net has died.");
const QString StartAuto = QStringLiteral("Start auto");
const QString StopAuto = QStringLiteral("Stop auto");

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

bool isEnter(const QKeyEvent *event)
{
    const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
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

    showMessage = [this](const QString &text) { showInformation(this, text); };
    showWarning = [this](const QString &text) { ::showWarning(this, text); };
    askSaveChanges = [this](const QString &text) { return ::askSaveChanges(this, text); };
    askOpenName = [this](const QString &folder) { return askOpenFileName(this, folder); };
    askSaveName = [this](const QString &proposed) { return askSaveFileName(this, proposed); };
    askExportName = [this](const QString &proposed) { return askExportFileName(this, proposed); };

    // From every control and from the net: the net view leaves every key
    // with Ctrl but Ctrl+Home and Ctrl+End to the window.
    const auto shortcut = [this](QKeyCombination keys, void (TForm1::*handler)()) {
        auto *s = new QShortcut(QKeySequence(keys), this);
        s->setAutoRepeat(false);
        connect(s, &QShortcut::activated, this, handler);
    };
    shortcut(Qt::CTRL | Qt::Key_O, &TForm1::FileOpenClick);
    shortcut(Qt::CTRL | Qt::Key_S, &TForm1::FileSaveClick);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TForm1::FileSaveAsClick);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_E, &TForm1::FileExportClick);
    setAcceptDrops(true);
    m_title = windowTitle();

    FormCreate();

    // The net area sees each press and release as the window receives it,
    // wherever the press began.
    create();
    NetArea->routeMouseOf(windowHandle());
}

// ---- Net view --------------------------------------------------------------

// The net starts empty (TNet); the view draws it and routes the mouse to the
// node and arc cell handlers.
void TForm1::FormCreate()
{
    NetArea->setNet(&net);
    for (int code : {ArcCode::Down, ArcCode::Up, ArcCode::Left, ArcCode::Right, ArcCode::DownRight, ArcCode::DownLeft,
             ArcCode::UpLeft, ArcCode::UpRight})
        NetArea->setGlyph(code, glyphFor(code));
    connect(NetArea, &TNetView::nodeReleased, this,
        [this](NodePos n, Qt::MouseButton button) { Shape1MouseUp(net.node(n), button); });
    connect(NetArea, &TNetView::cellClicked, this, &TForm1::Image1Click);

    RadioButtonType->setChecked(true);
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
    return QAccessible::isActive() ? std::optional<TNet>(net) : std::nullopt;
}

void TForm1::modeChanged()
{
    NetArea->setMode(mode());
    announce(modeSentence(net, mode()));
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
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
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

void TForm1::Shape1MouseUp(TItem &node, Qt::MouseButton button)
{
    if (inRunMode()) {
        if (node.State() != TItemState::Transition)
            return;
        const bool fires = node.isMarked();
        const std::optional<TNet> before = netBeforeChange();
        if (fires)
            fire(node.X, node.Y);
        else
            showMessage(CannotFire);
        colorTransitions(true);
        if (fires && before)
            announce(firingSentence(*before, net, {node.X, node.Y}));
        return;
    }

    if (RadioButtonType->isChecked()) {
        node.cycleKind();
        NetArea->updateNode({node.X, node.Y});
        return;
    }
    if (node.State() != TItemState::Place)
        return;
    int value = node.Value();
    if (button == Qt::LeftButton)
        value = addTokens(value, 1);
    else if (button == Qt::RightButton)
        value = takenByHand(value);
    node.setValue(value);
    NetArea->updateNode({node.X, node.Y});
}

void TForm1::Image1Click(CellPos cell)
{
    net.cell(cell).cycle();
    NetArea->updateCell(cell);
    // An arc turned during a run changes what may fire: keep the outlines true.
    if (inRunMode()) {
        const std::optional<TNet> before = netBeforeChange();
        colorTransitions(true);
        if (before)
            announce(markChanges(*before, net));
    }
}

// ---- Firing rule -----------------------------------------------------------

void TForm1::colorTransitions(bool B)
{
    for (TItem &node : net.Items) {
        if (node.State() != TItemState::Transition)
            continue;
        const bool marked = B && transitionEnabled(net, {node.X, node.Y});
        if (marked == node.isMarked())
            continue;
        node.setMarked(marked);
        NetArea->updateNode({node.X, node.Y});
    }
}

void TForm1::fire(int I, int J)
{
    fireTransition(net, {I, J}, [this](NodePos place, int N) { modifyValue(place.I, place.J, N); });
}

void TForm1::modifyValue(int I, int J, int N)
{
    TItem &node = net.Items(I, J);
    node.setValue(addTokens(node.Value(), N));
    NetArea->updateNode({I, J});
}

bool TForm1::autoStep(NodePos *fired)
{
    const auto marked = [](const TItem &node) { return node.isMarked(); };
    const int M = int(std::ranges::count_if(net.Items, marked));
    if (M == 0)
        return false;
    int k = draw(tickCount(), M);
    const auto chosen = std::ranges::find_if(net.Items, [&](const TItem &node) { return marked(node) && k-- == 0; });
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
    // Screen readers miss a new caption of the focused button.
    announce(Button1->text());
}

void TForm1::Timer1Timer()
{
    const std::optional<TNet> before = netBeforeChange();
    NodePos fired;
    if (autoStep(&fired)) {
        if (before)
            announce(firingSentence(*before, net, fired));
        return;
    }
    Timer1.stop();
    Button1->setText(StartAuto);
    showMessage(NetDied);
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
    const QString path = askOpenName(m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath());
    if (!path.isEmpty())
        openFile(path);
}

void TForm1::FileSaveClick()
{
    if (m_fileName.isEmpty())
        FileSaveAsClick();
    else
        saveTo(m_fileName);
}

void TForm1::FileSaveAsClick()
{
    const QString path = askSaveName(m_fileName);
    if (!path.isEmpty())
        saveTo(withPnmlSuffix(path));
}

bool TForm1::openFile(const QString &path)
{
    TPnmlResult read = readPnmlFile(path, NetArea->reach());
    if (const auto *error = std::get_if<TPnmlError>(&read)) {
        showWarning(QStringLiteral("Cannot open %1.").arg(error->message()));
        return false;
    }
    if (!FormCloseQuery())
        return false;
    if (inRunMode())
        backToEditbuttonClick();
    net = std::get<TNet>(read);
    NetArea->setNet(&net);
    keepFile(path);
    announce(QStringLiteral("Opened %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool TForm1::saveTo(const QString &path)
{
    if (const std::optional<TPnmlError> error = writePnmlFile(path, net)) {
        showWarning(QStringLiteral("Cannot save %1.").arg(error->message()));
        return false;
    }
    keepFile(path);
    announce(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()));
    return true;
}

void TForm1::FileExportClick()
{
    const QString path = askExportName(pictureNameFor(m_fileName));
    if (path.isEmpty())
        return;
    if (const std::optional<QString> error = exportPicture(*NetArea, path))
        showWarning(QStringLiteral("Cannot export %1.").arg(*error));
    else
        announce(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()));
}

bool TForm1::FormCloseQuery()
{
    if (m_fileName.isEmpty() || sameNet(net, m_fileNet))
        return true;
    switch (askSaveChanges(QStringLiteral("Save changes to %1?").arg(QFileInfo(m_fileName).fileName()))) {
    case QMessageBox::Save: return saveTo(m_fileName);
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

// The net on screen is the file's now: the title names it, and a change is
// told from this copy.
void TForm1::keepFile(const QString &path)
{
    m_fileName = QFileInfo(path).absoluteFilePath();
    m_fileNet = net;
    setWindowTitle(QFileInfo(m_fileName).fileName() + QStringLiteral(" — ") + m_title);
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
