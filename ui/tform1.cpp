#include "tform1.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {

const QString CannotFire = QStringLiteral("Transition cannot fire!");
const QString NetDied = QStringLiteral("Petri Net has died.");
const QString StartAuto = QStringLiteral("Start auto");
const QString StopAuto = QStringLiteral("Stop auto");

const QPoint WindowOrigin(347, 156); // where the window's client area opens on the screen
constexpr int TimerInterval = 1000; // ms between automatic steps
constexpr int CountInset = 5; // a count label's offset from its node's corner
constexpr int GridLineLength = 1000; // longer than the net area, which clips it
const QColor GridGrey(128, 128, 128);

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

bool isEnter(const QKeyEvent *event)
{
    const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat();
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    // The font comes first, so the controls are laid out in it from the start
    // rather than in the default font and then again.
    setFont(windowFont());
    setupUi(this);
    setGeometry(QRect(WindowOrigin, size())); // uic gives a window its size only

    QPalette white = MainPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    MainPanel->setPalette(white);
    RunButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Label2->adjustSize();
    runLabel->adjustSize();
    for (QWidget *control : std::initializer_list<QWidget *>{RadioButtonType, RadioChangeValue, ShowGridBox})
        fitToText(control);

    Timer1.setInterval(TimerInterval);
    Timer1.setTimerType(Qt::PreciseTimer);

    connect(ShowGridBox, &QCheckBox::toggled, this, &TForm1::ShowGridBoxChange);
    connect(RunButton, &QPushButton::clicked, this, &TForm1::RunButtonClick);
    connect(backToEditbutton, &QPushButton::clicked, this, &TForm1::backToEditbuttonClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    FormCreate();

    // Mouse releases are looked at as the window receives them, before Qt
    // hands them to the control that took the press (see eventFilter).
    create();
    windowHandle()->installEventFilter(this);
}

// ---- Net view --------------------------------------------------------------

void TForm1::FormCreate()
{
    for (int I = 1; I <= XCOUNT; ++I)
        for (int J = 1; J <= YCOUNT; ++J) {
            auto *node = new TItem(I, J, NetArea);
            const CellPos at = cellOf({I, J});
            node->setGeometry(cellLeft(at.c), cellTop(at.r), XSIZE, YSIZE);
            node->Lab()->move(node->pos() + QPoint(CountInset, CountInset));
            node->Lab()->raise();
            connect(node, &TItem::mouseUp, this, &TForm1::Shape1MouseUp);
            net.Items(I, J) = node;
        }

    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r) {
            if (!isArcCell({c, r}))
                continue;
            auto *cell = new TArcCell(noArcCode(cellClass({c, r})), NetArea);
            cell->setGeometry(cellLeft(c), cellTop(r), XSIZE, YSIZE);
            connect(cell, &TArcCell::clicked, this, &TForm1::Image1Click);
            net.Arrows(c, r) = cell;
        }

    // The lines run through the centres of the node rows and columns.
    for (int k = 1; k <= YCOUNT; ++k)
        VERT_BARS[k - 1] = gridLine({XSTART, cellTop(2 * k - 1) + YSIZE / 2, GridLineLength, 1});
    for (int k = 1; k <= XCOUNT; ++k)
        HORIZ_BARS[k - 1] = gridLine({cellLeft(2 * k - 1) + XSIZE / 2, YSTART, 1, GridLineLength});

    RadioButtonType->setChecked(true);
}

QWidget *TForm1::gridLine(const QRect &geometry)
{
    auto *line = new QWidget(NetArea);
    line->setGeometry(geometry);
    QPalette grey = line->palette();
    grey.setColor(QPalette::Window, GridGrey);
    line->setPalette(grey);
    line->setAutoFillBackground(true);
    line->lower();
    return line;
}

void TForm1::ShowGridBoxChange()
{
    const bool shown = ShowGridBox->isChecked();
    for (QWidget *line : HORIZ_BARS) {
        line->setVisible(shown);
        line->lower();
    }
    for (QWidget *line : VERT_BARS) {
        line->setVisible(shown);
        line->lower();
    }
}

QPixmap TForm1::glyphFor(int code) const
{
    switch (code) {
    case ArcCode::DownRight: return Image1->pixmap();
    case ArcCode::Down: return Image2->pixmap();
    case ArcCode::DownLeft: return Image3->pixmap();
    case ArcCode::Left: return Image4->pixmap();
    case ArcCode::UpLeft: return Image5->pixmap();
    case ArcCode::Up: return Image6->pixmap();
    case ArcCode::UpRight: return Image7->pixmap();
    case ArcCode::Right: return Image8->pixmap();
    default: return {};
    }
}

// ---- Mouse and keyboard ----------------------------------------------------

// A left release belongs to the node where the left button went down, and Qt
// delivers it there. Any other release belongs to the node under the pointer,
// wherever the press began, so it is taken here before Qt would hand it to the
// control that took the press.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() != Qt::LeftButton)
            if (auto *node = qobject_cast<TItem *>(childAt(release->position().toPoint()))) {
                Shape1MouseUp(node, release->button());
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

void TForm1::Shape1MouseUp(TItem *node, Qt::MouseButton button)
{
    if (inRunMode()) {
        if (node->State() != TItemState::Transition)
            return;
        if (node->isMarked())
            fire(node->X, node->Y);
        else
            showMessage(CannotFire);
        colorTransitions(true);
        return;
    }

    if (RadioButtonType->isChecked()) {
        node->cycleKind();
        return;
    }
    if (node->State() != TItemState::Place)
        return;
    int value = node->Value();
    if (button == Qt::LeftButton)
        value = addTokens(value, 1);
    else if (button == Qt::RightButton)
        value = takenByHand(value);
    node->setValue(value);
}

void TForm1::Image1Click(TArcCell *cell)
{
    cell->setPicture(glyphFor(cell->cycle()));
    // An arc turned during a run changes what may fire: keep the outlines true.
    if (inRunMode())
        colorTransitions(true);
}

// ---- Firing rule -----------------------------------------------------------

void TForm1::colorTransitions(bool B)
{
    for (TItem *node : net.Items)
        if (node->State() == TItemState::Transition)
            node->setMarked(B && transitionEnabled(net, {node->X, node->Y}));
}

void TForm1::fire(int I, int J)
{
    fireTransition(net, {I, J}, [this](NodePos place, int N) { modifyValue(place.I, place.J, N); });
}

void TForm1::modifyValue(int I, int J, int N)
{
    TItem *node = net.Items(I, J);
    node->setValue(addTokens(node->Value(), N));
}

bool TForm1::autoStep()
{
    const auto marked = [](const TItem *node) { return node->isMarked(); };
    const int M = int(std::ranges::count_if(net.Items, marked));
    if (M == 0)
        return false;
    int k = draw(tickCount(), M);
    const auto chosen = std::ranges::find_if(net.Items, [&](const TItem *node) { return marked(node) && k-- == 0; });
    fire((*chosen)->X, (*chosen)->Y);
    colorTransitions(true);
    return true;
}

// ---- Run mode --------------------------------------------------------------

void TForm1::RunButtonClick()
{
    runPanel->show();
    RunButton->setEnabled(false);
    colorTransitions(true);
}

void TForm1::backToEditbuttonClick()
{
    const bool keyboardInRunPanel = runPanel->isAncestorOf(focusWidget());
    runPanel->hide();
    RunButton->setEnabled(true);
    // Give the keyboard back to the run button, not to whatever follows the
    // hidden panel in tab order (Quit).
    if (keyboardInRunPanel)
        RunButton->setFocus();
    Timer1.stop();
    Button1->setText(StartAuto);
    colorTransitions(false);
}

void TForm1::Button1Click()
{
    if (Timer1.isActive())
        Timer1.stop();
    else
        Timer1.start();
    Button1->setText(Timer1.isActive() ? StopAuto : StartAuto);
}

void TForm1::Timer1Timer()
{
    if (autoStep())
        return;
    Timer1.stop();
    Button1->setText(StartAuto);
    showMessage(NetDied);
}

void TForm1::BitBtn1Click()
{
    close();
}
