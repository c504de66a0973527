// The settings database layer on real SQLCipher files: the statement forms the windows write,
// batches, the values read back, and the failures that must name the file.
#include "platform/db/Connection.h"
#include "platform/db/StatementDialect.h"

// The SQLCipher header declares sqlite3_key only when this is defined before the include; the
// locked-file test needs it to key a raw handle.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using ::testing::HasSubstr;

namespace {

// Each test runs on a new fixture object, so it gets its own temporary folder and encrypted
// database, and writes in one test cannot reach another.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Cadenzo.mdb");
        // Open refuses a path with no file, so an empty one has to be there first. The CREATE
        // TABLE statements below then turn it into a database encrypted with "secret".
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        db::Connection connection;
        connection.Open(text("secret"));
        // The columns after F1 have no declared type, so SQLite keeps each value as it was
        // written: a number stays a number and a quoted text stays a text.
        connection.Execute("CREATE TABLE Admin (F1 INTEGER PRIMARY KEY, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, "
                           "F12, F13)");
        connection.Execute("CREATE TABLE Silences (Nber INTEGER, StartAt INTEGER, FinishAt INTEGER)");
        // Row 18 is the only row, with F2 to F13 null. Tests rely on both: row 17 is the missing
        // row, and a field that was never written must read as null.
        connection.Execute("INSERT INTO Admin (F1) VALUES (18)");
    }

    QString text(const QString& password) const { return db::BuildConnectionText(path, password); }

    // Reads through a second connection, so the result shows what was committed to the file and
    // not what the connection under test still holds. Both the connection and the recordset are
    // gone when the caller uses the returned value.
    db::Variant field(const QString& query, const QString& name)
    {
        db::Connection connection;
        connection.Open(text("secret"));
        db::Recordset recordset;
        recordset.Open(query, connection, 2, -1, -1);
        return recordset.Fields(name);
    }

    // The count is given the alias n because values are fetched from a recordset by field name.
    double silenceCount() { return field("SELECT count(*) AS n FROM Silences", "n").toDouble(); }

    QTemporaryDir dir;
    QString path;
};

// Turns an expected exception into its message, so that a test can match parts of the text. When
// nothing is thrown the fixed answer matches none of the expected messages and the check fails;
// exceptions not derived from runtime_error pass through.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

TEST_F(DbTest, UpdateStoresYesNoWordsNumbersAndQuotedTexts)
{
    db::Connection connection;
    connection.Open(text("secret"), {}, {}, -1);
    // State is 1 while the connection is open and 0 once it is closed.
    EXPECT_EQ(connection.State(), 1);
    // Bare True and False are stored as the numbers -1 and 0, while the quoted 'True' in F6 has to
    // stay a text. The doubled quote in F3 stands for one, so it reads back as it's.
    connection.Execute("UPDATE Admin SET  F2 = True, F3 = 'it''s', F4 = False, F5 = -35.5, F6 = 'True', F7 = '', "
                       "F8 = 1500  WHERE F1 = 18",
                       -1);
    connection.Close();
    EXPECT_EQ(connection.State(), 0);

    const QString row = "SELECT * FROM Admin WHERE F1 = 18";
    EXPECT_EQ(field(row, "F2").type(), db::Variant::Type::Number);
    EXPECT_EQ(field(row, "F2").toDouble(), -1);
    EXPECT_TRUE(field(row, "F2").isTrue());
    EXPECT_EQ(field(row, "F3").toString(), "it's");
    EXPECT_EQ(field(row, "F4").toDouble(), 0);
    EXPECT_FALSE(field(row, "F4").isTrue());
    EXPECT_EQ(field(row, "F5").toString(), "-35.5");
    EXPECT_EQ(field(row, "F6").type(), db::Variant::Type::Text);  // quoted True stays a text
    EXPECT_EQ(field(row, "F6").toString(), "True");
    EXPECT_EQ(field(row, "F7").toString(), "");
    // An empty text is a value of its own, unlike F9, which the update leaves out and which is
    // therefore still null.
    EXPECT_FALSE(field(row, "F7").isNull());
    // Field names are matched without regard to case: f8 finds F8.
    EXPECT_EQ(field(row, "f8").toString(), "1500");
    EXPECT_TRUE(field(row, "F9").isNull());
}

TEST_F(DbTest, InsertValuesAndDeleteStarFrom)
{
    db::Connection connection;
    connection.Open(text("secret"));
    // VALUES follows the parenthesis without a blank, and the statement has to run in that form.
    connection.Execute("INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (0,1,2)");
    connection.Execute("INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (1,-5,7)");
    EXPECT_EQ(silenceCount(), 2);
    EXPECT_EQ(field("SELECT * FROM Silences WHERE Nber = 1", "StartAt").toInt(), -5);
    // SQLite has no DELETE * form; the star has to be dropped before the statement reaches it.
    connection.Execute("DELETE * FROM Silences");
    EXPECT_EQ(silenceCount(), 0);
}

TEST_F(DbTest, BatchWritesAllInOneTransactionOrNothing)
{
    db::Connection connection;
    connection.Open(text("secret"));
    // The batch starts by clearing the table, then adds rows in which row i runs from i * 1000 to
    // 600 later. Row 499 thus finishes at 499000 + 600 = 499600.
    QStringList statements{"DELETE * FROM Silences"};
    for (int i = 0; i < 500; ++i)
        statements << QString("INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (%1,%2,%3)").arg(i).arg(i * 1000).arg(i * 1000 + 600);
    connection.ExecuteBatch(statements);
    EXPECT_EQ(silenceCount(), 500);
    EXPECT_EQ(field("SELECT * FROM Silences WHERE Nber = 499", "FinishAt").toInt(), 499600);

    // A failing statement in the middle leaves the earlier rows as they were.
    const QStringList broken{"DELETE * FROM Silences", "INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (0,1,2)",
                             "INSERT INTO Nowhere(Nber)VALUES (1)"};
    // The delete and the insert come before the statement with the unknown table. Had they been
    // kept, the count below would be 1 instead of 500. The message must name the file and the
    // table, and say that nothing was written.
    EXPECT_THAT(failureOf([&] { connection.ExecuteBatch(broken); }),
                AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("Nowhere"), HasSubstr("none of the batch was written")));
    EXPECT_EQ(silenceCount(), 500);
    // The connection is usable after the rolled-back batch.
    connection.Execute("DELETE * FROM Silences");
    EXPECT_EQ(silenceCount(), 0);
}

TEST_F(DbTest, OneStatementPerCall)
{
    db::Connection connection;
    connection.Open(text("secret"));
    // A semicolon at the end does not count as the start of a second statement.
    connection.Execute("UPDATE Admin SET  F2 = 1 WHERE F1 = 18;");
    EXPECT_THAT(failureOf([&] { connection.Execute("UPDATE Admin SET  F2 = 2 WHERE F1 = 18; DROP TABLE Admin"); }),
                HasSubstr("exactly one statement"));
    // F2 still holds 1 from the first call, so the refused text ran neither its UPDATE nor its
    // DROP TABLE.
    EXPECT_EQ(field("SELECT * FROM Admin WHERE F1 = 18", "F2").toInt(), 1);
}

TEST_F(DbTest, WrongOrMissingPasswordFailsNamingTheFile)
{
    // An absent password has to fail in the same way as a wrong one, since an encrypted file
    // cannot be read without its key.
    for (const QString& password : {QString("wrong"), QString()}) {
        db::Connection connection;
        EXPECT_THAT(failureOf([&] { connection.Open(text(password)); }),
                    AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("not a valid password")));
        // A failed Open leaves the connection closed, not half open.
        EXPECT_EQ(connection.State(), 0);
    }
}

TEST_F(DbTest, MissingFileFailsAndIsNotCreated)
{
    const QString missing = dir.filePath("sub/Cadenzo.mdb");
    db::Connection connection;
    // The failure has to come from Open itself, before a statement is run, and must leave nothing
    // on disk.
    EXPECT_THAT(failureOf([&] { connection.Open(db::BuildConnectionText(missing, "secret")); }),
                AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("cannot be found")));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DbTest, MissingRowTableOrFieldNamesFileAndQuery)
{
    db::Connection connection;
    connection.Open(text("secret"));
    db::Recordset recordset;
    // A query that finds no row still opens: State is 1 and EndOfFile is true at once. Only the
    // attempt to read a field fails.
    recordset.Open("SELECT * FROM Admin WHERE F1 = 17", connection);
    EXPECT_EQ(recordset.State(), 1);
    EXPECT_TRUE(recordset.EndOfFile());
    EXPECT_THAT(failureOf([&] { recordset.Fields("F2"); }),
                AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("SELECT * FROM Admin WHERE F1 = 17"), HasSubstr("no row")));
    recordset.Close();
    EXPECT_EQ(recordset.State(), 0);
    // Once the recordset is closed, the message speaks of that and no longer of the missing row.
    EXPECT_THAT(failureOf([&] { recordset.Fields("F2"); }), HasSubstr("closed"));

    // The same recordset object can be opened again after Close.
    recordset.Open("SELECT * FROM Admin WHERE F1 = 18", connection);
    EXPECT_FALSE(recordset.EndOfFile());
    // The table ends at F13, so this reads an unknown field from a row that does exist.
    EXPECT_THAT(failureOf([&] { recordset.Fields("F14"); }), AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("F14")));
    recordset.Close();

    EXPECT_THAT(failureOf([&] { recordset.Open("SELECT * FROM Settings WHERE F1 = 18", connection); }),
                AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("SELECT * FROM Settings WHERE F1 = 18"),
                      HasSubstr("no such table")));
    // A query that fails to open leaves the recordset closed, so the object does not look usable
    // afterwards.
    EXPECT_EQ(recordset.State(), 0);
}

TEST_F(DbTest, ClosedConnectionRefusesWork)
{
    db::Connection connection;
    db::Recordset recordset;
    // Neither object has been opened yet, and both calls must fail with a message instead of
    // reaching SQLite without a database.
    EXPECT_THAT(failureOf([&] { connection.Execute("DELETE * FROM Silences"); }), HasSubstr("closed"));
    EXPECT_THAT(failureOf([&] { recordset.Open("SELECT * FROM Admin WHERE F1 = 18", connection); }),
                HasSubstr("closed"));
    connection.Open(text("secret"));
    // Open does not silently replace a live connection; the caller has to close it first.
    EXPECT_THAT(failureOf([&] { connection.Open(text("secret")); }), HasSubstr("is open"));
    connection.Close();
    // A second Close has no effect and must not throw.
    connection.Close();
    connection.Open(text("secret"));  // reopens after a close
    EXPECT_EQ(connection.State(), 1);
}

TEST_F(DbTest, LockedFileFailsNamingTheFile)
{
    // A raw SQLite handle plays the part of another program that holds the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The key has to be set before the first access to the file; 6 is the length of "secret" in
    // bytes.
    sqlite3_key(other, "secret", 6);
    // An exclusive transaction keeps readers out as well, so Open already fails here and not just
    // a later write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    db::Connection connection;
    EXPECT_THAT(failureOf([&] { connection.Open(text("secret")); }),
                AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("locked")));
    EXPECT_EQ(connection.State(), 0);

    // With the lock gone, the connection object whose Open failed must open normally, which shows
    // that the failure left nothing behind in it.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    connection.Open(text("secret"));
    EXPECT_EQ(connection.State(), 1);
}

TEST_F(DbTest, ConnectionTextWithSeparatorsInValues)
{
    // A password holding the pair separator, quotes and outer blanks keys and opens the same file.
    const QString password = " a;b\"c'd ";
    // The file name holds the pair separator too, so both values depend on being quoted when the
    // text is built and unquoted when it is parsed.
    const QString copy = dir.filePath("odd;name.mdb");
    QFile empty(copy);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString connectionText = db::BuildConnectionText(copy, password);
    const db::ConnectionTarget target = db::ParseConnectionText(connectionText);
    // Parsing must give back exactly what was put in, including the blanks at both ends of the
    // password.
    EXPECT_EQ(target.dataSource, copy);
    EXPECT_EQ(target.password, password);
    db::Connection connection;
    connection.Open(connectionText);
    // Something must be written before the password can be checked: an empty file has no encrypted
    // page, so a wrong key would go unnoticed in the next step.
    connection.Execute("CREATE TABLE t (x)");
    connection.Close();
    // A shortened password must be refused, which shows that the file was keyed with the whole
    // one.
    EXPECT_THAT(failureOf([&] { connection.Open(db::BuildConnectionText(copy, "a;b")); }),
                HasSubstr("not a valid password"));

    // The original form with a backslash before the file name still finds the file.
    const QString backslashed = "Provider=X;Data Source=" + dir.path() + "\\Cadenzo.mdb;Persist Security "
                                "Info=False;Legacy:Database Password=secret";
    // On Linux a backslash is an ordinary character in a file name, so it has to be turned into a
    // path separator for the file to be found.
    connection.Open(backslashed);
    EXPECT_EQ(connection.State(), 1);

    // A text without a data source is refused when it is parsed, before a connection is involved.
    EXPECT_THROW(db::ParseConnectionText("Provider=X;Persist Security Info=False"), std::runtime_error);
}

TEST(StatementDialect, RewritesOnlyOutsideQuotes)
{
    // Only the star after DELETE is dropped, so the one in SELECT * stays. True and False are
    // replaced in either case as whole words, which leaves TrueName, the bracketed [True] and
    // quoted texts alone.
    const struct {
        const char* written;
        const char* run;
    } cases[] = {
        {"DELETE * FROM Silences", "DELETE FROM Silences"},
        {"  delete  *  from Silences", "  delete from Silences"},
        {"UPDATE Admin SET  F2 = True, F3 = false WHERE F1 = 18", "UPDATE Admin SET  F2 = -1, F3 = 0 WHERE F1 = 18"},
        {"UPDATE Admin SET  F3 = 'True', F4 = 'it''s False' WHERE F1 = 19",
         "UPDATE Admin SET  F3 = 'True', F4 = 'it''s False' WHERE F1 = 19"},
        {"UPDATE Admin SET  F3 = TrueName, F4 = [True] WHERE F1 = 19",
         "UPDATE Admin SET  F3 = TrueName, F4 = [True] WHERE F1 = 19"},
        {"SELECT * FROM Admin WHERE F1 = 18", "SELECT * FROM Admin WHERE F1 = 18"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::ToSqlite(c.written), QString(c.run)) << c.written;
}

TEST(Variant, ConversionsOfNumbersTextsAndNull)
{
    // A default-constructed Variant is Null. Asking isTrue of it gives false, but each of the four
    // conversions below throws.
    const db::Variant null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isTrue());
    for (const auto& convert : std::vector<std::function<void()>>{
             [&] { null.toDouble(); }, [&] { null.toString(); }, [&] { null.toInt(); }, [&] { null.toBool(); }})
        EXPECT_EQ(failureOf(convert), "Invalid use of Null");

    // Numbers are written with a period and no trailing zeros, and negative zero loses its sign.
    // The exponent form starts at 1E+15, while the fifteen digits of 123456789012345 are still
    // written out; small numbers get at least two exponent digits, as in 1E-05.
    const struct {
        double number;
        const char* text;
    } numbers[] = {{1500, "1500"}, {-35, "-35"},     {-35.5, "-35.5"},   {12.5, "12.5"}, {100.0, "100"},
                   {0.1, "0.1"},   {-0.0, "0"},      {1e15, "1E+15"},    {1e-5, "1E-05"},
                   {123456789012345, "123456789012345"}};
    for (const auto& n : numbers)
        EXPECT_EQ(db::Variant(n.number).toString(), QString(n.text)) << n.text;

    // Whole numbers: nearest, halves to even; out of range overflows.
    EXPECT_EQ(db::Variant(12.5).toInt(), 12);
    // 13.5 goes up to 14 while 12.5 above goes down to 12; always rounding halves up would have
    // given 13 there.
    EXPECT_EQ(db::Variant(13.5).toInt(), 14);
    EXPECT_EQ(db::Variant(-2.5).toInt(), -2);
    EXPECT_EQ(db::Variant(125.0).toDouble() / 100, 1.25);
    // 3e9 is above 2147483647, the largest 32-bit signed value.
    EXPECT_EQ(failureOf([] { db::Variant(3e9).toInt(); }), "Overflow");
    // 32767 is the largest 16-bit signed value, so the next whole number must overflow.
    EXPECT_EQ(db::Variant(32767.0).toInt16(), 32767);
    EXPECT_EQ(failureOf([] { db::Variant(32768.0).toInt16(); }), "Overflow");
    EXPECT_EQ(failureOf([] { db::Variant(std::numeric_limits<double>::infinity()).toInt(); }), "Overflow");

    // Yes/no: any non-zero is true; only -1 equals True.
    EXPECT_TRUE(db::Variant(-1.0).toBool());
    EXPECT_TRUE(db::Variant(1.0).toBool());
    EXPECT_FALSE(db::Variant(0.0).toBool());
    EXPECT_TRUE(db::Variant(-1.0).isTrue());
    EXPECT_FALSE(db::Variant(1.0).isTrue());

    // Texts taken as numbers.
    EXPECT_EQ(db::Variant(QString("-26")).toDouble(), -26);
    // Blanks around the number are ignored.
    EXPECT_EQ(db::Variant(QString(" 0.0 ")).toDouble(), 0);
    EXPECT_EQ(db::Variant(QString("150")).toInt(), 150);
    EXPECT_EQ(failureOf([] { db::Variant(QString("abc")).toDouble(); }), "Type mismatch");
    // An empty text is not taken as zero.
    EXPECT_EQ(failureOf([] { db::Variant(QString("")).toInt(); }), "Type mismatch");
    EXPECT_EQ(failureOf([] { db::Variant(QString("12abc")).toDouble(); }), "Type mismatch");
    // Qt's own text conversion accepts "inf" as infinity, so this word has to be turned away
    // separately.
    EXPECT_EQ(failureOf([] { db::Variant(QString("inf")).toDouble(); }), "Type mismatch");
    EXPECT_EQ(db::Variant(QString("ACME_")).toString(), "ACME_");
    EXPECT_TRUE(db::Variant(QString("True")).toBool());
    EXPECT_FALSE(db::Variant(QString("false")).toBool());
    // The text "-1" is compared by its number and equals True, whereas "yes" gives false without a
    // type mismatch.
    EXPECT_TRUE(db::Variant(QString("-1")).isTrue());
    EXPECT_FALSE(db::Variant(QString("yes")).isTrue());
}

}  // namespace
