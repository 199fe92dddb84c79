#include "messagebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace {

// A message box that belongs to its window (the window manager keeps it above
// it, and on Wayland it cannot open behind it) but opens in the middle of the
// screen rather than over the window.
class TInformationBox : public QMessageBox {
public:
    TInformationBox(QWidget *window, const QString &title, const QString &text)
        : QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, window)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box and puts it over its window
        if (!parentWidget() || !screen())
            return;
        // The frame is not there until the box is mapped: take the window's.
        const QWidget *window = parentWidget()->window();
        const QSize frame = size() + window->frameGeometry().size() - window->size();
        const QRect available = screen()->availableGeometry();
        const QSize room = available.size() - frame;
        move(available.topLeft() + QPoint(room.width() / 2, room.height() / 2));
    }
};

} // namespace

void showInformation(QWidget *window, const QString &text)
{
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    TInformationBox box(window, title, text);
    box.exec();
}
