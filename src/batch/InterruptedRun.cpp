#include "batch/InterruptedRun.h"

#include "batch/BatchFolder.h"
#include "batch/RunRules.h"
#include "batch/OutputOptions.h"

#include "platform/files/AtomicWrite.h"
#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace batch {

namespace {

// The hidden plain files of a folder (not links, not folders).
QStringList HiddenFiles(const QString& folder)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        if (entry.fileName().startsWith(u'.') && entry.isFile() && !entry.isSymLink())
            names << entry.fileName();
    return names;
}

}  // namespace

bool IsWriteTemporaryOf(const QString& fileName, const QString& targetName)
{
    const QString stem = files::TemporaryNameStem(fileName);
    return !stem.isEmpty() && targetName.startsWith(stem);
}

QStringList PossibleOutputNames(const QString& fileName)
{
    QStringList names;
    for (int format = 0; format < int(OutputFormatCodes.size()); ++format) {
        const QString name = QFileInfo(OutputFilePath(QStringLiteral("/"), fileName, format)).fileName();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

std::optional<InterruptedRun> RecoverInterruptedRun(const QString& projectFolder)
{
    InterruptedRun run;
    run.rawFolder = RawFolderOf(projectFolder);
    if (!files::FolderExists(run.rawFolder))
        return std::nullopt;
    QStringList inWork;
    for (const QString& name : files::ListFiles(run.rawFolder, TempPrefix + u'*'))
        if (name.startsWith(TempPrefix) && name.size() > TempPrefix.size())
            inWork << name;
    if (inWork.isEmpty() && !QFileInfo::exists(PathInFolder(run.rawFolder, RunMarkName)))
        return std::nullopt;
    RawFolderLock lock;
    if (!lock.take(run.rawFolder))
        return std::nullopt;  // a run is going on there now

    QStringList outputs;
    for (const QString& temp : std::as_const(inWork)) {
        const QString own = temp.mid(TempPrefix.size());
        outputs << PossibleOutputNames(own);
        const QString ownPath = PathInFolder(run.rawFolder, own);
        if (QFileInfo::exists(ownPath) || QFileInfo(ownPath).isSymLink()) {
            run.left << QStringLiteral("%1 (%2 is taken)").arg(temp, own);
            continue;
        }
        try {
            files::MoveFile(PathInFolder(run.rawFolder, temp), ownPath);
            run.restored << own;
        } catch (const std::exception& failure) {
            run.left << QStringLiteral("%1 (%2)").arg(temp, QString::fromUtf8(failure.what()));
        }
    }

    // Only the unfinished outputs of the files that were in work: they were never complete and
    // never under a name of their own.
    for (const QString& hidden : HiddenFiles(projectFolder)) {
        const bool unfinished = std::any_of(outputs.cbegin(), outputs.cend(), [&](const QString& output) {
            return IsWriteTemporaryOf(hidden, output);
        });
        if (!unfinished)
            continue;
        if (QFile::remove(PathInFolder(projectFolder, hidden)))
            run.removed << hidden;
        else
            run.notRemoved << hidden;
    }

    run.rawFiles = files::ListFiles(run.rawFolder, QStringLiteral("*"));
    for (const QString& name : std::as_const(run.rawFiles)) {
        const QStringList names = PossibleOutputNames(name.startsWith(TempPrefix) ? name.mid(TempPrefix.size()) : name);
        const bool hasOutput = std::any_of(names.cbegin(), names.cend(), [&](const QString& output) {
            return files::FileExists(PathInFolder(projectFolder, output));
        });
        if (!hasOutput)
            run.withoutOutput << name;
    }
    return run;
}

QString InterruptedRunMessage(const InterruptedRun& run)
{
    QStringList parts;
    parts << QStringLiteral("An earlier Batch Processing run in this folder was interrupted before it ended.");
    if (!run.restored.isEmpty())
        parts << (run.restored.size() == 1
                      ? QStringLiteral("The file that was in work has its own name again in %1:\n")
                      : QStringLiteral("The files that were in work have their own names again in %1:\n"))
                         .arg(run.rawFolder)
                + NameList(run.restored);
    if (!run.left.isEmpty())
        parts << QStringLiteral("These files in %1 could not be given their own names back and were left as they "
                                "are:\n")
                         .arg(run.rawFolder)
                + NameList(run.left);
    if (!run.removed.isEmpty())
        parts << QStringLiteral("The unfinished output of that run was removed from the Project folder:\n")
                + NameList(run.removed);
    if (!run.notRemoved.isEmpty())
        parts << QStringLiteral("The unfinished output of that run could not be removed from the Project folder:\n")
                + NameList(run.notRemoved);

    const int held = int(run.rawFiles.size());
    const int waiting = int(run.withoutOutput.size());
    const QString holds = QStringLiteral("'Raw_Files' holds %1 %2").arg(held).arg(held == 1 ? "file" : "files");
    if (waiting == 0)
        parts << holds + QStringLiteral(", and each has its output in the Project folder.");
    else if (waiting == held)
        parts << holds
                + (held == 1 ? QStringLiteral(", which has no output")
                             : QStringLiteral(", none of which has an output"))
                + QStringLiteral(" in the Project folder yet:\n") + NameList(run.withoutOutput);
    else
        parts << holds
                + (waiting == 1 ? QStringLiteral("; this one has") : QStringLiteral("; these %1 have").arg(waiting))
                + QStringLiteral(" no output in the Project folder yet:\n") + NameList(run.withoutOutput);

    parts << QStringLiteral("To go on, move the files still to be processed from 'Raw_Files' back into the Project "
                            "folder, then rename the 'Raw_Files' folder or move it outside of the Project folder and "
                            "open the Batch Processing again; or process them from 'Raw_Files': Browse and pick one "
                            "of them.");
    return parts.join(QStringLiteral("\n\n"));
}

bool MarkRunStarted(const QString& rawFolder)
{
    QFile mark(PathInFolder(rawFolder, RunMarkName));
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray note = "A Batch Processing run of Cadenzo is working in this folder or did not reach its end. "
                            "The run removes this file when it ends.\n";
    return mark.write(note) == note.size() && mark.flush();
}

void MarkRunEnded(const QString& rawFolder)
{
    // A mark that stays only makes the next opening explain the folder instead of refusing it.
    QFile::remove(PathInFolder(rawFolder, RunMarkName));
}

bool RawFolderHeldByRun(const QString& projectFolder)
{
    const QString raw = RawFolderOf(projectFolder);
    if (!files::FolderExists(raw))
        return false;
    RawFolderLock lock;
    return !lock.take(raw);
}

QString HeldByRunMessage(const QString& rawFolder)
{
    return QStringLiteral("%1 is in use by another Batch Processing run that is still going on. Nothing in the "
                          "folder was changed. Wait until that run has ended, or Browse to another folder.")
        .arg(rawFolder);
}

RawFolderLock::~RawFolderLock()
{
    release();
}

bool RawFolderLock::take(const QString& folder)
{
    release();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;  // nothing there that a run could hold
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    fd_ = fd;
    return true;
}

void RawFolderLock::release()
{
    if (fd_ >= 0) {
        ::close(fd_);  // closing drops the lock
        fd_ = -1;
    }
}

}  // namespace batch
