#include "workbench/frmMain.h"

#include "shell/frmFrame.h"
#include "workbench/Scaling.h"

#include <QPointer>

namespace {

QPointer<frmMain> mainWindow;

}  // namespace

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Cadenzo"));
}

frmMain& MainWindow()
{
    if (!mainWindow)
        mainWindow = new frmMain;
    return *mainWindow;
}

void InstallMainWindowInFrame()
{
    SetFrameHooks({&ApplyScaling, [] { return static_cast<QWidget*>(&MainWindow()); }});
}
