#include "platform/files/Files.h"

#include "platform/files/AtomicWrite.h"
#include "platform/files/Failures.h"
#include "platform/files/NoReplaceRename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

QString programFolderOverride;

// A destination ending in "/" names the folder that receives the file under its own name.
QString Destination(const QString& source, const QString& destination)
{
    if (destination.endsWith(u'/'))
        return destination + QFileInfo(source).fileName();
    return destination;
}

// An open descriptor, closed when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies the bytes, the permissions and the modification time of source into the file at path,
// which stands for target in messages. The bytes are copied in the kernel with copy_file_range
// (which shares the blocks where the file system can: a reflink), by read and write where that
// call is not available between the two files.
void CopyContents(const QString& source, const QString& path, const QString& target)
{
    const QString cannotWrite = QStringLiteral("Cannot write %1").arg(target);
    const QString cannotCopy = QStringLiteral("Cannot copy %1").arg(source);
    const Descriptor in{::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        Fail(cannotCopy, errno == ENOENT ? QStringLiteral("File not found") : SystemReason(errno));
    Descriptor out{::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (out.fd < 0)
        Fail(cannotWrite, SystemReason(errno));
    bool inKernel = true;
    bool copiedAny = false;
    while (inKernel) {
        const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, 1 << 30, 0);
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (copiedAny || !(errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL
                           || errno == EPERM || errno == ETXTBSY))
            Fail(QStringLiteral("Cannot copy %1 to %2").arg(source, target), SystemReason(errno));
        inKernel = false;
    }
    if (!inKernel) {
        std::vector<char> chunk(1 << 20);
        for (;;) {
            const ssize_t got = ::read(in.fd, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Fail(cannotCopy, SystemReason(errno));
            if (got == 0)
                break;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out.fd, chunk.data() + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0)
                    Fail(cannotWrite, SystemReason(errno));
                done += put;
            }
        }
    }
    struct stat from {};
    struct stat to {};
    if (::fstat(in.fd, &from) != 0 || ::fstat(out.fd, &to) != 0)
        Fail(cannotWrite, SystemReason(errno));
    // Only a change is asked for: file systems without permissions take the ones they show.
    if ((from.st_mode & 07777) != (to.st_mode & 07777) && ::fchmod(out.fd, from.st_mode & 07777) != 0)
        Fail(cannotWrite, QStringLiteral("the permissions of %1 cannot be given to the copy: %2")
                              .arg(source, SystemReason(errno)));
    const struct timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
    if (::futimens(out.fd, times) != 0)
        Fail(cannotWrite, QStringLiteral("the modification time of %1 cannot be given to the copy: %2")
                              .arg(source, SystemReason(errno)));
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        Fail(cannotWrite, SystemReason(errno));
}

QRegularExpression WildcardExpression(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption);
}

// One pattern of a listing, with the desktop platform's rules for a trailing ".*" and ".".
class NamePattern {
public:
    explicit NamePattern(const QString& pattern)
    {
        if (pattern.endsWith(QStringLiteral(".*"))) {
            whole_ = WildcardExpression(pattern);
            withoutDot_ = WildcardExpression(pattern.chopped(2));
        } else if (pattern.size() > 1 && pattern.endsWith(u'.')) {
            withoutDot_ = WildcardExpression(pattern.chopped(1));
        } else {
            whole_ = WildcardExpression(pattern);
        }
    }

    bool matches(const QString& name) const
    {
        if (!whole_.pattern().isEmpty() && whole_.match(name).hasMatch())
            return true;
        return !withoutDot_.pattern().isEmpty() && !name.contains(u'.') && withoutDot_.match(name).hasMatch();
    }

private:
    QRegularExpression whole_;       // empty pattern: not used
    QRegularExpression withoutDot_;  // for names without a dot
};

}  // namespace

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void CreateFolder(const QString& path)
{
    if (FolderExists(path))
        return;
    if (QFileInfo::exists(path))
        Fail(QStringLiteral("Cannot create the folder %1").arg(path), QStringLiteral("File already exists"));
    if (!QDir().mkpath(path) || !FolderExists(path))
        Fail(QStringLiteral("Cannot create the folder %1").arg(path), QStringLiteral("Path/File access error"));
}

void MoveFile(const QString& source, const QString& destination)
{
    const QString target = Destination(source, destination);
    const QString what = QStringLiteral("Cannot move %1 to %2").arg(source, target);
    if (!FileExists(source))
        Fail(what, QStringLiteral("File not found"));
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const NoReplaceRenameResult renamed = RenameWithoutReplacing(from, to);
    if (renamed.error == 0)
        return;
    if (renamed.underBothNames)
        Fail(what, QStringLiteral("%1; the file now has both names").arg(SystemReason(renamed.error)));
    if (renamed.error != EXDEV)
        Fail(what, SystemReason(renamed.error));
    // Another file system: copy completely under a temporary name, put it in place, then remove.
    if (QFileInfo::exists(target))
        Fail(what, QStringLiteral("File already exists"));
    WriteAtomically(target, [&](const QString& temp) { CopyContents(source, temp, target); }, Replace::Never);
    if (!QFile::remove(source))
        Fail(QStringLiteral("Cannot remove %1 after copying it to %2").arg(source, target),
             QStringLiteral("Permission denied"));
}

void CopyFile(const QString& source, const QString& destination, bool overwrite)
{
    const QString target = Destination(source, destination);
    if (!FileExists(source))
        Fail(QStringLiteral("Cannot copy %1").arg(source), QStringLiteral("File not found"));
    if (FolderExists(target))
        Fail(QStringLiteral("Cannot copy %1 to %2").arg(source, target), QStringLiteral("Permission denied"));
    WriteAtomically(target, [&](const QString& temp) { CopyContents(source, temp, target); },
                    overwrite ? Replace::Existing : Replace::Never);
}

QStringList ListFiles(const QString& folder, const QString& pattern)
{
    std::vector<NamePattern> patterns;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            patterns.emplace_back(p.trimmed());
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString& name : entries)
        if (std::any_of(patterns.begin(), patterns.end(), [&](const NamePattern& p) { return p.matches(name); }))
            names << name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QString ProgramFolder()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
}

void SetProgramFolder(const QString& folder)
{
    programFolderOverride = folder;
    while (programFolderOverride.size() > 1 && programFolderOverride.endsWith(u'/'))
        programFolderOverride.chop(1);
}

}  // namespace files
