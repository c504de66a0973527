// The main window's layout at a given scale: the base positions and sizes of the main panel and
// its controls, multiplied by the scale factor where the design scales them, and the segment
// table's column headers. Pure values, no widgets; frmMain applies them.
#pragma once

#include <QString>

#include <vector>

namespace workbench {

// A position and size in the units of the control's container, unrounded.
struct LayoutRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct Placement {
    QString container; // "frmMain" for the main panel (pixels), else the frame (twips)
    QString control;
    LayoutRect rect;
};

// The frame window's and the main window's outer sizes, in twips.
struct WindowSize {
    double width = 0;
    double height = 0;
};
WindowSize FrameWindowSize(double scaleFactor);
WindowSize MainWindowSize(double scaleFactor);

// The main panel and every control the layout places, in the order they are applied. The main
// panel's rectangle is in pixels of the main window's surface; the others are in twips of their
// frame. Labels placed before or after a box are resolved against the box's scaled place.
std::vector<Placement> MainPanelPlacements(double scaleFactor);

struct ColumnHeader {
    QString text;
    double width = 0; // twips
    bool centred = false;
};
// The eleven column headers of the segment table; the two millisecond columns stay 10 twips wide.
std::vector<ColumnHeader> SegmentTableColumns(double scaleFactor);

// Heights of the segment table with the content box shown or hidden, in twips.
double SegmentTableHeight(double scaleFactor, bool contentShown);

// The waveform picture box: its scaled size in twips (its place is not scaled).
constexpr double kPictureLeft = 840;
constexpr double kPictureTop = 240;
constexpr double kPictureWidth = 10875;
constexpr double kPictureHeight = 3375;

// Base sizes of the panels that keep their size at every scale, in twips.
constexpr double kPreferencesWidth = 13500;
constexpr double kPreferencesHeight = 9300;

} // namespace workbench
