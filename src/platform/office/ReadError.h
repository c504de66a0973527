// How the office readers report a file they cannot read: inside the readers a ReadError carries
// the reason alone; at the public entry points it becomes a std::runtime_error naming the file.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace office {

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// "Cannot read the file "<path>": <reason>."
std::runtime_error fileError(const QString& path, const QString& reason);

// Runs body; a ReadError (or an allocation failure) leaves as a std::runtime_error naming path.
template <typename Body>
decltype(auto) readingFile(const QString& path, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (const ReadError& e) {
        throw fileError(path, QString::fromStdString(e.what()));
    } catch (const std::bad_alloc&) {
        throw fileError(path, QStringLiteral("it is too large to be read into memory"));
    }
}

// Set by another thread to end a read at once (the window that waits for it closes). The readers
// look at it as they go, at least every few milliseconds, and then fail with readStopped().
using ReadStop = std::shared_ptr<std::atomic<bool>>;
inline bool isStopped(const ReadStop& stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}
QString readStopped();
// Throws ReadError(readStopped()) once the read is to stop.
void checkStop(const ReadStop& stop);

} // namespace office
