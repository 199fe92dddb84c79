#include "net.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

QString countText(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

// ---- TCountLabel ----------------------------------------------------------

TCountLabel::TCountLabel(QWidget *area)
    : QWidget(area)
{
    hide(); // blank: no room and no clicks
}

void TCountLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (text.isEmpty()) {
        hide();
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text), metrics.height());
    update();
    show();
}

void TCountLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ---- TItem -----------------------------------------------------------------

TItem::TItem(int column, int row, QWidget *area)
    : QWidget(area)
    , X(column)
    , Y(row)
    , m_lab(new TCountLabel(area))
{
}

void TItem::setState(TItemState state)
{
    setValue(0);
    m_state = state;
    m_marked = false;
    update();
}

TItemState TItem::cycleKind()
{
    setState(nextKind(m_state));
    return m_state;
}

void TItem::setValue(int value)
{
    m_value = value;
    m_lab->setText(countText(value));
}

void TItem::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

QColor TItem::outlineColor() const
{
    switch (m_state) {
    case TItemState::Empty: return Qt::white;
    case TItemState::Place: return Qt::black;
    case TItemState::Transition: return m_marked ? Qt::blue : Qt::black;
    }
    return Qt::black;
}

void TItem::drawShape(QPainter &painter) const
{
    painter.setPen(outlineColor());
    painter.setBrush(Qt::white);
    // A one-pixel outline falls right of and below its geometric edge.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    switch (m_state) {
    case TItemState::Empty: {
        const int w = width(), h = height();
        const QPoint diamond[] = {{w / 2, 0}, {w - 1, h / 2}, {w / 2, h - 1}, {0, h / 2}};
        painter.drawPolygon(diamond, 4);
        break;
    }
    case TItemState::Place: painter.drawEllipse(box); break;
    case TItemState::Transition: painter.drawRect(box); break;
    }
}

void TItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (devicePixelRatioF() == 1) {
        drawShape(painter);
        return;
    }
    // On a high-density screen the node shows its one-to-one picture with each
    // pixel enlarged, as the arrow glyphs and grid lines are: drawn at the finer
    // scale, the outline would be thinner on two sides than on the others and
    // would leave the node's last device pixels uncovered.
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter onePixelPerPixel(&picture);
    drawShape(onePixelPerPixel);
    onePixelPerPixel.end();
    painter.drawImage(rect(), picture); // unsmoothed: no blur
}

void TItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseUp(this, Qt::LeftButton);
    else
        event->ignore(); // the window hands it to the node under the pointer
}

// ---- TArcCell --------------------------------------------------------------

TArcCell::TArcCell(int code, QWidget *area)
    : QWidget(area)
    , m_tag(code)
{
}

int TArcCell::cycle()
{
    m_tag = nextArcCode(m_tag);
    return m_tag;
}

void TArcCell::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void TArcCell::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return; // no arc: whatever lies behind shows through
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

void TArcCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    else
        event->ignore();
}

// The second press of a double click does not start a new click.
void TArcCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        event->ignore();
}

void TArcCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // the window hands it to the node under the pointer
        return;
    }
    if (std::exchange(m_leftDown, false) && rect().contains(event->position().toPoint()))
        emit clicked(this);
}
