#include "workbench/ExportPlan.h"

#include "platform/basic/Numbers.h"
#include "platform/files/FileNames.h"
#include "platform/sound/SoundTypes.h"

#include <QHash>

#include <optional>
#include <stdexcept>

namespace workbench {

namespace {

// Starts with a blank because it is appended to a finished sentence.
const QString kNothingExported = QStringLiteral(" Nothing has been exported.");

// A displayed millisecond cell taken as a whole number; empty when it is not one.
std::optional<qint32> WholeNumber(const QString& cell)
{
    return basic::TextAsInt32(cell);
}

QString RowLabel(int row, const QString& fileName)
{
    return QStringLiteral("Row %1 (%2)").arg(row).arg(fileName);
}

// The item list is left empty even when earlier rows had passed, so a refused plan cannot be
// exported in part.
ExportPlan Refused(const QString& message)
{
    return ExportPlan{{}, message};
}

// The rows past the last segment, with both counts.
QString RowsWithoutSegmentMessage(int rows, int segments)
{
    const int first = qMax(segments, 0) + 1;
    const QString which = first == rows       ? QStringLiteral("Row %1 has").arg(rows)
                          : first + 1 == rows ? QStringLiteral("Rows %1 and %2 have").arg(first).arg(rows)
                                              : QStringLiteral("Rows %1 to %2 have").arg(first).arg(rows);
    const QString found = segments <= 0  ? QStringLiteral("no segment was found")
                          : segments == 1 ? QStringLiteral("only 1 segment was found")
                                          : QStringLiteral("only %1 segments were found").arg(segments);
    const QString script = rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
    return which + QStringLiteral(" no segment to export: the script has %1 but %2 in the recording.").arg(script, found);
}

} // namespace

QString SegmentFilePath(const QString& projectFolder, const QString& fileName)
{
    // The folder comes without a trailing slash and the name without an extension: "D:/Show" and
    // "intro" give "D:/Show/intro.wav".
    return projectFolder + QLatin1Char('/') + fileName + QStringLiteral(".wav");
}

QString SegmentFileNameProblem(const QString& fileName)
{
    if (const QString problem = files::FileNameProblem(fileName); !problem.isEmpty())
        return problem;
    const qsizetype bytes = files::FileNameBytes(fileName + QStringLiteral(".wav"));
    if (bytes > files::kLongestFileName)
        return QStringLiteral("with \".wav\" it is %1 bytes long, more than the %2 bytes a file name may have")
            .arg(bytes)
            .arg(files::kLongestFileName);
    return {};
}

QString SegmentFileKey(const QString& fileName)
{
    return (fileName + QStringLiteral(".wav")).toCaseFolded();
}

QString ReplacedSourceFile(const QString& fileName, const QString& recordingFileName, const QString& scriptFileName)
{
    const QString key = SegmentFileKey(fileName);
    if (!recordingFileName.isEmpty() && key == recordingFileName.toCaseFolded())
        return QStringLiteral("the recording");
    if (!scriptFileName.isEmpty() && key == scriptFileName.toCaseFolded())
        return QStringLiteral("the script");
    return {};
}

ExportPlan PlanExport(const QString& projectFolder, const QString& recordingFileName,
                      const QString& scriptFileName, const std::vector<SegmentRowCells>& rows,
                      std::optional<int> segmentCount)
{
    if (rows.empty())
        return Refused(QStringLiteral("There is nothing to export: the segment table is empty."));
    if (segmentCount && int(rows.size()) > *segmentCount)
        return Refused(RowsWithoutSegmentMessage(int(rows.size()), *segmentCount) + kNothingExported);

    ExportPlan plan;
    QHash<QString, int> rowOfFile; // folded file name -> first row writing it
    for (int i = 0; i < int(rows.size()); ++i) {
        const int row = i + 1;
        const SegmentRowCells& cells = rows[i];
        if (const QString problem = SegmentFileNameProblem(cells.fileName); !problem.isEmpty())
            return Refused(QStringLiteral("Row %1 cannot be exported: its file name \"%2\" cannot be used (%3).")
                               .arg(row)
                               .arg(cells.fileName, problem)
                           + kNothingExported);

        ExportItem item;
        item.row = row;
        item.fileName = cells.fileName + QStringLiteral(".wav");
        item.path = SegmentFilePath(projectFolder, cells.fileName);

        const std::optional<qint32> from = WholeNumber(cells.start);
        const std::optional<qint32> to = WholeNumber(cells.end);
        if (!from || !to)
            return Refused(RowLabel(row, item.fileName)
                           + QStringLiteral(" cannot be exported: its start \"%1\" or its end \"%2\" is not a whole "
                                            "number of milliseconds.")
                                 .arg(cells.start, cells.end)
                           + kNothingExported);
        if (*to < *from)
            return Refused(RowLabel(row, item.fileName)
                           + QStringLiteral(" cannot be exported: its end (%1 ms) lies before its start (%2 ms).")
                                 .arg(*to)
                                 .arg(*from)
                           + kNothingExported);
        item.from = *from;
        item.to = *to;

        const QString folded = SegmentFileKey(cells.fileName);
        if (const QString replaced = ReplacedSourceFile(cells.fileName, recordingFileName, scriptFileName); !replaced.isEmpty())
            return Refused(RowLabel(row, item.fileName) + QStringLiteral(" cannot be exported: its file would replace %1.").arg(replaced)
                           + kNothingExported);
        if (const auto earlier = rowOfFile.constFind(folded); earlier != rowOfFile.constEnd())
            return Refused(QStringLiteral("Rows %1 and %2 would both be exported to the same file (%3 and %4). Give "
                                          "each row its own file name.")
                               .arg(*earlier)
                               .arg(row)
                               .arg(plan.items[*earlier - 1].fileName, item.fileName)
                           + kNothingExported);
        rowOfFile.insert(folded, row);
        plan.items.push_back(item);
    }
    return plan;
}

QString ExportFailureReason(int code)
{
    namespace err = sound::err;
    // The reasons are fragments without a capital or a full stop, since RowNotWrittenMessage sets
    // them between a colon and its own full stop.
    switch (code) {
    case err::WriteFailed:
        return QStringLiteral("the file could not be written (is the folder writable, is there room on the disk?)");
    case err::NoSound:
        return QStringLiteral("no recording is loaded");
    case err::InvalidRange:
        return QStringLiteral("its end lies before its start");
    case err::InvalidArgument:
        return QStringLiteral("the channel count or the export settings are not valid");
    case err::UnsupportedExportFormat:
        return QStringLiteral("the output format cannot be written");
    case err::OutOfMemory:
        return QStringLiteral("there is not enough memory");
    default:
        return QStringLiteral("error %1").arg(code);
    }
}

QString RowNotWrittenMessage(const ExportItem& item, int code, int rowsWritten, int rowCount)
{
    // All values go in through one arg call, so a "%1" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("Row %1 could not be exported to %2: %3.\n\nThe export has stopped; %4 of %5 files were "
                          "written. The recording and the script stay in the project folder.")
        .arg(QString::number(item.row), item.path, ExportFailureReason(code), QString::number(rowsWritten),
             QString::number(rowCount));
}

QString ExportInterruptedMessage(const std::vector<ExportItem>& items, int rowsWritten)
{
    QString text = QStringLiteral("The recording changed while the files were being exported, so the export has "
                                  "stopped; %1 of %2 files were written.")
                       .arg(rowsWritten)
                       .arg(items.size());
    if (rowsWritten > 0 && rowsWritten <= int(items.size()))
        text += QStringLiteral(" The last file written is %1.").arg(items[std::size_t(rowsWritten - 1)].path);
    return text + QStringLiteral(" The recording and the script stay in the project folder; export again when the "
                                 "recording is ready.");
}

QString SourceNotMovedMessage(const QString& what, const QString& fileName, const QString& reason)
{
    QString text = QStringLiteral("The %1 %2 could not be moved into \"BU_Source_Files\": %3. It stays in the project "
                                  "folder.")
                       .arg(what, fileName, reason);
    // The batch processor takes every WAV file of the project folder.
    if (fileName.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        text += QStringLiteral(" Move it out before processing the batch, or it is processed with the exported files.");
    return text;
}

QString BackupFolder(const QString& projectFolder)
{
    // Ends in a slash so that a file name can be appended directly.
    return projectFolder + QStringLiteral("/BU_Source_Files/");
}

QString NumberedBackupName(const QString& recordingFileName, int backupCounter)
{
    // Cuts the last four characters, whatever they are, as the extension: "Session.wav" with
    // counter 3 gives "Session_103.wav". The minimum keeps the cut within a shorter name, which
    // chopped requires. Adding 100 keeps the number at three digits for counters 0 to 899, so
    // backups sort by name in the order of their counters.
    return recordingFileName.chopped(qMin<qsizetype>(4, recordingFileName.size())) + QLatin1Char('_')
           + QString::number(100 + backupCounter) + QStringLiteral(".wav");
}

QString NumberedBackupPath(const QString& projectFolder, const QString& recordingFileName, int backupCounter)
{
    return BackupFolder(projectFolder) + NumberedBackupName(recordingFileName, backupCounter);
}

} // namespace workbench
