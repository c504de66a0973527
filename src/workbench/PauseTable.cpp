/*
 * Reads pause entries with a bounds check and builds the SQL that replaces the stored pauses.
 */
#include "workbench/PauseTable.h"

namespace workbench {

SilencePosition PauseAt(std::span<const SilencePosition> table, qsizetype index)
{
    // The size is cast to a signed type so that a negative index compares correctly.
    if (index < 0 || index >= qsizetype(table.size()))
        return {};
    return table[std::size_t(index)];
}

QStringList SilencesStatements(const std::vector<SilencePosition>& pauses)
{
    QStringList statements;
    statements.reserve(qsizetype(pauses.size()) + 1);
    // The delete must run first, or old rows would remain beside the new ones; without pauses it
    // is the sole statement.
    statements << QStringLiteral("DELETE * FROM Silences");
    for (std::size_t i = 0; i < pauses.size(); ++i)
        statements << QStringLiteral("INSERT INTO Silences(Nber, StartAt, FinishAt)")
                          + QStringLiteral("VALUES (%1,%2,%3)").arg(i).arg(pauses[i].StartAt).arg(pauses[i].FinishAt);
    return statements;
}

}  // namespace workbench
