// Long work of the window (the script import's reads: a LibreOffice conversion, a huge sheet; the
// backup's copy of a long take) runs on a thread of its own while the window goes on painting: the
// caller waits in a local event loop that handles paint events and timers but keeps the user's
// input from the window until the work is done, so that no command starts in the middle of it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace workbench {

// What becomes of the user's input while the work runs.
enum class WhileWorking {
    HoldInput,          // it waits, and reaches the window once the work is done
    LetWindowsClose,    // a window's close (the frame's close box) is handled at once, the rest is dropped
};

// Drops the user's input to every window while it is installed on the application.
class InputDrop : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return event->isInputEvent() || QObject::eventFilter(watched, event);
        }
    }
};

// Runs work() on another thread and returns its result here; an exception of the work is thrown
// again here. The work must not touch widgets. With LetWindowsClose the wait also ends when the
// application quits (the frame was closed); it then still waits for the work, which the closing
// window is to stop.
template <typename Work>
auto WhileWindowPaints(Work&& work, WhileWorking input = WhileWorking::HoldInput) -> decltype(work())
{
    using Result = decltype(work());
    std::optional<Result> result;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    if (input == WhileWorking::HoldInput) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // The window system's close of a window counts as the user's input: it would wait with
        // the rest. Here the input is let in and all but the close is dropped on its way.
        InputDrop drop;
        QCoreApplication::instance()->installEventFilter(&drop);
        loop.exec();
        QCoreApplication::instance()->removeEventFilter(&drop);
    }
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

} // namespace workbench
