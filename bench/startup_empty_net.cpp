// The floor for start-up: the main window built from the same description,
// but with nothing in its net area (no net, no grid lines), shown until its
// first complete frame has been painted. Against it the real window's start-up
// shows what the net and its drawing cost.
#include "firstframe.h"
#include "netview.h"
#include "tform1.h"

int main(int argc, char *argv[])
{
    startupOrigin();
    notePhase("main");
    QApplication app(argc, argv);
    notePhase("application");
    TForm1 form;
    auto *area = form.findChild<TNetView *>(QStringLiteral("NetArea"));
    area->setNet(nullptr);
    area->setGridShown(false);
    notePhase("window");
    FirstFrame probe(&form);
    form.show();
    return app.exec();
}
