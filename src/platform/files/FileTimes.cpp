#include "platform/files/FileTimes.h"

#include "platform/files/Failures.h"
#include "platform/files/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

QDateTime ModificationTime(const QString& path)
{
    if (!FileExists(path))
        Fail(QStringLiteral("Cannot read the time of %1").arg(path), QStringLiteral("File not found"));
    return QFileInfo(path).lastModified();
}

void SetModificationTime(const QString& path, const QDateTime& time)
{
    const QString what = QStringLiteral("Cannot set the time of %1").arg(path);
    if (!time.isValid())
        Fail(what, QStringLiteral("Invalid date"));
    if (!FileExists(path))
        Fail(what, QStringLiteral("File not found"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        Fail(what, SystemReason(errno));
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>((ms - seconds * 1000) * 1000000);
    const int result = ::futimens(fd, times);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        Fail(what, SystemReason(error));
}

}  // namespace files
