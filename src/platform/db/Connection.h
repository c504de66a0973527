// The settings database layer: a connection to a password-protected SQLCipher file, a record set
// holding the row a query returns, and the field value it yields. It keeps the calls the windows
// make and accepts their statement forms; every failure throws std::runtime_error with a
// description that names the database file.
#pragma once

#include "platform/db/ConnectionText.h"

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A field value: Null, a number or a text. The conversions are the ones the settings readers use
// to put a stored value into a control.
class Variant {
public:
    enum class Type { Null, Number, Text };

    Variant() = default;  // Null
    explicit Variant(double number);
    explicit Variant(const QString& text);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // A number as stored; a text taken as a number in the user's locale (blanks around it
    // allowed). Null throws "Invalid use of Null", a text that is no number "Type mismatch".
    double toDouble() const;
    // A text as stored; a number in decimal notation with a period, no group separators, up to
    // 15 significant digits (1500, -35, 12.5). Null throws "Invalid use of Null".
    QString toString() const;
    // The nearest whole number, halves to the even neighbour; out of range throws "Overflow".
    int toInt() const;
    qint16 toInt16() const;
    // Non-zero is true; a text may also be "True" or "False".
    bool toBool() const;
    // Whether the value equals True, the stored -1. Null and any other value do not; never throws.
    bool isTrue() const;

private:
    Type type_ = Type::Null;
    double number_ = 0;
    QString text_;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file named by the connection text's "Data Source" with the key of its
    // "Database Password". The file must exist; it is never created here. The user name and
    // password arguments are accepted and unused, as the windows pass them empty. Opening an
    // open connection throws.
    void Open(const QString& connectionText, const QString& user = {}, const QString& password = {},
              int options = -1);
    // Closes the file; a closed connection stays closed.
    void Close();
    int State() const { return handle_ ? 1 : 0; }  // 0 closed, 1 open

    // Runs one statement in the forms the windows write.
    void Execute(const QString& statement, int options = -1);
    // Runs the statements in one transaction: all are written, or none when one fails.
    void ExecuteBatch(const QStringList& statements);

    // The database file's name, for messages ("Cadenzo.mdb"); "the settings database" before
    // the first Open.
    QString fileName() const;

private:
    friend class Recordset;
    void requireOpen() const;
    // One statement in SQLite's form, ready to step; throws when it cannot be prepared or when
    // the text holds more than one statement.
    sqlite3_stmt* prepare(const QString& statement) const;
    void executeOne(const QString& statement);
    [[noreturn]] void failStatement(const QString& statement, int code) const;

    sqlite3* handle_ = nullptr;
    QString dataSource_;
};

// The first row that a query returns, read when the record set opens.
class Recordset {
public:
    void Open(const QString& source, Connection& activeConnection, int cursorType = 2, int lockType = -1,
              int options = -1);
    // The named field of the current row (names compare case-insensitively). With no current
    // row, or no such field, throws naming the file and the query.
    Variant Fields(const QString& name) const;
    bool EndOfFile() const { return !hasRow_; }
    void Close();
    int State() const { return open_ ? 1 : 0; }

private:
    bool open_ = false;
    bool hasRow_ = false;
    QString source_;
    QString fileName_;
    QStringList names_;
    std::vector<Variant> row_;
};

}  // namespace db
