#include "platform/ui/Panels.h"

#include <QWidget>

namespace ui {

void PaintOwnBackground(QWidget* panel)
{
    panel->setBackgroundRole(QPalette::Window);
    panel->setAutoFillBackground(true);
}

}  // namespace ui
