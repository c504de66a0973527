// The statement forms the windows write, rewritten for SQLite: "DELETE * FROM t" runs as
// "DELETE FROM t", and the bare words True and False outside quotes become -1 and 0, the values
// a yes/no field holds.
#pragma once

#include <QString>

namespace db {

QString ToSqlite(const QString& statement);

}  // namespace db
