#include "platform/files/Files.h"

#include "platform/files/AtomicWrite.h"
#include "platform/files/Failures.h"
#include "platform/files/NoReplaceRename.h"
#include "platform/files/SystemCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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
    // "a/b.txt" with "out/" gives "out/b.txt". Without the slash, "out" is taken as the file path
    // itself.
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

// Escapes everything but the two wildcards and anchors the result to the whole name: "a?.txt"
// matches "ab.txt" but not "xab.txt".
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
        // "read.*" gets two expressions: the full one matches "read.txt", and "read" alone matches
        // the name without a dot.
        if (pattern.endsWith(QStringLiteral(".*"))) {
            whole_ = WildcardExpression(pattern);
            withoutDot_ = WildcardExpression(pattern.chopped(2));
        } else if (pattern.size() > 1 && pattern.endsWith(u'.')) {
            // "read." sets only the second expression, so it matches "read" but not "read.txt". A
            // single "." is treated as an ordinary pattern.
            withoutDot_ = WildcardExpression(pattern.chopped(1));
        } else {
            whole_ = WildcardExpression(pattern);
        }
    }

    bool matches(const QString& name) const
    {
        // The emptiness test is needed because an unset expression would match every name. A set
        // one is never empty, as anchoring adds text around it.
        if (!whole_.pattern().isEmpty() && whole_.match(name).hasMatch())
            return true;
        return !withoutDot_.pattern().isEmpty() && !name.contains(u'.') && withoutDot_.match(name).hasMatch();
    }

private:
    QRegularExpression whole_;       // empty pattern: not used
    QRegularExpression withoutDot_;  // for names without a dot
};

std::vector<NamePattern> Patterns(const QString& pattern)
{
    std::vector<NamePattern> patterns;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            patterns.emplace_back(p.trimmed());
    return patterns;
}

bool MatchesAny(const std::vector<NamePattern>& patterns, const QString& name)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const NamePattern& p) { return p.matches(name); });
}

bool NameBefore(const QString& a, const QString& b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

// The length of the UTF-8 character at the start of bytes, 0 when none begins there.
int CharacterLength(const unsigned char* bytes, std::size_t size)
{
    const unsigned char lead = bytes[0];
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (size < std::size_t(length))
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QString EscapedName(const QByteArray& name)
{
    QString shown;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    const std::size_t size = std::size_t(name.size());
    for (std::size_t i = 0; i < size;) {
        const int length = CharacterLength(bytes + i, size - i);
        if (length == 0) {
            shown += QStringLiteral("\\x") + QString::number(bytes[i], 16).toUpper().rightJustified(2, u'0');
            ++i;
        } else {
            shown += QString::fromUtf8(name.constData() + i, length);
            i += std::size_t(length);
        }
    }
    return shown;
}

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
    // Something other than a folder holds the name, so creation could not succeed.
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
    if (SystemCalls().unlink(from.constData()) != 0) {
        const int error = errno;
        Fail(QStringLiteral("Cannot remove %1 after copying it to %2").arg(source, target), SystemReason(error));
    }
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
    const std::vector<NamePattern> patterns = Patterns(pattern);
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString& name : entries)
        if (MatchesAny(patterns, name))
            names << name;
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

QStringList FilesWithUnreadableNames(const QString& folder, const QString& pattern)
{
    const std::vector<NamePattern> patterns = Patterns(pattern);
    QStringList names;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A byte that is no character matches a "?" or a "*" of the pattern.
        if (MatchesAny(patterns, QString::fromUtf8(name)))
            names << EscapedName(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

QString ProgramFolder()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
}

void SetProgramFolder(const QString& folder)
{
    programFolderOverride = folder;
    // "/opt/x//" becomes "/opt/x", while the root "/" keeps its only character.
    while (programFolderOverride.size() > 1 && programFolderOverride.endsWith(u'/'))
        programFolderOverride.chop(1);
}

}  // namespace files
