/*
 * Resizes the frame window and then the main window from base sizes in twips times ScaleFactor,
 * and throws before touching either when there is no frame.
 */
#include "workbench/Scaling.h"

#include "platform/ui/WindowGeometry.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"
#include "workbench/frmMain.h"

#include <stdexcept>

void ApplyScaling()
{
    frmFrame* frame = Frame();
    if (!frame)
        throw std::runtime_error("The frame window is not loaded");
    frame->setWidthTwips(14075 * ScaleFactor);
    frame->setHeightTwips(11200 * ScaleFactor);

    frmMain& main = MainWindow();
    ui::SetOuterSizeTwips(&main, 13750 * ScaleFactor, 10250 * ScaleFactor);
}
