// The export of the segment table as files: where each row's file goes, the checks made before the
// first file is written, the messages of a stopped export and the names of the numbered source
// backups. Plain functions, no widgets.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace workbench {

// The cells of one segment-table row that the export reads, as displayed.
struct SegmentRowCells {
    QString fileName; // "File Name"
    QString start;    // "Start_msec"
    QString end;      // "End_msec"
};

// One file of an export.
struct ExportItem {
    int row = 0;       // 1-based table row
    QString fileName;  // the row's name with ".wav"
    QString path;      // in the project folder
    qint32 from = 0;   // milliseconds
    qint32 to = 0;
};

// The files of an export, or why the export cannot start. A refused plan has no items.
struct ExportPlan {
    std::vector<ExportItem> items;
    QString refusal;
};

// The file of a row: the project folder, "/", the row's name and ".wav".
QString SegmentFilePath(const QString& projectFolder, const QString& fileName);

// What is wrong with a row's name as the name of its exported file, as a phrase for a message:
// not one plain name, or longer with ".wav" than a file name may be. Empty when it can be used.
QString SegmentFileNameProblem(const QString& fileName);

// The file that a row's name is exported to, as the export compares them: the name with ".wav",
// without regard to case. Two rows with the same key would write the same file.
QString SegmentFileKey(const QString& fileName);

// What a row's file would replace in the project folder, as a phrase for a message ("the
// recording", "the script"), compared as the export compares files; empty when neither. The
// export refuses such a row, and the import refuses it before the recording is loaded.
QString ReplacedSourceFile(const QString& fileName, const QString& recordingFileName, const QString& scriptFileName);

// Plans the export of the rows. Refused: an empty table; more rows than the segments found
// (segmentCount, when known), since row i holds the audio of segment i; a row whose name is not a
// single usable file name, whose start or end is not a whole number, or whose end lies before its
// start; a row whose file would replace the recording or the script; two rows that would write
// the same file. Names are compared without regard to case, since a project folder may lie on a
// file system that ignores it.
ExportPlan PlanExport(const QString& projectFolder, const QString& recordingFileName,
                      const QString& scriptFileName, const std::vector<SegmentRowCells>& rows,
                      std::optional<int> segmentCount = std::nullopt);

// What an editor failure code means for a file that was to be written, as a phrase for a message.
QString ExportFailureReason(int code);

// The message of an export stopped because a row could not be written.
QString RowNotWrittenMessage(const ExportItem& item, int code, int rowsWritten, int rowCount);

// The message of an export stopped because the sound changed under it (an edit or a new load):
// the rows were written in order, so the first rowsWritten items are on disk; the last is named.
QString ExportInterruptedMessage(const std::vector<ExportItem>& items, int rowsWritten);

// The message of a source file that could not be moved into the backup folder after the export.
QString SourceNotMovedMessage(const QString& what, const QString& fileName, const QString& reason);

// The backup folder of a project: the project folder followed by "/BU_Source_Files/".
QString BackupFolder(const QString& projectFolder);

// The numbered copy's name: the recording's name without its last four characters, "_",
// 100 + counter and ".wav" (take1.wav -> take1_100.wav, take1.aiff -> take1._100.wav).
QString NumberedBackupName(const QString& recordingFileName, int backupCounter);
QString NumberedBackupPath(const QString& projectFolder, const QString& recordingFileName, int backupCounter);

} // namespace workbench
