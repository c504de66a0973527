// The script import's rules without the window: row ranges, word counts, generated names, the
// layouts of sheets and tables, and the refusals that keep a bad script from being imported.
#include "platform/office/Converter.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"
#include "support/OfficeTestFiles.h"
#include "support/QtPrinters.h"
#include "workbench/ScriptImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workbench;
using office::test::fixture;

namespace {

// Names are numbered from 1000 in steps of 5 by position in the range, so the third row gets 1000
// + 2 x 5, ACME_1010.
const NamingScheme kAcme{QStringLiteral("ACME_"), NamingNumbers{1000, 5}, QString()};

// Leaves the end of the range open, so it is found by searching column A, and moves the start to
// row 2.
RowPreferences headerRow()
{
    RowPreferences rows;
    rows.ignoreFirstRow = true;
    return rows;
}

// The bounds stay text, as the preference boxes hold them, which lets the tests pass "2.5" or
// "1e9" and leave the reading to ScriptRowRange.
RowPreferences specified(const char* start, const char* end)
{
    RowPreferences rows;
    rows.specifiedRows = true;
    rows.startRowText = QString::fromLatin1(start);
    rows.endRowText = QString::fromLatin1(end);
    return rows;
}

// The refusal's message, or "" when the call was not refused.
template <typename Call>
QString refusal(Call&& call)
{
    // Only ScriptRefusal is turned into a message. Another exception escapes and fails the test,
    // so a crash in a reader cannot pass for a refusal.
    try {
        call();
    } catch (const ScriptRefusal& refused) {
        return refused.message();
    }
    return {};
}

// The compared part of a ScriptRow, with its own equality and printing, so that one EXPECT_EQ can
// check a whole script and show the rows that differ.
struct Row {
    QString FileName, Content, Words;
    int row;
};

std::vector<Row> rowsOf(const ImportedScript& script)
{
    std::vector<Row> rows;
    for (const ScriptRow& entry : script.rows)
        rows.push_back({entry.FileName, entry.Content, entry.Words, entry.row});
    return rows;
}

// Sits in the namespace of Row because the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Row& a, const Row& b)
{
    return a.FileName == b.FileName && a.Content == b.Content && a.Words == b.Words && a.row == b.row;
}

// GoogleTest finds this by its name and prints a failed row readably; without it the row would
// appear as raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.row << ": " << row.FileName.toStdString() << " | " << row.Content.toStdString() << " | "
         << row.Words.toStdString();
}

// The first row is 2 because row 1 is the header. "Hello  world" has two blanks and therefore
// counts 3 words. The .xlsx and both ways of reading the .xls must give these same rows.
const std::vector<Row> kIntroRows{{"Intro_01", "Welcome to the course", "4", 2},
                                  {"1001", "Hello world", "2", 3},
                                  {"Outro", "Hello  world", "3", 4}};

// A one-sheet workbook of the given rows (XML of <row> elements).
QString workbook(const QTemporaryDir& dir, const char* name, const QByteArray& rows)
{
    // The name matters beyond the path: refusals quote it, as in "Sheet1" in errors.xlsx.
    const QString path = dir.filePath(QString::fromLatin1(name));
    office::test::Entries parts = office::test::workbookParts(office::test::sheetXml(rows));
    // The content types let LibreOffice take the archive for a workbook.
    parts.emplace_back(QStringLiteral("[Content_Types].xml"),
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
    office::test::writeZip(path, parts);
    return path;
}

// An inline string keeps the text in the cell, so no shared string table is needed, and xml:space
// keeps leading and double blanks. The text goes in unescaped and must already be valid XML.
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
}

// A one-column sheet of n prompts.
QByteArray promptRows(int n)
{
    // Row numbers and cell references both count from 1, so "Prompt 500" stands in A500.
    QByteArray rows;
    for (int r = 1; r <= n; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\">" + inlineCell("A" + QByteArray::number(r), "Prompt " + QByteArray::number(r))
            + "</row>";
    return rows;
}

// A document whose body holds one table of the given rows, each a list of cell texts.
QString document(const QTemporaryDir& dir, const char* name, const std::vector<std::vector<QByteArray>>& rows)
{
    QByteArray table = "<w:tbl>";
    // Rows may differ in length: a short list simply writes fewer cells, which is how a table with
    // a missing cell is made.
    for (const auto& cells : rows) {
        table += "<w:tr>";
        for (const QByteArray& text : cells)
            table += "<w:tc><w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p></w:tc>";
        table += "</w:tr>";
    }
    table += "</w:tbl>";
    const QString path = dir.filePath(QString::fromLatin1(name));
    office::test::writeZip(path, office::test::documentParts(table + "<w:p/>"));
    return path;
}

} // namespace

TEST(ScriptImport, WordCountIsTheBlanksPlusOne)
{
    // Only the blank character counts. Tab and carriage return do not, so "a\tb\rc" is 1 word, an
    // empty text is also 1, and the four blanks of " lead and trail " make 5.
    const std::vector<std::pair<QString, QString>> cases{
        {"Hello world", "2"}, {"Hello  world", "3"}, {"", "1"}, {"a\tb\rc", "1"}, {" lead and trail ", "5"}};
    for (const auto& [text, words] : cases)
        EXPECT_EQ(WordCount(text), words) << text.toStdString();
}

TEST(ScriptImport, RowRangeFromThePreferences)
{
    // Plays a column A that is filled down to the given row; the callback answers whether a row is
    // empty.
    const auto filledTo = [](int last) { return [last](int row) { return row > last; }; };
    // Specified rows must not search the column at all. ADD_FAILURE does not stop the test, and
    // the true that follows ends the search.
    const auto neverAsked = [](int) -> bool {
        ADD_FAILURE() << "column A was searched";
        return true;
    };
    struct Case {
        RowPreferences rows;
        std::function<bool(int)> columnAEmpty;
        int first, last;
    };
    // An empty column gives 0 as last row even with a header, so row 1 is looked at although the
    // range starts at 2. Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. A range
    // whose end lies before its start is accepted as empty, even 0 to -1.
    const std::vector<Case> cases{
        {headerRow(), filledTo(4), 2, 4},
        {RowPreferences{}, filledTo(4), 1, 4},
        {RowPreferences{}, filledTo(0), 1, 0},
        {headerRow(), filledTo(0), 2, 0},
        {RowPreferences{}, filledTo(500), 1, 500},
        {headerRow(), filledTo(501), 2, 501},
        {specified("101", "195"), neverAsked, 101, 195},
        {specified("2.5", "3.5"), neverAsked, 2, 4},
        {specified("10", "5"), neverAsked, 10, 5},
        {specified("0", "-1"), neverAsked, 0, -1},
        {specified("1", "500"), neverAsked, 1, 500},
    };
    for (const Case& c : cases) {
        const RowRange range = ScriptRowRange(c.rows, c.columnAEmpty, QStringLiteral("of the sheet"));
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
    // Both ends count, 195 - 101 + 1 = 95. For 10 to 5 the same sum would be -4, which is cut to
    // 0.
    EXPECT_EQ(ScriptRowRange(specified("101", "195"), neverAsked, {}).count(), 95);
    EXPECT_EQ(ScriptRowRange(specified("10", "5"), neverAsked, {}).count(), 0);
}

TEST(ScriptImport, RowRangesThatCannotBeImportedAreRefused)
{
    const auto endless = [](int) { return false; };
    // A start of 0 is refused here because 0 to 5 holds rows, unlike the empty range 0 to -1. The
    // row bound applies on its own: 40000 to 40010 is only 11 rows. The message quotes the text as
    // entered, "1e9".
    const std::vector<std::pair<RowPreferences, QString>> cases{
        {specified("0", "5"), "starts at row 0, before the first row"},
        {specified("-3", "2"), "starts at row -3"},
        {specified("1", "501"), "the 501 rows 1 to 501"},
        {specified("40000", "40010"), "\"40000\", beyond row 32767"},
        {specified("1", "1e9"), "\"1e9\", beyond row 32767"},
        {RowPreferences{}, "more than 500 rows from row 1 on"},
        {headerRow(), "more than 500 rows from row 2 on"},
    };
    for (const auto& [rows, expected] : cases) {
        const QString message = refusal([&] { ScriptRowRange(rows, endless, QStringLiteral("of the sheet \"S\" in a.xlsx")); });
        EXPECT_TRUE(message.contains(expected)) << message.toStdString();
        EXPECT_TRUE(message.endsWith("\rPlease fix and reload working files.")) << message.toStdString();
    }

    // An endless column is searched only as far as it takes to know that it is too long.
    int asked = 0;
    refusal([&] { ScriptRowRange(RowPreferences{}, [&](int) { ++asked; return false; }, {}); });
    // Rows 1 to 500 may all be filled, so the answer for row 501 is the first that proves the
    // column too long.
    EXPECT_EQ(asked, 501);
}

TEST(ScriptImport, TwoColumnSheetWithAHeader)
{
    const office::Workbook book(fixture("script.xlsx"), office::Converter());
    // Sheets are numbered from 1. The true takes the file names from the sheet's first column and
    // the texts from the second.
    EXPECT_EQ(rowsOf(ReadSheetScript(book, 1, headerRow(), true, kAcme)), kIntroRows);

    // Generated names, numbered by the position in the range.
    const std::vector<Row> generated{{"ACME_1000", "Welcome to the course", "4", 2},
                                     {"ACME_1005", "Hello world", "2", 3},
                                     {"ACME_1010", "Hello  world", "3", 4}};
    // With false the names in the first column are ignored, and the texts still come from the
    // second.
    EXPECT_EQ(rowsOf(ReadSheetScript(book, 1, headerRow(), false, kAcme)), generated);

    // Specified rows read past the empty A5 and do not skip a header.
    const ImportedScript rows = ReadSheetScript(book, 1, specified("4", "6"), true, kAcme);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].row, 4);
    // An empty row is read as an empty name and text, with 1 word by the rule of blanks plus one.
    // Reading does not refuse it; CheckFileNames rejects empty names.
    EXPECT_EQ(rows.rows[1].FileName, "");
    EXPECT_EQ(rows.rows[1].Words, "1");
    EXPECT_EQ(rows.rows[2].FileName, "Later");
    // The phrase that refusals put after a row number to say where the script came from.
    EXPECT_EQ(rows.where, "of the sheet \"Intro\" in script.xlsx");
}

TEST(ScriptImport, OneColumnSheetAlwaysGeneratesNames)
{
    const office::Workbook book(fixture("script.xlsx"), office::Converter());
    const std::vector<Row> expected{{"ACME_1000", "First prompt", "2", 1},
                                    {"ACME_1005", "Second prompt", "2", 2},
                                    {"ACME_1010", "Third prompt", "2", 3}};
    // The request for names from the sheet has no effect here: the single column holds the texts.
    EXPECT_EQ(rowsOf(ReadSheetScript(book, 2, RowPreferences{}, true, kAcme)), expected);
}

TEST(ScriptImport, XlsReadsLikeXlsxWithOrWithoutLibreOffice)
{
    // A default Converter stands for a machine without LibreOffice. This half comes before the
    // skip, so it is checked on machines that lack it too.
    const office::Workbook freexl(fixture("script.xls"), office::Converter());
    EXPECT_EQ(rowsOf(ReadSheetScript(freexl, 1, headerRow(), true, kAcme)), kIntroRows);
    if (!office::Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is not installed";
    const office::Workbook converted(fixture("script.xls"));
    EXPECT_EQ(rowsOf(ReadSheetScript(converted, 1, headerRow(), true, kAcme)), kIntroRows);
}

TEST(ScriptImport, EveryReaderNamesARowAlike)
{
    // Names that are dates with a time, times and numbers: the exported files' names do not
    // depend on whether LibreOffice is installed.
    const QStringList expected{"2024-03-05 10:30:00", "2024-03-05 10:30:00", "10:30:00", "2024-03-05",
                               "1001", "0.3", "1E+20", "1900-01-01 06:00:00"};
    std::vector<std::pair<const char*, office::Workbook>> books;
    books.emplace_back(".xlsx", office::Workbook(fixture("cells.xlsx"), office::Converter()));
    books.emplace_back(".xls by FreeXL", office::Workbook(fixture("cells.xls"), office::Converter()));
    if (office::Converter::installed().available())
        books.emplace_back(".xls by LibreOffice", office::Workbook(fixture("cells.xls")));
    for (const auto& [reader, book] : books) {
        QStringList names;
        for (const ScriptRow& row : ReadSheetScript(book, 1, headerRow(), true, kAcme).rows)
            names << row.FileName;
        EXPECT_EQ(names, expected) << reader;
    }
}

TEST(ScriptImport, MergedCellsAmongTheCellsReadAreRefused)
{
    const QString fix = workbench::kFixAndReload;
    std::vector<std::pair<QString, office::Workbook>> books;
    books.emplace_back("cells.xlsx", office::Workbook(fixture("cells.xlsx"), office::Converter()));
    books.emplace_back("cells.xls", office::Workbook(fixture("cells.xls"), office::Converter()));
    for (const auto& [file, book] : books) {
        // A4:A5 in the name column: the search for the script's end would stop at the empty A5.
        EXPECT_EQ(refusal([&] { ReadSheetScript(book, 2, headerRow(), true, kAcme); }),
                  "Cell A5 of the sheet \"Merged\" in " + file + " is part of the merged cells A4:A5 and holds no text of "
                  "its own; each script row needs cells of its own." + fix);
        // A3:B3 across a row: its text would be empty, also with generated names.
        EXPECT_EQ(refusal([&] { ReadSheetScript(book, 3, headerRow(), false, kAcme); }),
                  "Cell B3 of the sheet \"Across\" in " + file + " is part of the merged cells A3:B3 and holds no text of "
                  "its own; each script row needs cells of its own." + fix);
        // Merged cells that the import does not read are no matter.
        EXPECT_EQ(ReadSheetScript(book, 2, specified("2", "4"), true, kAcme).rows.size(), 3u);
        const ImportedScript beside = ReadSheetScript(book, 4, headerRow(), true, kAcme);
        ASSERT_EQ(beside.rows.size(), 5u);
        EXPECT_EQ(beside.rows[4].FileName, "r6");
        EXPECT_EQ(beside.rows[4].Content, "Six");
    }
}

TEST(ScriptImport, SheetsThatCannotGiveAScriptAreRefused)
{
    QTemporaryDir dir;
    const office::Workbook values(fixture("values.xlsx"), office::Converter());
    // Sheet 2 is a chart and has no cells to read.
    EXPECT_TRUE(refusal([&] { ReadSheetScript(values, 2, RowPreferences{}, true, kAcme); })
                    .startsWith("The sheet \"Chart\" in values.xlsx is a chart"));

    const office::Workbook errors(workbook(dir, "errors.xlsx",
                                           "<row r=\"1\">" + inlineCell("A1", "Name") + inlineCell("B1", "Text") + "</row>"
                                           "<row r=\"2\">" + inlineCell("A2", "x") + "<c r=\"B2\" t=\"e\"><v>#N/A</v></c></row>"),
                                  office::Converter());
    // An error value is refused with its row and column, since it would otherwise be imported as
    // the prompt's text.
    EXPECT_TRUE(refusal([&] { ReadSheetScript(errors, 1, headerRow(), true, kAcme); })
                    .startsWith("Row 2 of the sheet \"Sheet1\" in errors.xlsx holds the error value #N/A in column B."));

    // Generated names need a scheme whose numbers fit.
    const office::Workbook book(fixture("script.xlsx"), office::Converter());
    // The missing numbers make the scheme unable to generate names. That matters only when names
    // are generated: the one-column sheet is refused, while the sheet with its own names reads
    // normally.
    const NamingScheme outOfRange{QStringLiteral("A"), std::nullopt, QString()};
    EXPECT_TRUE(refusal([&] { ReadSheetScript(book, 2, RowPreferences{}, true, outOfRange); }).contains("naming scheme"));
    EXPECT_EQ(rowsOf(ReadSheetScript(book, 1, headerRow(), true, outOfRange)), kIntroRows);
}

TEST(ScriptImport, FiveHundredRowsAreASheetsLimit)
{
    QTemporaryDir dir;
    const office::Workbook full(workbook(dir, "500.xlsx", promptRows(500)), office::Converter());
    const ImportedScript script = ReadSheetScript(full, 1, RowPreferences{}, true, kAcme);
    ASSERT_EQ(script.rows.size(), 500u);
    // The last of 500 names: 1000 + 499 x 5 = 3495.
    EXPECT_EQ(script.rows.back().FileName, "ACME_3495");
    EXPECT_EQ(script.rows.back().Content, "Prompt 500");

    const office::Workbook over(workbook(dir, "501.xlsx", promptRows(501)), office::Converter());
    // One row too many refuses the whole script; it is not cut to the first 500.
    EXPECT_TRUE(refusal([&] { ReadSheetScript(over, 1, RowPreferences{}, true, kAcme); })
                    .startsWith("The script of the sheet \"Sheet1\" in 501.xlsx has more than 500 rows"));
}

TEST(ScriptImport, XlsWithFormulasReadWithoutLibreOfficeSaysHowToProceed)
{
    if (!office::Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is needed to make the .xls";
    QTemporaryDir dir;
    // The file names are formulas; read without LibreOffice they are empty.
    const QString xlsx = workbook(dir, "formulas.xlsx",
                                  "<row r=\"1\">" + inlineCell("A1", "Name") + inlineCell("B1", "Text") + "</row>"
                                  "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>\"Row_\"&amp;ROW()</f><v>Row_2</v></c>"
                                  + inlineCell("B2", "Hello") + "</row>");
    QFile xls(dir.filePath("formulas.xls"));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(office::convertWithLibreOffice(xlsx, {QStringLiteral("xls"), QStringLiteral("Calc MS Excel 2007 XML"), QStringLiteral(".xlsx")},
                                            office::Converter::installed()));
    xls.close();

    const office::Workbook unread(xls.fileName(), office::Converter());
    const QString message = refusal([&] { ReadSheetScript(unread, 1, headerRow(), true, kAcme); });
    EXPECT_TRUE(message.contains("install LibreOffice (the package libreoffice-calc-nogui) or save the workbook as .xlsx"))
        << message.toStdString();

    const office::Workbook converted(xls.fileName());
    const std::vector<Row> expected{{"Row_2", "Hello", "1", 2}};
    EXPECT_EQ(rowsOf(ReadSheetScript(converted, 1, headerRow(), true, kAcme)), expected);
}

TEST(ScriptImport, TwoColumnTableGivesNamesAndTexts)
{
    const office::Document doc(fixture("script.docx"), office::Converter());
    const ImportedScript script = ReadDocumentScript(doc, kAcme);
    ASSERT_EQ(script.rows.size(), 4u);
    // The row is put together by hand with a fixed 1, so the row number the reader set is not
    // checked here.
    EXPECT_EQ((Row{script.rows[0].FileName, script.rows[0].Content, script.rows[0].Words, 1}),
              (Row{"Intro_01", "Welcome to the course", "4", 1}));
    // Paragraphs of a cell are joined by a carriage return. That is not a blank, so only the two
    // blanks count and the words are 3, not 4.
    EXPECT_EQ(script.rows[1].Content, "First paragraph\rSecond paragraph");
    EXPECT_EQ(script.rows[1].Words, "3");
    EXPECT_EQ(script.rows[2].Content, "");
    EXPECT_EQ(script.rows[2].Words, "1");
    EXPECT_EQ(script.where, "of the table in script.docx");

    if (!office::Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is not installed";
    const office::Document converted(fixture("script.doc"));
    const ImportedScript fromDoc = ReadDocumentScript(converted, kAcme);
    ASSERT_EQ(fromDoc.rows.size(), 4u);
    EXPECT_EQ(fromDoc.rows[0].FileName, "Intro_01");
    EXPECT_EQ(fromDoc.rows[1].Content, "First paragraph\rSecond paragraph");
}

TEST(ScriptImport, OtherTablesTakeColumnOneAndGenerateNames)
{
    QTemporaryDir dir;
    // One column and three columns: just a two-column table supplies names. With three, the texts
    // of columns 2 and 3 are left out.
    for (const auto& cells : std::vector<std::vector<QByteArray>>{{"Heading"}, {"Heading", "b", "c"}}) {
        const office::Document doc(document(dir, "table.docx", {cells, cells, cells}), office::Converter());
        const ImportedScript script = ReadDocumentScript(doc, kAcme);
        const std::vector<Row> expected{{"ACME_1000", "Heading", "1", 1}, {"ACME_1005", "Heading", "1", 2},
                                        {"ACME_1010", "Heading", "1", 3}};
        EXPECT_EQ(rowsOf(script), expected);
    }
}

TEST(ScriptImport, TablesThatCannotGiveAScriptAreRefused)
{
    QTemporaryDir dir;
    const office::Document missing(document(dir, "missing.docx", {{"A_01", "One"}, {"A_02"}, {"A_03", "Three"}}),
                                   office::Converter());
    EXPECT_TRUE(refusal([&] { ReadDocumentScript(missing, kAcme); })
                    .startsWith("Row 2 of the table in missing.docx has no cell in column 2"));

    const QString noTable = dir.filePath("text.docx");
    office::test::writeZip(noTable, office::test::documentParts("<w:p><w:r><w:t>Just text</w:t></w:r></w:p>"));
    EXPECT_TRUE(refusal([&] { ReadDocumentScript(office::Document(noTable, office::Converter()), kAcme); })
                    .startsWith("text.docx holds no table"));

    std::vector<std::vector<QByteArray>> rows(500, {"Prompt"});
    const office::Document full(document(dir, "500.docx", rows), office::Converter());
    EXPECT_EQ(ReadDocumentScript(full, kAcme).rows.size(), 500u);
    rows.push_back({"Prompt"});
    const office::Document over(document(dir, "501.docx", rows), office::Converter());
    EXPECT_TRUE(refusal([&] { ReadDocumentScript(over, kAcme); })
                    .startsWith("The table in 501.docx has more than 500 rows; Cadenzo imports at most 500 rows."));
    // Read as the import reads it: the rows beyond the 501st are not kept, nor the cells beyond the second.
    rows.push_back({"Prompt", "two", "three"});
    const office::Document scoped(document(dir, "502.docx", rows), office::Converter(), ScriptDocumentScope());
    EXPECT_EQ(scoped.rowCount(1), 501);
    EXPECT_TRUE(scoped.rowsCut(1));
    EXPECT_TRUE(refusal([&] { ReadDocumentScript(scoped, kAcme); })
                    .startsWith("The table in 502.docx has more than 500 rows; Cadenzo imports at most 500 rows."));
}

TEST(ScriptImport, FileNamesMustBePlainAndDistinct)
{
    // The project of take1.wav with the script a.docx.
    const auto check = [](std::vector<QString> names) {
        ImportedScript s;
        s.where = QStringLiteral("of the table in a.docx");
        for (size_t i = 0; i < names.size(); ++i)
            s.rows.push_back({names[i], QStringLiteral("text"), QStringLiteral("1"), int(i + 1)});
        return refusal([&] { CheckFileNames(s, QStringLiteral("take1.wav"), QStringLiteral("a.docx")); });
    };
    EXPECT_EQ(check({"Intro_01", "1001", "Outro", "a.b", "take1.mp3", "a", QString(251, u'\u00e9').left(125)}), "");
    // Names that differ only by case would write one file, as the export compares them.
    EXPECT_EQ(check({"Intro_01", "1001", "intro_01"}),
              "Rows 1 and 3 of the table in a.docx would both be exported to the same file (Intro_01.wav and "
              "intro_01.wav): their names differ only by case. Each row needs a name of its own." + workbench::kFixAndReload);

    const std::vector<std::pair<QString, QString>> bad{
        {"", "the name is empty"},
        {".", "names a folder"},
        {"..", "names a folder"},
        {"../take", "contains \"/\""},
        {"sub\\take", "contains \"\\\""},
        {QStringLiteral("line\nbreak"), "control character"},
        {QString(126, u'\u00e9'), "with \".wav\" it is 256 bytes long, more than the 255 bytes a file name may have"},
        // The export's own rule: a row's file may not replace the recording, in any case.
        {"take1", "its file take1.wav would replace the recording take1.wav."},
        {"TAKE1", "its file TAKE1.wav would replace the recording take1.wav."},
    };
    for (const auto& [name, problem] : bad) {
        const QString message = check({"Fine", name});
        EXPECT_TRUE(message.startsWith("The file name of row 2 of the table in a.docx cannot be used: ")) << message.toStdString();
        EXPECT_TRUE(message.contains(problem)) << message.toStdString();
    }

    EXPECT_TRUE(check({"A", "B", "C", "B"}).startsWith("Rows 2 and 4 of the table in a.docx have the same file name \"B\""));
}
