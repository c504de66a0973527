#include "platform/files/FileTimes.h"

#include "platform/files/Failures.h"
#include "platform/files/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <limits>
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
    // Opened for reading and writing (writing alone would empty it); nothing is written.
    QFile file(path);
    // ExistingOnly keeps the open from creating an empty file if the path vanishes after the check
    // above.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        Fail(what, file.error() == QFileDevice::OpenError && !QFileInfo(path).isWritable()
                       ? QStringLiteral("Permission denied")
                       : file.errorString());
    // Must run while the file is open, as Qt sets the time through the handle.
    if (!file.setFileTime(time, QFileDevice::FileModificationTime))
        Fail(what, file.errorString());
}

void MoveModificationTime(const QString& path, qint64 seconds)
{
    const QString what = QStringLiteral("Cannot set the time of %1").arg(path);
    if (!FileExists(path))
        Fail(what, QStringLiteral("File not found"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        Fail(what, SystemReason(errno));
    struct stat now {};
    int error = 0;
    if (::fstat(fd, &now) != 0) {
        error = errno;
    } else if ((seconds > 0 && now.st_mtim.tv_sec > std::numeric_limits<time_t>::max() - seconds)
               || (seconds < 0 && now.st_mtim.tv_sec < std::numeric_limits<time_t>::min() - seconds)) {
        error = EOVERFLOW;
    } else {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {now.st_mtim.tv_sec + seconds, now.st_mtim.tv_nsec}};
        if (::futimens(fd, times) != 0)
            error = errno;
    }
    ::close(fd);
    if (error != 0)
        Fail(what, SystemReason(error));
}

}  // namespace files
