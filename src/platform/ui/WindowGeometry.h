// Placing windows in twips. A window shown inside a multiple-document frame is wrapped in a
// sub-window; its outer place and size are those of the wrapper.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The widget that carries the window's outer geometry: its sub-window inside a frame, else itself.
QWidget* OuterWindow(QWidget* window);

// Outer size and place in twips, rounded to whole pixels only here.
void SetOuterSizeTwips(QWidget* window, double width, double height);
void SetOuterGeometryTwips(QWidget* window, double left, double top, double width, double height);

// Where a top-level window of the given client size goes on a screen's available area: its own
// size in each direction where that fits with the window manager's decoration, else the
// available room; moved inside the area where it would reach beyond it.
QRect FitOnScreen(const QRect& client, const QMargins& decoration, const QRect& available);

// A control placed outside the area its containers show takes no keyboard focus (Tab passes it
// by), and takes its focus back when it is placed where it shows. Follows later moves too.
void NoFocusWhileOutside(QWidget* control);

}  // namespace ui
