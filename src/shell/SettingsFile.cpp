#include "shell/SettingsFile.h"

#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& description)
{
    throw std::runtime_error(description.toStdString());
}

// The rows as the windows' own save statements write them, with every control at its design value.
// Row 12 to 14: the batch window's silence, normalization and output frames. Row 17: minimum pause,
// threshold, words per minute, variance, then the hidden frequency, bits, the channels and the
// hidden bit rate. Row 18: only-import-rows, first and last row, source backup, play mode
// (option 1), prompt for sheet, ignore first row, process timer on and its length, script format
// (Excel, option 1), one prompt per row, scale percent. Row 19: names from the script, prefix, start,
// increment, suffix, source format (.mp3, option 1).
const char* const kDesignRows[] = {
    "UPDATE Admin SET  F3 = 0, F4 = 0, F5 = 500, F6 = 500, F7 = '-26', F8 = 300, F9 = 50  WHERE F1 = 12",
    "UPDATE Admin SET  F3 = 0, F4 = '0.0', F5 = 0  WHERE F1 = 13",
    "UPDATE Admin SET  F3 = 1, F4 = 0, F5 = 5, F6 = 2, F7 = 1, F8 = '', F9 = '', F10 = ''  WHERE F1 = 14",
    "UPDATE Admin SET  F2 = 1500, F3 = -35, F4 = 150, F5 = 50, F6 = 32000, F7 = 8, F8 = 1, F9 = 96 WHERE F1 = 17",
    "UPDATE Admin SET  F2 = 0, F3 = 101, F4 = 195, F5 = 1, F6 = False, F7 = 0, F8 = 1, F9 = 1, F10 = 1000, "
    "F11 = False, F12 = True, F13 = 100 WHERE F1 = 18",
    "UPDATE Admin SET  F2 = True, F3 = 'ACME_', F4 = 1000, F5 = 5, F6 = '', F7 = 1 WHERE F1 = 19",
};

QStringList settingsStatements()
{
    QStringList statements = {
        // The value columns carry no type, so a number stays a number and a quoted text stays text.
        QStringLiteral("CREATE TABLE Admin (F1 INTEGER PRIMARY KEY, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, "
                       "F12, F13)"),
        QStringLiteral("CREATE TABLE Silences (Nber INTEGER, StartAt INTEGER, FinishAt INTEGER)"),
    };
    for (int row : {12, 13, 14, 17, 18, 19})
        statements << QStringLiteral("INSERT INTO Admin (F1) VALUES (%1)").arg(row);
    for (const char* row : kDesignRows)
        statements << QString::fromLatin1(row);
    return statements;
}

}  // namespace

void CreateSettingsFile(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path))
        fail(QStringLiteral("%1 already exists and is kept as it is").arg(path));

    // SQLite makes a new database in an empty file, so the database is built under a temporary
    // name in the same folder and renamed once complete.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        fail(QStringLiteral("%1 cannot be written: %2").arg(path, temporary.errorString()));
    temporary.close();

    {
        db::Connection connection;
        connection.Open(db::BuildConnectionText(temporary.fileName(), password));
        connection.ExecuteBatch(settingsStatements());
        connection.Close();
    }

    if (!temporary.rename(path))
        fail(QStringLiteral("%1 cannot be written: %2").arg(path, temporary.errorString()));
    temporary.setAutoRemove(false);
}
