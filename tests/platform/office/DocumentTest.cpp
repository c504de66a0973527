#include "support/OfficeTestFiles.h"
#include "platform/office/Document.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office;
using namespace office::test;

TEST(Document, ReadsTheTopLevelTablesAndTheirCells)
{
    const Document document(fixture("script.docx"), Converter());
    ASSERT_EQ(document.tableCount(), 3);   // the table nested in a cell is not one of them

    EXPECT_EQ(document.rowCount(1), 4);
    EXPECT_EQ(document.columnCount(1), 2);
    EXPECT_EQ(document.cellText(1, 1, 1), "Intro_01");
    EXPECT_EQ(document.cellText(1, 1, 2), "Welcome to the course");
    // Paragraphs of one cell are joined by a carriage return, with none after the last one.
    EXPECT_EQ(document.cellText(1, 2, 2), "First paragraph\rSecond paragraph");
    EXPECT_EQ(document.cellText(1, 3, 2), "");
    // Split runs, a tab and a field result; deleted text and field codes left out.
    EXPECT_EQ(document.cellText(1, 4, 2), "Hello\tpage 7 added link");

    EXPECT_EQ(document.columnCount(2), 3);
    EXPECT_EQ(document.cellText(2, 1, 2), "two\rinner");
    EXPECT_EQ(document.cellText(2, 1, 3), "three");
}

TEST(Document, AScopeKeepsOnlyWhatTheCallerNeeds)
{
    // The second table: one row of three cells, the second holding a nested table.
    const Document document(fixture("script.docx"), Converter(), {2, 3, 1});
    ASSERT_EQ(document.tableCount(), 2);
    EXPECT_EQ(document.rowCount(1), 3);
    EXPECT_TRUE(document.rowsCut(1));
    EXPECT_EQ(document.columnCount(1), 2);   // cells beyond the scope are still counted
    EXPECT_EQ(document.cellText(1, 3, 1), "Empty");
    EXPECT_FALSE(document.hasCell(1, 3, 2));
    EXPECT_EQ(document.rowCount(2), 1);
    EXPECT_FALSE(document.rowsCut(2));
    EXPECT_EQ(document.columnCount(2), 3);
    EXPECT_EQ(document.cellText(2, 1, 1), "one");
    EXPECT_FALSE(document.hasCell(2, 1, 2));
}

TEST(Document, MergedCellsAreCountedAsTheTableShowsThem)
{
    const Document document(fixture("script.docx"), Converter());
    // Title spans both columns; X is merged down into the row below. The table sits in a content control.
    EXPECT_EQ(document.rowCount(3), 4);
    EXPECT_EQ(document.columnCount(3), 2);
    EXPECT_EQ(document.cellText(3, 1, 1), "Title");
    // Title covers both columns, so position 1,2 holds no cell although columnCount is 2; cellText
    // throws for it below.
    EXPECT_FALSE(document.hasCell(3, 1, 2));
    EXPECT_EQ(document.cellText(3, 3, 1), "X");
    EXPECT_FALSE(document.hasCell(3, 4, 1));
    EXPECT_EQ(document.cellText(3, 4, 2), "Z");
    // Row 5 lies past the table's four rows, and hasCell answers false for it instead of throwing.
    EXPECT_FALSE(document.hasCell(3, 5, 1));
    try {
        document.cellText(3, 1, 2);
        ADD_FAILURE() << "a missing cell gave a text";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("script.docx")) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("row 1, column 2")) << e.what();
    }
}

TEST(Document, ADocumentWithoutTablesSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.docx");
    writeZip(path, documentParts("<w:p><w:r><w:t>No table here</w:t></w:r></w:p>"));
    const Document document(path, Converter());
    EXPECT_EQ(document.tableCount(), 0);
    try {
        // Counting tables in such a document succeeds with 0; asking about table 1 is what throws.
        document.rowCount(1);
        ADD_FAILURE() << "a missing table gave a row count";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("holds no table")) << e.what();
    }
}

TEST(Document, ADocWithoutLibreOfficeTellsHowToProceed)
{
    try {
        Document(fixture("script.doc"), Converter());
        ADD_FAILURE() << "a .doc was read without LibreOffice";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        // The closing quote belongs to the search: a message that named script.docx would not
        // match.
        EXPECT_TRUE(message.contains("script.doc\"")) << e.what();
        EXPECT_TRUE(message.contains("libreoffice-writer-nogui")) << e.what();
        EXPECT_TRUE(message.contains(".docx")) << e.what();
    }
}
