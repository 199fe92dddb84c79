// Start-up of the real program: builds the main window, shows it and ends
// when its first complete frame has been painted.
#include "firstframe.h"
#include "tform1.h"

int main(int argc, char *argv[])
{
    startupOrigin();
    notePhase("main");
    QApplication app(argc, argv);
    notePhase("application");
    TForm1 form;
    notePhase("window");
    FirstFrame probe(&form);
    form.show();
    return app.exec();
}
