/*
 * Replaces or creates a file through a temporary neighbour. The order matters: the caller fills
 * the temporary file, its data is synced, an existing target's mode is copied, and the rename
 * makes the content visible; the folder is synced last. Until the rename the target is not
 * touched, and an exception on the way removes the temporary file.
 */
#include "platform/files/AtomicWrite.h"

#include "platform/files/Failures.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString WriteFailure(const QString& target)
{
    return QStringLiteral("Cannot write %1").arg(target);
}

// Creates an empty, unique temporary file beside the target (permissions as for a new file).
QString CreateTemporary(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Shortened to leave room for the added dots, eight hex digits and suffix: an ASCII stem of
    // 200 gives a name of 214 characters.
    const QString stem = info.fileName().left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(folder, stem)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        // O_EXCL makes the test for a free name and the creation one step, so two writers cannot
        // get the same file. The umask reduces the 0666.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another attempt; other errors would come back with every
        // name.
        if (errno != EEXIST)
            Fail(WriteFailure(target), SystemReason(errno));
    }
    Fail(WriteFailure(target), QStringLiteral("no temporary name is free"));
}

void SyncFile(const QString& path, const QString& target)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        Fail(WriteFailure(target), SystemReason(error));
    }
    ::close(fd);
}

// Makes the rename itself durable. Errors are ignored, since the new file is already in place by
// then.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void WriteAtomically(const QString& target, const std::function<void(const QString& tempPath)>& writeTo,
                     Replace replace)
{
    // An early refusal that saves the work of writing; the no-replace rename below still catches a
    // target that appears in the meantime.
    if (replace == Replace::Never && QFileInfo::exists(target))
        Fail(WriteFailure(target), QStringLiteral("File already exists"));
    const QString temp = CreateTemporary(target);
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target);
    try {
        writeTo(temp);
        // Without this sync before the rename, a crash could leave the final name on incomplete
        // data.
        SyncFile(temp, target);
        struct stat existing {};
        // The mask keeps the permission bits and drops the file type. A new target has no mode to
        // copy and keeps the temporary file's.
        if (::stat(targetName.constData(), &existing) == 0)
            ::chmod(tempName.constData(), existing.st_mode & 07777);
        const int renamed = replace == Replace::Never
                                ? ::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, targetName.constData(),
                                              RENAME_NOREPLACE)
                                : ::rename(tempName.constData(), targetName.constData());
        if (renamed != 0)
            Fail(WriteFailure(target), SystemReason(errno));
    } catch (...) {
        ::unlink(tempName.constData());
        throw;
    }
    SyncFolder(QFileInfo(target).absolutePath());
}

void WriteFileAtomically(const QString& target, const QByteArray& bytes, Replace replace)
{
    WriteAtomically(
        target,
        [&](const QString& temp) {
            QFile file(temp);
            // A short write counts as a failure. The flush empties Qt's buffer while an error can
            // still be reported, before the file is synced through another descriptor.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
                !file.flush())
                Fail(WriteFailure(target), file.errorString());
        },
        replace);
}

}  // namespace files
