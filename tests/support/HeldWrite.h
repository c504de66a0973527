// A write held in the middle, for the tests that end a program of their own while it writes: the
// program holds the first write whose temporary file's path starts with a prefix, once the file is
// filled and before it is renamed into place, and says so on its standard output; the test waits
// for that line and then ends the program. So the end always meets that write, however busy the
// machine is.
#pragma once

#include "platform/files/AtomicWrite.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace test {

inline constexpr char kHoldingLine[] = "holding ";

namespace detail {

inline QString& heldPrefix()
{
    static QString prefix;
    return prefix;
}

inline void holdIfItMatches(const QString& tempPath)
{
    if (!tempPath.startsWith(heldPrefix()))
        return;
    static std::atomic_flag told = ATOMIC_FLAG_INIT;
    if (!told.test_and_set()) {
        std::printf("%s%s\n", kHoldingLine, qPrintable(tempPath));
        std::fflush(stdout);
    }
    for (;;)
        ::pause();
}

} // namespace detail

// In the program: holds every write whose temporary path starts with prefix (an empty prefix holds
// none). Call it before any write starts.
inline void HoldWritesStartingWith(const QString& prefix)
{
    if (prefix.isEmpty())
        return;
    detail::heldPrefix() = prefix;
    files::SetFilledTemporaryHook(&detail::holdIfItMatches);
}

// In the test: reads the program's standard output into output until the holding line has come;
// false when the program ended first (or after a minute, a bound for a fault only).
inline bool WaitUntilHolding(QProcess& program, QByteArray& output)
{
    const QDeadlineTimer deadline(60000);
    output += program.readAllStandardOutput();
    while (!output.contains(kHoldingLine) && !deadline.hasExpired()) {
        const bool more = program.waitForReadyRead(int(deadline.remainingTime()));
        output += program.readAllStandardOutput();
        if (!more)
            break;
    }
    return output.contains(kHoldingLine);
}

} // namespace test
