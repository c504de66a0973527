// Ending the program on SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in its terminal, a logout) as
// cleanly as when the user closes it. The signal handler only writes the signal's number into a
// pipe; the GUI thread reads it, lets the windows finish what they have in progress on disk
// (EndRequested), and then closes the frame as the user's Close does. While a modal box is up the
// frame is not closed under it: the program leaves every event loop instead.
#pragma once

#include <QObject>

class ProgramEnd : public QObject {
    Q_OBJECT
public:
    static ProgramEnd& instance();

    // What the GUI thread does when a signal has arrived; tests call it directly.
    void end(int signal);

signals:
    // Before any window closes: end the work in progress so that nothing on disk is left half
    // done (a file under a temporary name).
    void EndRequested(int signal);
};

// Installs the handlers, once per process. A second signal while the program ends takes the
// signal's default action at once.
void InstallEndSignals();
