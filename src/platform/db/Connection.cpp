/*
 * Opens a SQLite settings file, with a key if one is given, runs statements on it and copies the
 * first row of a query into memory. Execute, ExecuteBatch and Recordset::Open all go through
 * prepare, which refuses a closed connection, translates the text and accepts one statement at a
 * time. A record set keeps its own copy of names and values, so it stays readable after the
 * connection closes. Failures detected here are thrown as std::runtime_error, with separate
 * wording for locks.
 */
#include "platform/db/Connection.h"

#include "platform/db/StatementDialect.h"

#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

namespace db {
namespace {

// How long a statement waits for another program's lock before it fails.
constexpr int kBusyTimeoutMs = 1000;

[[noreturn]] void fail(const QString& description)
{
    throw std::runtime_error(description.toStdString());
}

bool isLockCode(int code)
{
    // Extended result codes keep the primary code in the low byte: 517, a busy variant, masks to
    // 5, which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Finalizes a prepared statement when it goes out of scope.
struct StatementGuard {
    sqlite3_stmt* statement;
    ~StatementGuard() { sqlite3_finalize(statement); }
};

Variant columnValue(sqlite3_stmt* statement, int column)
{
    // The type has to be asked before a value is read, since reading it as text may convert the
    // column. Integers become doubles, which are exact only up to 2^53.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return Variant();
    case SQLITE_INTEGER:
        return Variant(static_cast<double>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(statement, column));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return Variant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

}  // namespace

Connection::~Connection()
{
    Close();
}

QString Connection::fileName() const
{
    return dataSource_.isEmpty() ? QStringLiteral("the settings database") : QFileInfo(dataSource_).fileName();
}

void Connection::Open(const QString& connectionText, const QString& /*user*/, const QString& /*password*/,
                      int /*options*/)
{
    if (handle_)
        fail(QStringLiteral("Operation is not allowed when the connection to %1 is open").arg(fileName()));

    const ConnectionTarget target = ParseConnectionText(connectionText);
    QString path = target.dataSource;
    // A text built with the other platform's folder separator still names the file.
    if (path.contains('\\') && !QFileInfo::exists(path))
        path.replace('\\', '/');
    // Set before the checks so that their messages can name the file. Close leaves it in place, so
    // fileName still works on a closed connection.
    dataSource_ = path;
    const QString name = fileName();

    const QFileInfo info(path);
    if (!info.isFile())
        fail(QStringLiteral("The settings database %1 cannot be found in %2").arg(name, info.absolutePath()));

    sqlite3* handle = nullptr;
    // Without the create flag a missing file is never made anew. SQLite can hand back a handle
    // even when opening fails, so the failure branch closes it after reading the message; closing
    // a null handle does nothing.
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        fail(QStringLiteral("The settings database %1 cannot be opened: %2").arg(name, reason));
    }
    // The key has to be set before the first read of the file, which is the probe below.
    if (!target.password.isEmpty()) {
        const QByteArray key = target.password.toUtf8();
        sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);

    // The key is only tried when the file is first read.
    sqlite3_stmt* probe = nullptr;
    int code = sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(probe);
    // The message belongs to the handle and has to be copied before the finalize and close calls.
    const QString reason = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(probe);
    if (code != SQLITE_ROW) {
        sqlite3_close(handle);
        if ((code & 0xff) == SQLITE_NOTADB)
            fail(QStringLiteral("The settings database %1 cannot be opened: not a valid password, or not a "
                                "settings database")
                     .arg(name));
        if (isLockCode(code))
            fail(QStringLiteral("The settings database %1 is locked by another program").arg(name));
        fail(QStringLiteral("The settings database %1 cannot be opened: %2").arg(name, reason));
    }
    // The member is set only after the probe has read the file, so a failed Open leaves the
    // connection closed and it can be tried again.
    handle_ = handle;
}

void Connection::Close()
{
    if (!handle_)
        return;
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

void Connection::requireOpen() const
{
    if (!handle_)
        fail(QStringLiteral("Operation is not allowed when the connection to %1 is closed").arg(fileName()));
}

// Quotes the statement as the caller wrote it, not its translated form. The handle must still be
// open, because SQLite's message is read from it.
void Connection::failStatement(const QString& statement, int code) const
{
    if (isLockCode(code))
        fail(QStringLiteral("The settings database %1 is locked by another program; \"%2\" was not run")
                 .arg(fileName(), statement));
    fail(QStringLiteral("The settings database %1 could not run \"%2\": %3")
             .arg(fileName(), statement, QString::fromUtf8(sqlite3_errmsg(handle_))));
}

sqlite3_stmt* Connection::prepare(const QString& statement) const
{
    requireOpen();
    const QByteArray sql = ToSqlite(statement).toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(handle_, sql.constData(), static_cast<int>(sql.size()), &prepared, &tail);
    if (code != SQLITE_OK)
        failStatement(statement, code);
    // SQLite compiles only the first statement and points tail at what follows, so anything but
    // blanks or a spare ";" is refused instead of being silently dropped. A text with no statement
    // at all leaves prepared null and is refused too.
    const QByteArray rest = QByteArray(tail).trimmed();
    if (!prepared || (!rest.isEmpty() && rest != ";")) {
        sqlite3_finalize(prepared);
        fail(QStringLiteral("The settings database %1 could not run \"%2\": it must hold exactly one statement")
                 .arg(fileName(), statement));
    }
    return prepared;
}

void Connection::executeOne(const QString& statement)
{
    StatementGuard guard{prepare(statement)};
    int code;
    // Result rows are stepped over and dropped, so that the statement runs to its end.
    while ((code = sqlite3_step(guard.statement)) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        failStatement(statement, code);
}

void Connection::Execute(const QString& statement, int /*options*/)
{
    executeOne(statement);
}

void Connection::ExecuteBatch(const QStringList& statements)
{
    // Takes the write lock before the first statement, so another program's lock shows up here. It
    // stands outside the try because there is no transaction to roll back until it succeeds.
    executeOne(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const QString& statement : statements)
            executeOne(statement);
        executeOne(QStringLiteral("COMMIT"));
    } catch (const std::runtime_error& error) {
        // A COMMIT that fails on a lock leaves the transaction open, so it has to be ended here.
        // After some errors SQLite has already rolled back by itself; this call then fails, and
        // its result is ignored.
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw std::runtime_error(std::string(error.what()) + "; none of the batch was written");
    }
}

void Recordset::Open(const QString& source, Connection& activeConnection, int /*cursorType*/, int /*lockType*/,
                     int /*options*/)
{
    if (open_)
        fail(QStringLiteral("Operation is not allowed when the record set of \"%1\" is open").arg(source_));

    StatementGuard guard{activeConnection.prepare(source)};
    // Only the first row is fetched; further rows of the query are never read. The guard finalizes
    // the statement on return, so an open record set holds no lock on the file.
    const int code = sqlite3_step(guard.statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        activeConnection.failStatement(source, code);

    names_.clear();
    row_.clear();
    hasRow_ = code == SQLITE_ROW;
    const int columns = sqlite3_column_count(guard.statement);
    // Names are collected even when there is no row, which lets Fields tell an unknown column from
    // an empty result.
    for (int column = 0; column < columns; ++column) {
        names_.append(QString::fromUtf8(sqlite3_column_name(guard.statement, column)));
        if (hasRow_)
            row_.push_back(columnValue(guard.statement, column));
    }
    source_ = source;
    fileName_ = activeConnection.fileName();
    open_ = true;
}

Variant Recordset::Fields(const QString& name) const
{
    if (!open_)
        fail(QStringLiteral("Operation is not allowed when the record set is closed (field %1)").arg(name));
    qsizetype column = 0;
    // Case is ignored, and of two columns with the same name the first one wins.
    while (column < names_.size() && names_[column].compare(name, Qt::CaseInsensitive) != 0)
        ++column;
    if (column == names_.size())
        fail(QStringLiteral("The settings database %1 gives no field %2 for \"%3\"").arg(fileName_, name, source_));
    // Without a row row_ is empty, so this check also protects the subscript below.
    if (!hasRow_)
        fail(QStringLiteral("The settings database %1 has no row for \"%2\" (field %3)").arg(fileName_, source_, name));
    return row_[static_cast<std::size_t>(column)];
}

void Recordset::Close()
{
    open_ = false;
    hasRow_ = false;
    names_.clear();
    row_.clear();
}

}  // namespace db
