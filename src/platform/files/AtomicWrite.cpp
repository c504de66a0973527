#include "platform/files/AtomicWrite.h"

#include "platform/files/Failures.h"
#include "platform/files/FileNames.h"
#include "platform/files/NoReplaceRename.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace files {

namespace {

std::atomic<FilledTemporaryHook> filledTemporaryHook{nullptr};

QString WriteFailure(const QString& target)
{
    return QStringLiteral("Cannot write %1").arg(target);
}

// What a temporary name adds to the start of the target's name: ".", ".", 8 hex digits, ".tmp".
constexpr long kTemporaryAdds = 14;

// The longest name the folder's file system takes, in bytes.
long LongestNameIn(const QString& folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 && limit < kLongestFileName ? limit : long(kLongestFileName);
}

// The bytes of one character in the encoding of file names (UTF-8); a lone surrogate is written as
// a replacement character.
int EncodedLength(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The start of the name, in whole characters, that takes at most bytes bytes.
QString StartWithin(const QString& name, long bytes)
{
    qsizetype end = 0;
    long used = 0;
    while (end < name.size()) {
        const bool pair = name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(name[end], name[end + 1]) : name[end].unicode();
        used += EncodedLength(c);
        if (used > bytes)
            break;
        end += pair ? 2 : 1;
    }
    return name.left(end);
}

// Creates an empty, unique temporary file beside the target (permissions as for a new file).
QString CreateTemporary(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString stem = StartWithin(info.fileName(), std::max(0L, LongestNameIn(folder) - kTemporaryAdds));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(folder, stem)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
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

// Removes an unfinished temporary file. Its name goes at once; the file system frees its blocks
// only when the last descriptor closes, which takes a while for a file of gigabytes (a cancelled
// long export), so that close runs beside the caller.
void RemoveTemporary(const QByteArray& tempName)
{
    const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    ::unlink(tempName.constData());
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (...) {
        ::close(fd);
    }
}

}  // namespace

void WriteAtomically(const QString& target, const std::function<void(const QString& tempPath)>& writeTo,
                     Replace replace)
{
    if (replace == Replace::Never && QFileInfo::exists(target))
        Fail(WriteFailure(target), QStringLiteral("File already exists"));
    const QString temp = CreateTemporary(target);
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target);
    try {
        writeTo(temp);
        if (const FilledTemporaryHook hook = filledTemporaryHook.load())
            hook(temp);
        SyncFile(temp, target);
        struct stat existing {};
        struct stat written {};
        if (replace == Replace::Existing && ::stat(targetName.constData(), &existing) == 0
            && ::stat(tempName.constData(), &written) == 0 && (existing.st_mode & 07777) != (written.st_mode & 07777)
            && ::chmod(tempName.constData(), existing.st_mode & 07777) != 0)
            Fail(WriteFailure(target),
                 QStringLiteral("the permissions of the file it replaces cannot be kept: %1").arg(SystemReason(errno)));
        if (replace == Replace::Never) {
            const NoReplaceRenameResult placed = RenameWithoutReplacing(tempName, targetName);
            if (placed.underBothNames)
                Fail(WriteFailure(target), QStringLiteral("%1; the complete file may also be left under the hidden name %2")
                                               .arg(SystemReason(placed.error), temp));
            if (placed.error != 0)
                Fail(WriteFailure(target), SystemReason(placed.error));
        } else if (::rename(tempName.constData(), targetName.constData()) != 0) {
            Fail(WriteFailure(target), SystemReason(errno));
        }
    } catch (...) {
        RemoveTemporary(tempName);
        throw;
    }
    SyncFolder(QFileInfo(target).absolutePath());
}

void SetFilledTemporaryHook(FilledTemporaryHook hook)
{
    filledTemporaryHook = hook;
}

bool IsTemporaryName(const QString& fileName)
{
    static const QRegularExpression shape(QStringLiteral("^\\..*\\.[0-9a-f]{8}\\.tmp$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return shape.match(fileName).hasMatch();
}

QString TemporaryNameStem(const QString& fileName)
{
    if (!IsTemporaryName(fileName))
        return {};
    return fileName.mid(1, fileName.size() - kTemporaryAdds);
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
