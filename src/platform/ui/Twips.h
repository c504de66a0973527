// Window geometry in twips: kept as doubles and turned into whole pixels only when a window or
// control is placed (15 twips = 1 logical pixel).
#pragma once

#include <QRect>

namespace ui {

constexpr double TwipsPerPixel = 15.0;

constexpr double TwipsToPixels(double twips) { return twips / TwipsPerPixel; }
constexpr double PixelsToTwips(double pixels) { return pixels * TwipsPerPixel; }

// The nearest whole pixel of a length or position in twips.
int WholePixels(double twips);

// A rectangle given in twips, in whole pixels. The edges are rounded (not the width and height),
// so that controls that touch in twips also touch on screen.
QRect TwipsRect(double left, double top, double width, double height);

}  // namespace ui
