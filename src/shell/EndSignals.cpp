#include "shell/EndSignals.h"

#include "shell/frmFrame.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};

// Only async-signal-safe calls here: the number goes into the pipe, errno stays as it was.
extern "C" void WriteSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandlers(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

ProgramEnd& ProgramEnd::instance()
{
    static ProgramEnd* theInstance = new ProgramEnd;  // lives until the process ends
    return *theInstance;
}

void ProgramEnd::end(int signal)
{
    // From now on a further signal ends the program at once.
    SetHandlers(SIG_DFL);
    emit EndRequested(signal);
    frmFrame* frame = Frame();
    if (frame && !QApplication::activeModalWidget())
        frame->close();
    // Queued behind the frame's deletion, so the windows are gone before the loop ends.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (QApplication::activeModalWidget())
        QCoreApplication::exit(0);
}

void InstallEndSignals()
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default action
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        unsigned char byte = 0;
        if (::read(signalPipe[0], &byte, 1) != 1)
            return;
        notifier->setEnabled(false);
        ProgramEnd::instance().end(byte);
    });
    SetHandlers(WriteSignal);
}
