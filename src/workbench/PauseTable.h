// The detected pauses as the main window keeps them, and the statements that store them in the
// Silences table of the settings database.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace workbench {

struct SilencePosition {
    qint32 StartAt = 0;   // where the pause begins, ms
    qint32 FinishAt = 0;  // where it ends and the next segment begins, ms
};

// The table holds at least this many entries, enough for the pause after the last of 500 script
// rows; a detection that finds more pauses grows it so that none is lost.
constexpr int PauseTableMinimumSize = 501;

// A table of max(PauseTableMinimumSize, count) entries, all 0/0.
std::vector<SilencePosition> EmptyPauseTable(qsizetype count = 0);

// Entry index of the table, 0/0 beyond its end (or below 0).
SilencePosition PauseAt(const std::vector<SilencePosition>& table, qsizetype index);

// "DELETE * FROM Silences" followed by one INSERT per pause, Nber counted from 0, in the form
// "INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (0,1500,2310)".
QStringList SilencesStatements(const std::vector<SilencePosition>& pauses, qsizetype count);

}  // namespace workbench
