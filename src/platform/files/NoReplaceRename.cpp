#include "platform/files/NoReplaceRename.h"

#include "platform/files/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

bool LinksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The last step: an exclusive create reserves the new name, then the file replaces the reservation.
NoReplaceRenameResult RenameOverReservation(const QByteArray& from, const QByteArray& to)
{
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {errno};
    struct stat reserved {};
    const bool known = ::fstat(fd, &reserved) == 0;
    ::close(fd);
    if (::rename(from.constData(), to.constData()) == 0)
        return {};
    const int error = errno;
    // The reservation goes again, unless something else has taken its place meanwhile.
    struct stat now {};
    if (known && ::lstat(to.constData(), &now) == 0 && now.st_dev == reserved.st_dev && now.st_ino == reserved.st_ino)
        SystemCalls().unlink(to.constData());
    return {error};
}

}  // namespace

NoReplaceRenameResult RenameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    const FileSystemCalls& calls = SystemCalls();
    if (calls.renameNoReplace(from.constData(), to.constData()) == 0)
        return {};
    const int refused = errno;
    if (refused != EINVAL && refused != ENOSYS)
        return {refused};
    // A hard link fails on an existing name, so it never replaces a file either.
    if (calls.link(from.constData(), to.constData()) == 0) {
        if (calls.unlink(from.constData()) == 0)
            return {};
        const int error = errno;
        // Not one file under two names: the new name goes again, so that the file keeps its old one.
        if (calls.unlink(to.constData()) == 0)
            return {error};
        return {error, true};
    }
    const int linkError = errno;
    if (!LinksRefused(linkError))
        return {linkError};
    return RenameOverReservation(from, to);
}

}  // namespace files
