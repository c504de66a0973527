// The program's entry procedure.
#pragma once

// Sets BuildText, writes the start lines of the error log, refuses to start without the settings
// database beside the program, builds ConnectionText and shows the frame (whose load lays out and
// shows the main window). Returns to the message loop.
void Main();
