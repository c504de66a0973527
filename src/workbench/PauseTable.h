// The detected pauses: reading an entry of the pause table, and the statements that store every
// pause found in the Silences table of the settings database.
#pragma once

#include "workbench/MainWindowState.h"

#include <QStringList>

#include <span>
#include <vector>

namespace workbench {

// Entry index of the table, 0/0 beyond its end (or below 0).
SilencePosition PauseAt(std::span<const SilencePosition> table, qsizetype index);

// "DELETE * FROM Silences" followed by one INSERT per pause, Nber counted from 0, in the form
// "INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (0,1500,2310)".
QStringList SilencesStatements(const std::vector<SilencePosition>& pauses);

}  // namespace workbench
