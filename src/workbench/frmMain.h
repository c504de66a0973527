// The main window, the splitting workbench: a borderless child of the frame that fills its client
// area from the top-left corner.
#pragma once

#include <QWidget>

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain();
};

// The main window, created (loaded) on first use.
frmMain& MainWindow();

// Gives the frame the main window and the layout routine.
void InstallMainWindowInFrame();
