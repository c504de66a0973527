// Long work of the window (the script import's reads: a LibreOffice conversion, a huge sheet; the
// backup's copy of a long take) runs on a thread of its own while the window goes on painting: the
// caller waits in a local event loop that handles paint events and timers but holds back the
// user's input until the work is done, so that no command starts in the middle of it.
#pragma once

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace workbench {

// Runs work() on another thread and returns its result here; an exception of the work is thrown
// again here. The work must not touch widgets.
template <typename Work>
auto WhileWindowPaints(Work&& work) -> decltype(work())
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
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

} // namespace workbench
