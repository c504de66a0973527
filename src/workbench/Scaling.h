// The window layout at the user's scale: the design positions and sizes of the frame, the main
// window, its main panel and the controls inside it, and the segment table's columns, multiplied
// by ScaleFactor and kept unrounded until placed.
#pragma once

// Lays out the frame and the main window (loading the main window on first use). Called once, by
// the frame's load; a ScaleFactor that is Null fails here, one outside 1 to 2 counts as 1.
void ApplyScaling();
