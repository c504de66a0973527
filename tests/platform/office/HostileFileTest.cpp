// Files that are damaged, crafted or huge: each gives a message that names the file, in bounded
// time and memory.
#include "support/CompoundFiles.h"
#include "support/OfficeTestFiles.h"
#include "platform/office/CompoundFile.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office;
using namespace office::test;

namespace {

// Opening with WriteOnly truncates an existing file, so a test can write one path repeatedly.
// ASSERT_TRUE leaves just this helper when the open fails; the failure is recorded and the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened, without recording a failure here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the file and reads its first sheet; the message of the failure ("" when none).
QString workbookFailure(const QString& path)
{
    // Reading the used range and a cell matters as much as opening: a fault inside the sheet may
    // show only when its rows are read. Exceptions that are not a std::runtime_error pass through
    // and fail the test.
    try {
        const Workbook book(path, Converter());
        book.usedRange(1);
        book.cellText(1, 1, 1);
        return {};
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
}

// Constructs the document and asks it nothing, so a refusal seen through this helper must come
// from the constructor. Returns an empty string when construction succeeds.
QString documentFailure(const QString& path)
{
    try {
        Document document(path, Converter());
        return {};
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TEST(HostileFiles, FilesThatAreNoPackageAreRefused)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* words;
    };
    // A zip archive keeps its directory at the end. Cutting the file in half loses that directory
    // but leaves the start intact, so the expected word is "damaged" and not "not a spreadsheet".
    const QByteArray script = readFile(fixture("script.xlsx"));
    // The last case is an intact package of the other kind under an .xlsx name, so the contents
    // have to decide and not the extension.
    const Case cases[] = {
        {"text.xlsx", "Name;Text\nIntro;Hello\n", "not a spreadsheet"},
        {"empty.xlsx", "", "not a spreadsheet"},
        {"truncated.xlsx", script.left(script.size() / 2), "damaged"},
        {"document.xlsx", readFile(fixture("script.docx")), "not a spreadsheet"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        const QString message = workbookFailure(path);
        EXPECT_TRUE(message.contains(path)) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.words))) << c.name << ": " << message.toStdString();
    }
    EXPECT_TRUE(workbookFailure(dir.filePath("missing.xlsx")).contains("does not exist"));

    writeFile(dir.filePath("text.docx"), "plain text");
    EXPECT_TRUE(documentFailure(dir.filePath("text.docx")).contains("not a word-processing document"));
    // The first 900 bytes still begin like a package, so this is reported as damage, unlike the
    // plain text above.
    writeFile(dir.filePath("truncated.docx"), readFile(fixture("script.docx")).left(900));
    EXPECT_TRUE(documentFailure(dir.filePath("truncated.docx")).contains("damaged"));
    EXPECT_TRUE(documentFailure(fixture("script.xlsx")).contains("not a word-processing document"));
}

TEST(HostileFiles, PartsThatWouldUnpackTooFarAreRefusedBeforeInflating)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bomb.xlsx");

    // A sheet that claims 300 MB.
    writeZip(path, workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")));
    // The archive is first written with true sizes and then patched, so the file stays tiny while
    // its sheet claims 300 << 20 = 314572800 bytes, which is over the limit for one part.
    QByteArray archive = readFile(path);
    setDeclaredSize(archive, "xl/worksheets/sheet1.xml", 300u << 20);
    writeFile(path, archive);
    QString message = workbookFailure(path);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains("more than the limit of 200 MB")) << message.toStdString();

    // Entries that together claim more than the archive may unpack to.
    Entries entries = workbookParts(sheetXml(""));
    // Each image claims 190 MB, which is below the 200 MB limit for one part. Only the sum, 6 *
    // 190 = 1140 MB, can cause the refusal, so this case exercises the limit on the whole archive.
    for (int i = 0; i < 6; ++i)
        entries.emplace_back(QStringLiteral("xl/media/image%1.png").arg(i), QByteArray(1000, 'x'));
    writeZip(path, entries);
    archive = readFile(path);
    for (int i = 0; i < 6; ++i)
        setDeclaredSize(archive, QStringLiteral("xl/media/image%1.png").arg(i).toLatin1(), 190u << 20);
    writeFile(path, archive);
    message = workbookFailure(path);
    EXPECT_TRUE(message.contains("would unpack to more than")) << message.toStdString();

    // The same limit for one part holds for documents, and here it has to act while the Document
    // is constructed.
    const QString docx = dir.filePath("bomb.docx");
    writeZip(docx, documentParts("<w:p/>"));
    archive = readFile(docx);
    setDeclaredSize(archive, "word/document.xml", 300u << 20);
    writeFile(docx, archive);
    message = documentFailure(docx);
    EXPECT_TRUE(message.contains(docx)) << message.toStdString();
    EXPECT_TRUE(message.contains("more than the limit of 200 MB")) << message.toStdString();
}

TEST(HostileFiles, APartThatInflatesPastItsDeclaredSizeIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liar.xlsx");
    // The rows come to over 2 MB of XML, while the patched entry declares 4096 bytes. The declared
    // size passes every limit, so the mismatch can only come to light while the part is inflated.
    QByteArray rows;
    for (int r = 1; r <= 50000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>7</v></c></row>";
    writeZip(path, workbookParts(sheetXml(rows)));
    QByteArray archive = readFile(path);
    setDeclaredSize(archive, "xl/worksheets/sheet1.xml", 4096);
    writeFile(path, archive);
    const QString message = workbookFailure(path);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    // The message names the part as well as the file, since the archive as a whole gives no hint
    // which entry is wrong.
    EXPECT_TRUE(message.contains("xl/worksheets/sheet1.xml")) << message.toStdString();
}

TEST(HostileFiles, MalformedSheetsAreRefused)
{
    QTemporaryDir dir;
    // The first sheet leaves its c element open. Row 2000000 exceeds the format's 1048576 rows,
    // and column ZZZZ is number 475254, far past the last column, 16384. The final cell refers to
    // shared text 0, although no shared texts are passed to workbookParts.
    const std::pair<QByteArray, const char*> cases[] = {
        {sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), "not well-formed"},
        {sheetXml("<row r=\"2000000\"><c><v>1</v></c></row>"), "outside the sheet"},
        {sheetXml("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"), "outside the sheet"},
        {sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), "shared texts"},
    };
    for (const auto& [xml, words] : cases) {
        const QString path = dir.filePath("bad.xlsx");
        writeZip(path, workbookParts(xml));
        const QString message = workbookFailure(path);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(words))) << message.toStdString();
    }
}

TEST(HostileFiles, DeeplyNestedMarkupIsRefusedInEveryPart)
{
    QTemporaryDir dir;
    const auto deep = [](const QByteArray& name) {
        return QByteArray("<" + name + ">").repeated(100000) + QByteArray("</" + name + ">").repeated(100000);
    };
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si><si>"
        + deep("x") + "<t>b</t></si></sst>";
    const std::pair<const char*, Entries> workbooks[] = {
        {"in a cell", workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v>" + deep("x") + "</c></row>"))},
        {"in a row", workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v></c>" + deep("x") + "</row>"))},
        {"beside the rows", workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>" + deep("x")))},
        {"in the shared texts", workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>"), strings)},
    };
    for (const auto& [where, parts] : workbooks) {
        writeZip(dir.filePath("deep.xlsx"), parts);
        const QString message = workbookFailure(dir.filePath("deep.xlsx"));
        EXPECT_TRUE(message.contains("is nested too deeply")) << where << ": " << message.toStdString();
    }

    // Alike in a document, where the deep markup is read and where it is passed over.
    for (const QByteArray& body : {deep("w:customXml"),
                                   "<w:tbl><w:tr><w:tc><w:p><w:r><w:rPr>" + deep("w:x") + "</w:rPr></w:r></w:p></w:tc></w:tr></w:tbl>"}) {
        writeZip(dir.filePath("deep.docx"), documentParts(body));
        EXPECT_TRUE(documentFailure(dir.filePath("deep.docx")).contains("word/document.xml is nested too deeply"));
    }

    // Markup as deep as a part may be is read.
    const QByteArray ninety = QByteArray("<x>").repeated(90) + QByteArray("</x>").repeated(90);
    writeZip(dir.filePath("fine.xlsx"), workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v>" + ninety + "</c></row>")));
    EXPECT_EQ(Workbook(dir.filePath("fine.xlsx"), Converter()).cellText(1, 1, 1), "5");
}

TEST(HostileFiles, ExternalEntitiesAreRefusedInEveryPart)
{
    QTemporaryDir dir;
    const QByteArray declaration = "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>";
    const auto cell = [](const QByteArray& text) {
        return sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>");
    };
    Entries inBook = workbookParts(cell("x"));
    inBook[1].second = declaration + inBook[1].second.replace("name=\"Sheet1\"", "name=\"S&e;\"");
    const std::pair<const char*, Entries> workbooks[] = {
        {"a sheet cell", workbookParts(declaration + cell("&e;"))},
        {"the shared texts", workbookParts(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                                           declaration + "<sst><si><t>&e;</t></si></sst>")},
        {"the workbook part", inBook},
    };
    for (const auto& [where, parts] : workbooks) {
        writeZip(dir.filePath("entity.xlsx"), parts);
        const QString message = workbookFailure(dir.filePath("entity.xlsx"));
        EXPECT_TRUE(message.contains("declares the external entity \"e\", which is not read")) << where << ": " << message.toStdString();
    }
    Entries document = documentParts("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>&e;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
    document[1].second.prepend(declaration);
    writeZip(dir.filePath("entity.docx"), document);
    EXPECT_TRUE(documentFailure(dir.filePath("entity.docx")).contains("word/document.xml declares the external entity"));

    // An entity declared inside the part is well-formed and read.
    writeZip(dir.filePath("internal.xlsx"), workbookParts("<!DOCTYPE x [<!ENTITY e \"inside\">]>" + cell("&e;")));
    EXPECT_EQ(Workbook(dir.filePath("internal.xlsx"), Converter()).cellText(1, 1, 1), "inside");
}

TEST(HostileFiles, PagesAndTextWithTheNameOfAWorkbookSayWhatTheyAre)
{
    QTemporaryDir dir;
    const QString save = QStringLiteral(", not a spreadsheet (.xlsx or .xls): open it in a spreadsheet program and save it as .xlsx.");
    QByteArray unicodeText("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("Name\tText\r\nIntro\tHello\r\n"))
        unicodeText += char(c.unicode() & 0xFF) + QByteArray(1, '\0');
    const std::pair<QByteArray, QString> cases[] = {
        {"<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><body><table><tr><td>Intro</td></tr></table></body></html>",
         "it is a web page (HTML)"},
        {"\xEF\xBB\xBF  <!DOCTYPE html>\n<html><body>x</body></html>", "it is a web page (HTML)"},
        {"<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"></Workbook>",
         "it is an XML spreadsheet of Excel 2003"},
        {"Name\tText\nIntro\tHello world\n", "it is tab-separated text"},
        {unicodeText, "it is tab-separated text"},
        {"Name;Text\nIntro;Hello\n", "it is plain text"},
    };
    for (const auto& [bytes, what] : cases) {
        writeFile(dir.filePath("script.xls"), bytes);
        const QString message = workbookFailure(dir.filePath("script.xls"));
        EXPECT_TRUE(message.endsWith(": " + what + save)) << message.toStdString();
    }
    // Not text: the message stays the plain one.
    writeFile(dir.filePath("script.xls"), QByteArray("\x01\x02\x03binary", 9));
    EXPECT_TRUE(workbookFailure(dir.filePath("script.xls")).endsWith(": it is not a spreadsheet (.xlsx or .xls)."));

    writeFile(dir.filePath("script.doc"), "<html><body><p>Script</p></body></html>");
    EXPECT_TRUE(documentFailure(dir.filePath("script.doc"))
                    .endsWith(": it is a web page (HTML), not a word-processing document (.docx or .doc): open it in a word "
                              "processor and save it as .docx."));
}

TEST(HostileFiles, ACompoundFileOfManyRootsIsReadOnce)
{
    // 40,960 root entries that each name the same 5 MB chain, as a workbook would hold its mini
    // stream: the chain is read once, for the one root of the file.
    QTemporaryDir dir;
    const QByteArray bare = manyRootCompoundFile(40960, 5 << 20);
    EXPECT_GT(bare.size(), 10 << 20);
    writeFile(dir.filePath("roots.xls"), bare);
    EXPECT_TRUE(workbookFailure(dir.filePath("roots.xls")).endsWith(": it is not a spreadsheet (.xlsx or .xls)."));
    writeFile(dir.filePath("roots.doc"), bare);
    EXPECT_TRUE(documentFailure(dir.filePath("roots.doc")).endsWith(": it is not a word-processing document (.docx or .doc)."));

    // The same roots beside a real workbook stream, which lies in the mini stream.
    CompoundFile script(readFile(fixture("script.xls")));
    writeFile(dir.filePath("script.xls"),
              manyRootCompoundFile(40960, 5 << 20, {{QStringLiteral("Workbook"), *script.stream({QStringLiteral("Workbook")})}}));
    const Workbook book(dir.filePath("script.xls"), Converter());
    EXPECT_EQ(book.sheetNames(), QStringList({"Intro", "Main"}));
    EXPECT_EQ(book.cellText(1, 2, 2), "Welcome to the course");
}

TEST(HostileFiles, AStoppedReadEndsWithoutReadingFurther)
{
    QTemporaryDir dir;
    Converter stopped;
    stopped.stop = std::make_shared<std::atomic<bool>>(true);
    const auto failure = [](auto&& read) {
        try {
            read();
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_TRUE(failure([&] { Workbook(fixture("script.xls"), stopped); }).endsWith(": its reading was stopped."));
    EXPECT_TRUE(failure([&] { Document(fixture("script.docx"), stopped); }).endsWith(": its reading was stopped."));
    EXPECT_TRUE(failure([&] { CompoundFile(readFile(fixture("script.doc")), stopped.stop); }).contains("its reading was stopped"));

    // A workbook opened before the stop reads no sheet after it.
    writeGeneratedWorkbook(dir.filePath("long.xlsx"), 100000, [](qint64 n) {
        return "<row r=\"" + QByteArray::number(n) + "\"><c r=\"A" + QByteArray::number(n) + "\"><v>1</v></c></row>";
    });
    Converter later;
    later.stop = std::make_shared<std::atomic<bool>>(false);
    const Workbook book(dir.filePath("long.xlsx"), later);
    *later.stop = true;
    EXPECT_TRUE(failure([&] { book.cellText(1, 1, 1); }).endsWith(": its reading was stopped."));

    // A conversion is not started once stopped.
    QTemporaryDir bin;
    const QString started = bin.filePath("started");
    stopped.program = bin.filePath("fake-soffice");
    QFile program(stopped.program);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\ntouch '" + QFile::encodeName(started) + "'\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(failure([&] { convertWithLibreOffice(fixture("script.doc"), docToDocx(), stopped); }).contains("stopped"));
    EXPECT_FALSE(QFile::exists(started));
}

TEST(HostileFiles, XlsFilesThatFreeXlCannotReadSafelyAreRefused)
{
    QTemporaryDir dir;
    // A few kilobytes whose sheets claim 65536 rows by 256 columns each.
    QString message = workbookFailure(fixture("dimensions.xls"));
    // At 65536 * 256 = 16777216 cells for each sheet, the claimed dimensions are out of proportion
    // to the file. The message has to point to the LibreOffice package as the other way to read
    // it.
    EXPECT_TRUE(message.contains("dimensions.xls")) << message.toStdString();
    EXPECT_TRUE(message.contains("libreoffice-calc-nogui")) << message.toStdString();

    const QByteArray xls = readFile(fixture("script.xls"));
    // One cut falls near the start and one in the middle, so both an early and a late end of data
    // must be reported as damage.
    for (const qsizetype length : {qsizetype(600), xls.size() / 2}) {
        const QString path = dir.filePath("truncated.xls");
        writeFile(path, xls.left(length));
        message = workbookFailure(path);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains("damaged")) << message.toStdString();
    }
}

TEST(HostileFiles, AMillionRowSheetIsReadInBoundedWindows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("million.xlsx");
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Header</t></si></sst>";
    // The generator is called with the row number. Row 1 refers to shared text 0, and every later
    // row holds its own number, so the expected text of a row can be told from its position: row
    // 501 gives "501".
    writeGeneratedWorkbook(path, 1000000, [](qint64 n) {
        const QByteArray number = QByteArray::number(n);
        if (n == 1)
            return QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        return "<row r=\"" + number + "\"><c r=\"A" + number + "\"><v>" + number + "</v></c></row>";
    }, strings);

    const Workbook book(path, Converter());
    EXPECT_EQ(book.cellText(1, 1, 1), "Header");
    EXPECT_EQ(book.cellText(1, 501, 1), "501");
    // Row 502 exists but has no cell in column 2; that reads as an empty text and is no error.
    EXPECT_EQ(book.cellText(1, 502, 2), "");
    // The range is asked for after single cells were read, and it must still cover the whole sheet
    // and not just the rows read so far.
    const UsedRange range = book.usedRange(1);
    EXPECT_EQ(range.lastRow, 1000000);
    EXPECT_EQ(range.lastColumn, 1);
    // Row 1000001 is past the last used row but within the 1048576 rows a sheet can have, so it is
    // empty and not refused.
    EXPECT_EQ(book.cellText(1, 1000001, 1), "");
}
