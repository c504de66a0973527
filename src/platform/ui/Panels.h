// Panels that a window shows in front of its other controls.
#pragma once

class QWidget;

namespace ui {

// The panel paints its whole area in the window's background colour, so that the controls it
// covers do not show through it.
void PaintOwnBackground(QWidget* panel);

}  // namespace ui
