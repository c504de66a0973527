#include "workbench/PauseTable.h"

#include <algorithm>

namespace workbench {

std::vector<SilencePosition> EmptyPauseTable(qsizetype count)
{
    return std::vector<SilencePosition>(std::max<qsizetype>(PauseTableMinimumSize, count));
}

SilencePosition PauseAt(const std::vector<SilencePosition>& table, qsizetype index)
{
    if (index < 0 || index >= qsizetype(table.size()))
        return {};
    return table[std::size_t(index)];
}

QStringList SilencesStatements(const std::vector<SilencePosition>& pauses, qsizetype count)
{
    QStringList statements;
    statements.reserve(count + 1);
    statements << QStringLiteral("DELETE * FROM Silences");
    for (qsizetype i = 0; i < count; ++i) {
        const SilencePosition pause = PauseAt(pauses, i);
        statements << QStringLiteral("INSERT INTO Silences(Nber, StartAt, FinishAt)")
                          + QStringLiteral("VALUES (%1,%2,%3)").arg(i).arg(pause.StartAt).arg(pause.FinishAt);
    }
    return statements;
}

}  // namespace workbench
