#include "tform1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/resources/petrinet.png"))); // MAINICON
    TForm1 form;
    form.show();
    return app.exec();
}
