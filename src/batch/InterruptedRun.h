// What a batch run that did not reach its end left behind (it was ended by a signal, the process
// was killed, the power failed), and how the batch window puts it right the next time it meets the
// folder: the file that was in work gets its own name back in "Raw_Files", the unfinished output of
// that file is removed, and the user is told which files lie in "Raw_Files" and how to go on. A run
// that is still going on (in another instance of the program) holds a lock on its "Raw_Files"
// folder, so its files are never touched, and the user is told that the folder is in use.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace batch {

// Whether a hidden file name is one that the atomic file writer gives a file while it writes
// targetName: a temporary name of the files layer whose stem is the target's name or, for a long
// name, the start of it. A user's file never has this form.
bool IsWriteTemporaryOf(const QString& fileName, const QString& targetName);

// The names an output of this listed file can have: the name less its last four characters and
// each output format's extension.
QStringList PossibleOutputNames(const QString& fileName);

struct InterruptedRun {
    QString rawFolder;
    // The files given their own name back.
    QStringList restored;
    // The "ZZ_TEMP_" files left as they are, each with why ("x.wav is taken" or the failure).
    QStringList left;
    // The unfinished outputs removed from the project folder, and those that could not be removed.
    QStringList removed;
    QStringList notRemoved;
    // The files in "Raw_Files" afterwards, and those of them with no output in the project folder.
    QStringList rawFiles;
    QStringList withoutOutput;
};

// The hidden file a run keeps in its "Raw_Files" folder from its start to its end. A folder that
// still holds it once no run holds the folder belongs to a run that did not end by itself, also
// when no file was in work at that moment (a clean end by a signal gives every name back).
inline const QString RunMarkName = QStringLiteral(".Batch_Processing_Run");
// Writes the mark; false when it cannot be written, and the run then goes on without it.
bool MarkRunStarted(const QString& rawFolder);
void MarkRunEnded(const QString& rawFolder);

// Puts right what an interrupted run left in projectFolder. None when its "Raw_Files" holds
// neither a "ZZ_TEMP_" file nor the run mark, or when a run that is still going on holds that
// folder.
std::optional<InterruptedRun> RecoverInterruptedRun(const QString& projectFolder);

// The message that tells the user what was found and done, and how to go on.
QString InterruptedRunMessage(const InterruptedRun& run);

// Whether a run that is still going on, in this or another instance of the program, holds the
// project folder's "Raw_Files" folder; and what the user is told then.
bool RawFolderHeldByRun(const QString& projectFolder);
QString HeldByRunMessage(const QString& rawFolder);

// A lock on a run's "Raw_Files" folder, held for as long as the run lasts. The system drops it
// when the process ends in any way, so a folder whose lock can be taken holds no live run.
class RawFolderLock {
public:
    RawFolderLock() = default;
    ~RawFolderLock();
    RawFolderLock(const RawFolderLock&) = delete;
    RawFolderLock& operator=(const RawFolderLock&) = delete;

    // Takes the lock on the folder without waiting; false only when another run holds it. A
    // folder that cannot be opened is held by no run: true, with nothing locked.
    bool take(const QString& folder);
    void release();

private:
    int fd_ = -1;
};

}  // namespace batch
