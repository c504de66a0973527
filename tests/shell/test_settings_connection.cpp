// The shared settings objects, QuoteForSql, and the settings file the build ships, read back the
// way the windows read their rows.
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using ::testing::HasSubstr;

namespace {

// Only apostrophes change, whether alone, inside a word or at the end; blanks and underscores
// stay, and an empty text stays empty.
TEST(QuoteForSql, DoublesEveryApostropheAndKeepsTheRest)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {{"", ""}, {"it's", "it''s"}, {"'", "''"}, {"  ACME_  ", "  ACME_  "}, {"Day's_'", "Day''s_''"}};
    for (const auto& c : cases)
        EXPECT_EQ(QuoteForSql(c.text), QString(c.quoted)) << c.text;
}

// Compares the whole text, so the order of the parts counts, as does the missing semicolon after
// the password.
TEST(SettingsConnection, ConnectionTextNamesTheFileInTheProgramFolder)
{
    EXPECT_EQ(MakeConnectionText("/opt/cadenzo", "k3y"),
              "Provider=SQLCipher;Data Source=/opt/cadenzo/Cadenzo.mdb;Persist Security Info=False;"
              "Database Password=k3y");
}

// Gives each test a new settings file in a folder of its own and points the shared ConnectionText
// at it. The connection, the recordset and both texts are shared by the whole program, so a test
// must not leave them open for the next.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateSettingsFile(dir.filePath("Cadenzo.mdb"), "s3cret");
        ConnectionText = MakeConnectionText(dir.path(), "s3cret");
    }
    // Runs before the fixture's members are destroyed, so the file is let go before the temporary
    // folder is removed.
    void TearDown() override { ReleaseAdminObjects(); }

    // One row read the way the windows do: open, query, read, close.
    db::Variant read(int row, const QString& name)
    {
        AdminConnection().Open(ConnectionText, "", "", -1);
        SqlText = QString("SELECT * FROM Admin WHERE F1 = %1").arg(row);
        AdminRecordset().Open(SqlText, AdminConnection(), 2, -1, -1);
        // The value is taken out before the recordset is closed, because the row is read through
        // the open recordset.
        const db::Variant value = AdminRecordset().Fields(name);
        AdminRecordset().Close();
        AdminConnection().Close();
        return value;
    }

    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, RowsHoldTheDesignValues)
{
    // Row, column, the value as a text box would show it ("" for Null).
    const struct {
        int row;
        const char* column;
        const char* text;
    } cases[] = {
        {12, "F2", nullptr}, {12, "F3", "0"},     {12, "F4", "0"},      {12, "F5", "500"},    {12, "F6", "500"},
        {12, "F7", "-26"},   {12, "F8", "300"},   {12, "F9", "50"},     {13, "F3", "0"},      {13, "F4", "0.0"},
        {13, "F5", "0"},     {14, "F3", "1"},     {14, "F4", "0"},      {14, "F5", "5"},      {14, "F6", "2"},
        {14, "F7", "1"},     {14, "F8", ""},      {14, "F9", ""},       {14, "F10", ""},      {17, "F2", "1500"},
        {17, "F3", "-35"},   {17, "F4", "150"},   {17, "F5", "50"},     {17, "F6", "32000"},  {17, "F7", "8"},
        {17, "F8", "1"},     {17, "F9", "96"},    {18, "F2", "0"},      {18, "F3", "101"},    {18, "F4", "195"},
        {18, "F5", "1"},     {18, "F6", "0"},     {18, "F7", "0"},      {18, "F8", "1"},      {18, "F9", "1"},
        {18, "F10", "1000"}, {18, "F11", "0"},    {18, "F12", "-1"},    {18, "F13", "100"},   {19, "F2", "-1"},
        {19, "F3", "ACME_"}, {19, "F4", "1000"},  {19, "F5", "5"},      {19, "F6", ""},       {19, "F7", "1"},
    };
    // One connection serves the whole table, and only the recordset is opened again for each row.
    AdminConnection().Open(ConnectionText, "", "", -1);
    for (const auto& c : cases) {
        SqlText = QString("SELECT * FROM Admin WHERE F1 = %1").arg(c.row);
        AdminRecordset().Open(SqlText, AdminConnection(), 2, -1, -1);
        const db::Variant value = AdminRecordset().Fields(c.column);
        AdminRecordset().Close();
        // A nullptr entry demands a Null value, while "" only demands that the value's text comes
        // out empty.
        if (c.text)
            EXPECT_EQ(value.toString(), QString(c.text)) << c.row << " " << c.column;
        else
            EXPECT_TRUE(value.isNull()) << c.row << " " << c.column;
    }
    // read() opens the same shared connection itself, so this one has to be closed before the
    // checks below.
    AdminConnection().Close();
    // The dB texts stay texts; the yes/no columns read as the readers test them.
    EXPECT_EQ(read(12, "F7").type(), db::Variant::Type::Text);
    EXPECT_EQ(read(13, "F4").type(), db::Variant::Type::Text);
    // In the table above, F6 and F11 of row 18 show as "0" and count as false, while F12 and F2 of
    // row 19 show as "-1" and count as true.
    EXPECT_FALSE(read(18, "F6").isTrue());
    EXPECT_FALSE(read(18, "F11").isTrue());
    EXPECT_TRUE(read(18, "F12").isTrue());
    EXPECT_TRUE(read(19, "F2").isTrue());
    EXPECT_EQ(read(19, "F7").toInt16(), 1);
}

TEST_F(SettingsFileTest, StartUpReadsScaleTwiceInSuccession)
{
    AdminConnection().Open(ConnectionText, "", "", -1);
    SqlText = "SELECT * FROM Admin WHERE F1 = 18";
    AdminRecordset().Open(SqlText, AdminConnection(), 2, -1, -1);
    // F13 holds 100, and 100 / 100 gives a scale of 1.0.
    EXPECT_EQ(AdminRecordset().Fields("F13").toDouble() / 100, 1.0);
    AdminRecordset().Close();
    AdminConnection().Close();

    // The next reader finds the connection closed and opens it again.
    EXPECT_EQ(AdminConnection().State(), 0);
    EXPECT_EQ(read(18, "F13").toInt(), 100);
    // After a release both accessors must still give usable objects, in the closed state 0.
    ReleaseAdminObjects();
    EXPECT_EQ(AdminConnection().State(), 0);
    EXPECT_EQ(AdminRecordset().State(), 0);
}

TEST_F(SettingsFileTest, QuotedPrefixRoundTrips)
{
    AdminConnection().Open(ConnectionText, "", "", -1);
    // The apostrophes inside the values are doubled, so Day's_ goes into the statement as
    // 'Day''s_' and the single apostrophe as ''''. Both must come back in their short form.
    AdminConnection().Execute("UPDATE Admin SET  F2 = False, F3 = '" + QuoteForSql("Day's_") + "', F4 = 1, F5 = 1, F6 = '"
                                  + QuoteForSql("'") + "', F7 = 3 WHERE F1 = 19",
                              -1);
    AdminConnection().Close();
    // The objects are dropped between writing and reading, so the values below come through a
    // newly opened connection.
    ReleaseAdminObjects();
    EXPECT_EQ(read(19, "F3").toString(), "Day's_");
    EXPECT_EQ(read(19, "F6").toString(), "'");
    EXPECT_FALSE(read(19, "F2").isTrue());
}

// Both failures must arrive as std::runtime_error with the file's name in the text, and the
// missing row must also name its query. FAIL() leaves the test at once if nothing was thrown.
TEST_F(SettingsFileTest, MissingRowAndWrongPasswordNameTheFile)
{
    try {
        read(20, "F2");
        FAIL() << "a missing row must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr("Cadenzo.mdb"), HasSubstr("SELECT * FROM Admin WHERE F1 = 20")));
    }
    // The exception skipped the Close calls in read(), so the objects are released before the next
    // Open.
    ReleaseAdminObjects();
    try {
        AdminConnection().Open(MakeConnectionText(dir.path(), "guess"), "", "", -1);
        FAIL() << "a wrong password must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("Cadenzo.mdb"));
    }
}

// Creating over an existing file throws and leaves it alone: the size stays the same and the file
// still opens with the first password, not with "other".
TEST_F(SettingsFileTest, ExistingFileIsNeverReplaced)
{
    const QString path = dir.filePath("Cadenzo.mdb");
    const qint64 size = QFile(path).size();
    EXPECT_THROW(CreateSettingsFile(path, "other"), std::runtime_error);
    EXPECT_EQ(QFile(path).size(), size);
    EXPECT_EQ(read(18, "F13").toInt(), 100);  // still keyed with the first password
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Cadenzo.mdb"});
}

}  // namespace
