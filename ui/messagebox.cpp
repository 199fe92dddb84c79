#include "messagebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

void showInformation(const QString &text)
{
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Without a parent the box centres itself on the screen.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}
