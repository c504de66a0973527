/*
 * Opens spreadsheets through Workbook and checks sheet names, cell values and used ranges, with
 * sheets, rows and columns numbered from 1. Each workbook gets a default Converter, so the reading
 * has to succeed without a conversion. One helper states what the script sheets hold for both the
 * .xlsx and the .xls copy, and the two tests add what differs, chiefly the formulas. Generated
 * files cover long and unordered sheets, where cells are asked for in an order unlike that of the
 * file.
 */
#include "support/OfficeTestFiles.h"
#include "platform/office/Workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office;
using namespace office::test;

namespace {

// Gives a default-constructed Converter; the name states at each call what the test relies on.
Converter noLibreOffice()
{
    return {};
}

// What the script fixture holds in its first sheet, whichever way it was read.
void expectScriptSheet(const Workbook& book)
{
    EXPECT_EQ(book.sheetNames(), QStringList({"Intro", "Main"}));
    EXPECT_EQ(book.cellText(1, 1, 1), "Name");
    EXPECT_EQ(book.cellText(1, 1, 2), "Text");
    EXPECT_EQ(book.cellText(1, 2, 1), "Intro_01");
    EXPECT_EQ(book.cellText(1, 2, 2), "Welcome to the course");
    // A numeric cell carries both the number and its text, and a whole number is written without
    // decimals.
    const CellValue number = book.cell(1, 3, 1);
    EXPECT_EQ(number.kind, CellKind::Number);
    EXPECT_EQ(number.number, 1001);
    EXPECT_EQ(number.text, "1001");
    // Two spaces inside a text are kept as they are.
    EXPECT_EQ(book.cellText(1, 4, 2), "Hello  world");
    // Row 5 is a gap: its cell is empty, yet row 6 still counts, so the used range runs to row 6.
    EXPECT_EQ(book.cell(1, 5, 1).kind, CellKind::Empty);
    EXPECT_EQ(book.cellText(1, 5, 1), "");
    EXPECT_EQ(book.cellText(1, 6, 1), "Later");
    EXPECT_EQ(book.usedRange(1).lastRow, 6);
    EXPECT_EQ(book.cellText(2, 1, 1), "First prompt");
    EXPECT_EQ(book.cellText(2, 3, 1), "Third prompt");
    EXPECT_EQ(book.cellText(2, 1, 2), "");
}

} // namespace

TEST(Workbook, ReadsTheScriptSheetsInTabOrder)
{
    const Workbook book(fixture("script.xlsx"), noLibreOffice());
    expectScriptSheet(book);
    EXPECT_FALSE(book.formulasUnread());
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheetName(2), "Main");
    // Names are matched without regard to case. Since numbering starts at 1, the result 0 can
    // stand for a name that was not found.
    EXPECT_EQ(book.sheetNumber("main"), 2);
    EXPECT_EQ(book.sheetNumber("Missing"), 0);
    // A formula cell is flagged as such and gives the result saved in the file as its text.
    const CellValue formula = book.cell(1, 2, 3);
    EXPECT_TRUE(formula.formula);
    EXPECT_EQ(formula.text, "1002");
    const UsedRange range = book.usedRange(1);
    EXPECT_EQ(range.firstRow, 1);
    EXPECT_EQ(range.firstColumn, 1);
    EXPECT_EQ(range.lastColumn, 3);
    EXPECT_EQ(book.usedRange(2).lastRow, 3);
    EXPECT_EQ(book.usedRange(2).lastColumn, 1);
    EXPECT_EQ(book.cellText(1, 50000, 1), "");
}

TEST(Workbook, GivesEachKindOfValueItsText)
{
    const Workbook book(fixture("values.xlsx"), noLibreOffice());
    // The chart sheet takes a number like the others, so the sheet after it is 3 and not 2.
    EXPECT_EQ(book.sheetNames(), QStringList({"Values", "Chart", "Hidden"}));
    struct Case {
        int row, column;
        CellKind kind;
        const char* text;
    };
    // Numbers keep up to 15 significant digits and switch to an exponent when very large or very
    // small: 0.0001 stays plain, 1.5E-07 does not. Dates and times are still of kind Number and
    // differ only in their text. The two dates of 1900 lie either side of serial 60, which the
    // format gives to a 29 February that never existed, so an offset wrong on one side shows up
    // here.
    const Case cases[] = {
        {1, 1, CellKind::Number, "0.3"},
        {1, 2, CellKind::Number, "1E+20"},
        {1, 3, CellKind::Number, "-0.5"},
        {1, 4, CellKind::Number, "1.5E-07"},
        {1, 5, CellKind::Number, "123456789012"},
        {1, 6, CellKind::Number, "0.0001"},
        {1, 7, CellKind::Number, "3.14159265358979"},
        {1, 8, CellKind::Number, "0"},
        {2, 1, CellKind::Boolean, "True"},
        {2, 2, CellKind::Boolean, "False"},
        {2, 3, CellKind::Error, "#N/A"},
        {2, 4, CellKind::Number, "2020-01-01"},
        {2, 5, CellKind::Number, "2020-01-01 12:00:00"},
        {2, 6, CellKind::Number, "18:00:00"},
        {2, 7, CellKind::Number, "1900-02-28"},
        {2, 8, CellKind::Number, "1900-03-01"},
        {3, 1, CellKind::Text, "Bold and plain"},
        {3, 2, CellKind::Text, "Inline text"},
        {3, 3, CellKind::Text, "abc"},
        {3, 4, CellKind::Number, "42"},
        {3, 5, CellKind::Empty, ""},
        {3, 6, CellKind::Text, "line1\rline2"},
        {3, 7, CellKind::Text, "  padded  "},
        {4, 1, CellKind::Number, "1"},
        {4, 2, CellKind::Number, "2"},
        {7, 11, CellKind::Text, "far"},
        {10, 10, CellKind::Empty, ""},
    };
    for (const Case& c : cases) {
        const CellValue value = book.cell(1, c.row, c.column);
        EXPECT_EQ(value.kind, c.kind) << c.row << "," << c.column;
        EXPECT_EQ(value.text, QString::fromLatin1(c.text)) << c.row << "," << c.column;
    }
    // The date 2020-01-01 keeps its serial number 43831 beside the formatted text.
    EXPECT_EQ(book.cell(1, 2, 4).number, 43831);
    EXPECT_TRUE(book.cell(1, 3, 5).formula);   // a formula whose result was not saved

    const UsedRange range = book.usedRange(1);
    EXPECT_EQ(range.lastRow, 7);   // J10 is styled but holds nothing
    EXPECT_EQ(range.lastColumn, 11);
    // A chart sheet answers these two questions with "no cells" and an empty range, whereas asking
    // it for a cell throws.
    EXPECT_FALSE(book.hasCells(2));
    EXPECT_TRUE(book.usedRange(2).isEmpty());
    EXPECT_EQ(book.cellText(3, 1, 1), "5");
}

TEST(Workbook, RefusesSheetsAndCellsThatDoNotExistNamingTheFile)
{
    const Workbook book(fixture("values.xlsx"), noLibreOffice());
    // Runs one call that must throw and looks for the file name and the given words in the
    // message. ADD_FAILURE does not end the test, so the remaining refusals are still checked.
    const auto expectRefusal = [&](auto call, const char* words) {
        try {
            call();
            ADD_FAILURE() << "no exception for " << words;
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains("values.xlsx")) << e.what();
            EXPECT_TRUE(message.contains(QString::fromLatin1(words))) << e.what();
        }
    };
    expectRefusal([&] { book.cell(2, 1, 1); }, "chart sheet");
    expectRefusal([&] { book.cell(4, 1, 1); }, "no sheet 4");
    expectRefusal([&] { book.sheetName(0); }, "no sheet 0");
    expectRefusal([&] { book.cell(1, 0, 1); }, "outside");
    // One past kMaxColumns is the first column that must be refused; row 0 above is the bound on
    // the other side.
    expectRefusal([&] { book.cell(1, 1, Workbook::kMaxColumns + 1); }, "outside");
}

TEST(Workbook, ReadsRowsBeyondOneWindowAndBackAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xlsx");
    // Every row refers to its own shared text, so each window needs other shared texts.
    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Shared texts are indexed from 0, so row n stores n - 1 to refer to "text n".
    for (int i = 1; i <= 3000; ++i)
        strings += "<si><t>text " + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";
    writeGeneratedWorkbook(path, 3000, [](qint64 n) {
        return "<row r=\"" + QByteArray::number(n) + "\"><c r=\"A" + QByteArray::number(n) + "\" t=\"s\"><v>"
            + QByteArray::number(n - 1) + "</v></c><c r=\"B" + QByteArray::number(n) + "\"><v>" + QByteArray::number(n * 2)
            + "</v></c></row>";
    }, strings);
    const Workbook book(path, noLibreOffice());
    // The order is deliberate: neighbouring rows 1024 and 1025, then the end of the sheet, then
    // back to 2 and 1500. Going back fails if the reader can only move forward or keeps the shared
    // texts of another window.
    for (int row : {1, 1024, 1025, 2999, 3000, 2, 1500}) {
        EXPECT_EQ(book.cellText(1, row, 1), QStringLiteral("text %1").arg(row));
        EXPECT_EQ(book.cellText(1, row, 2), QString::number(row * 2));
    }
    EXPECT_EQ(book.cellText(1, 3001, 1), "");
    EXPECT_EQ(book.usedRange(1).lastRow, 3000);
}

TEST(Workbook, ReadsRowsThatAreOutOfOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unordered.xlsx");
    // Row 3000 comes first, and B2 comes before A2. The r attributes decide where a value belongs,
    // and its place in the file does not.
    writeZip(path, workbookParts(sheetXml("<row r=\"3000\"><c r=\"A3000\"><v>3</v></c></row>"
                                          "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                          "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"A2\"><v>4</v></c></row>")));
    const Workbook book(path, noLibreOffice());
    EXPECT_EQ(book.cellText(1, 3000, 1), "3");
    EXPECT_EQ(book.cellText(1, 1, 1), "1");
    EXPECT_EQ(book.cellText(1, 2, 1), "4");
    EXPECT_EQ(book.cellText(1, 2, 2), "2");
    // The last row is the highest number seen, 3000, and not the row that ends the file, 2.
    EXPECT_EQ(book.usedRange(1).lastRow, 3000);
}

TEST(Workbook, ReadsAnXlsWithoutLibreOfficeButNotItsFormulas)
{
    const Workbook book(fixture("script.xls"), noLibreOffice());
    EXPECT_TRUE(book.formulasUnread());
    expectScriptSheet(book);
    // The formula cell C2 reads as empty here, where the .xlsx gives 1002. With nothing left in
    // column 3, the used range ends at column 2. The shared checks avoid that column, so they hold
    // for both files.
    EXPECT_EQ(book.cellText(1, 2, 3), "");
    EXPECT_EQ(book.usedRange(1).lastColumn, 2);
}
