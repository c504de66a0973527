/*
 * Carries out file operations on top of Qt and direct system calls. Copying, and moving between
 * file systems, send the contents through WriteAtomically, so a half-copied file does not appear
 * under the target name. Moving tries the cheaper rename or hard link first. Listing turns each
 * wildcard pattern into regular expressions and filters the folder's names. The program folder is
 * a shared override that falls back to the executable's folder while empty.
 */
#include "platform/files/Files.h"

#include "platform/files/AtomicWrite.h"
#include "platform/files/Failures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

void CopyContents(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot copy %1").arg(source), in.exists() ? in.errorString() : QStringLiteral("File not found"));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("Cannot write %1").arg(target), out.errorString());
    QByteArray chunk;
    // Copies in pieces of 1 MiB, so memory use does not grow with the file. An empty read means
    // either the end or an error, which the check after the loop tells apart.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            Fail(QStringLiteral("Cannot write %1").arg(target), out.errorString());
    if (in.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot copy %1").arg(source), in.errorString());
    // Flushed before the time is set, since a later write from the buffer would change the
    // modification time again.
    if (!out.flush())
        Fail(QStringLiteral("Cannot write %1").arg(target), out.errorString());
    // On an overwriting copy, WriteAtomically afterwards puts the old target's permissions over
    // these.
    out.setPermissions(in.permissions());
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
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
    // The system refuses an existing target within the rename itself, leaving no gap between a
    // check and the move.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    const int error = errno;
    // These codes can mean that the no-replace flag is not supported, so another method is tried
    // before giving up.
    if (error == EINVAL || error == ENOSYS) {
        // A file system without no-replace renames: a hard link fails on an existing target, too.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return;
        }
        // A link across file systems, or on one that does not permit links, goes on to the copy
        // below.
        if (errno != EXDEV && errno != EPERM)
            Fail(what, SystemReason(errno));
    } else if (error != EXDEV) {
        Fail(what, SystemReason(error));
    }
    // Another file system: copy completely under a temporary name, put it in place, then remove.
    if (QFileInfo::exists(target))
        Fail(what, QStringLiteral("File already exists"));
    // Replace::Never guards the final step too, in case a target appears during a long copy.
    WriteAtomically(target, [&](const QString& temp) { CopyContents(source, temp); }, Replace::Never);
    // If the removal fails, the complete copy stays in place, so both files exist when this
    // throws.
    if (!QFile::remove(source))
        Fail(QStringLiteral("Cannot remove %1 after copying it to %2").arg(source, target),
             QStringLiteral("Permission denied"));
}

void CopyFile(const QString& source, const QString& destination, bool overwrite)
{
    const QString target = Destination(source, destination);
    if (!FileExists(source))
        Fail(QStringLiteral("Cannot copy %1").arg(source), QStringLiteral("File not found"));
    // Catches a folder given without a trailing "/" before any data is copied.
    if (FolderExists(target))
        Fail(QStringLiteral("Cannot copy %1 to %2").arg(source, target), QStringLiteral("Permission denied"));
    // The source is read in full before the rename, so copying a file onto itself with overwrite
    // does not empty it.
    WriteAtomically(target, [&](const QString& temp) { CopyContents(source, temp); },
                    overwrite ? Replace::Existing : Replace::Never);
}

QStringList ListFiles(const QString& folder, const QString& pattern)
{
    std::vector<NamePattern> patterns;
    // "*.txt; *.doc" gives two patterns, with the blanks around them removed. With no pattern
    // left, the list is empty.
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            patterns.emplace_back(p.trimmed());
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString& name : entries)
        if (std::any_of(patterns.begin(), patterns.end(), [&](const NamePattern& p) { return p.matches(name); }))
            names << name;
    // Names that differ only in case are ordered by their exact characters, so the result does not
    // depend on the folder's own order: "a", "B", "b".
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
    // "/opt/x//" becomes "/opt/x", while the root "/" keeps its only character.
    while (programFolderOverride.size() > 1 && programFolderOverride.endsWith(u'/'))
        programFolderOverride.chop(1);
}

}  // namespace files
