// Cadenzo: builds the application, connects the main window to the frame and starts.
#include "app/CadenzoApplication.h"
#include "shell/EndSignals.h"
#include "shell/Main.h"
#include "shell/Support.h"
#include "workbench/frmMain.h"

int main(int argc, char** argv)
{
    CadenzoApplication app(argc, argv);
    InstallEndSignals();
    InstallMainWindowInFrame();
    try {
        Main();
    } catch (...) {
        ReportUntrappedFailure(QStringLiteral("Support_Cadenzo_Specific.Main"), std::current_exception());
    }
    return app.exec();
}
