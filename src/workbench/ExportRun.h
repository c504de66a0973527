// What the main window keeps about its own writes through the sound editor (the rows of an export,
// the source backup's save over the recording) between a call and its done event.
#pragma once

#include "workbench/ExportPlan.h"

#include <QString>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace workbench {

struct ExportRun {
    // One ExportSound call whose SoundExportDone has not been handled yet.
    struct Write {
        enum class Kind { Row, Backup } kind = Kind::Row;
        QString target;     // the file written
        QString backupCopy; // a backup: the numbered copy made before the save
        int result = -1;    // the done event's result once it came
        int error = 0;      // and the editor's failure code when it failed
        // A row: the file (device, inode) that held the target's name when the write began, if
        // any. A write puts a new file under the name only once it is whole, so when its done
        // event is dropped, another file under the name means that the row was written.
        std::optional<std::pair<quint64, quint64>> fileBefore;
    };

    // The running export: its rows, and the folder and sources it belongs to, kept from its start
    // (Load Working Files may change the window's own while the rows are written).
    std::vector<ExportItem> items;
    QString projectFolder;
    QString recordingFileName;
    QString scriptFileName;
    int rowsWritten = 0;
    // The sound was edited or another one loaded while the export ran: it stops after the row in
    // work, since the later rows' positions belong to the sound as it was.
    bool interrupted = false;

    std::deque<Write> pending; // calls made, in call order; their done events come in this order
    std::deque<Write> done;    // done events for the timer to handle

    bool backupPending() const
    {
        for (const Write& write : pending)
            if (write.kind == Write::Kind::Backup)
                return true;
        return false;
    }
};

} // namespace workbench
