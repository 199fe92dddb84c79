// The floor for start-up: an empty top-level window of the main window's
// client size and title, shown until its first frame has been painted.
#include "firstframe.h"

int main(int argc, char *argv[])
{
    startupOrigin();
    notePhase("main");
    QApplication app(argc, argv);
    notePhase("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Petri net simulator"));
    window.setGeometry(347, 156, 508, 439);
    notePhase("window");
    FirstFrame probe(&window);
    window.show();
    return app.exec();
}
