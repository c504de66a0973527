// The window layout at the user's scale: the design sizes of the frame and the main window times
// ScaleFactor, unrounded until placed.
#pragma once

// Sizes the frame and the main window (loading the main window on first use). Called once, by the
// frame's load; a ScaleFactor that is Null fails here.
void ApplyScaling();
