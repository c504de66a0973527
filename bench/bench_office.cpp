// Small hostile script files, made here, read the way the script import reads them: a workbook
// whose workbook part lists hundreds of thousands of sheets and relationships, documents whose
// first table holds millions of empty cells or rows, an .xls whose allocation table loops, and
// compound files (.xls, .doc) whose directory holds tens of thousands of root entries that each
// name the same chain of megabytes. Each gives the time of the read and the process's peak memory
// above what it held before.
#include "BenchMain.h"
#include "ProcessMemory.h"
#include "support/CompoundFiles.h"
#include "platform/office/Converter.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"
#include "workbench/ScriptImport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    zip_close(zip);
}

const QByteArray kRootRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/officeDocument\" Target=\"%1\"/></Relationships>";

// A workbook of many sheet entries and relationships; every entry names one real sheet part.
QString manySheets(int sheets, int relationships)
{
    const QString path = folder().filePath(QStringLiteral("sheets_%1_%2.xlsx").arg(sheets).arg(relationships));
    if (QFileInfo::exists(path))
        return path;
    QByteArray book = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (int k = 0; k < sheets; ++k)
        book += "<sheet name=\"S" + QByteArray::number(k) + "\" sheetId=\"" + QByteArray::number(k + 1) + "\" r:id=\"rId"
            + QByteArray::number(k % relationships) + "\"/>";
    book += "</sheets></workbook>";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int k = relationships - 1; k >= 0; --k)
        rels += "<Relationship Id=\"rId" + QByteArray::number(k) + "\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    rels += "</Relationships>";
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Hello world</t></is></c></row>"
                             "</sheetData></worksheet>";
    writeZip(path, {{"_rels/.rels", QByteArray(kRootRels).replace("%1", "xl/workbook.xml")},
                    {"xl/workbook.xml", book},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/worksheets/sheet1.xml", sheet}});
    return path;
}

// A document whose first table holds rows of empty cells.
QString emptyCells(int rows, int cellsPerRow)
{
    const QString path = folder().filePath(QStringLiteral("cells_%1_%2.docx").arg(rows).arg(cellsPerRow));
    if (QFileInfo::exists(path))
        return path;
    const QByteArray row = cellsPerRow == 0 ? QByteArray("<w:tr/>")
                                            : "<w:tr>" + QByteArray("<w:tc/>").repeated(cellsPerRow) + "</w:tr>";
    const QByteArray document = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                "<w:body><w:tbl>" + row.repeated(rows) + "</w:tbl></w:body></w:document>";
    writeZip(path, {{"_rels/.rels", QByteArray(kRootRels).replace("%1", "word/document.xml")},
                    {"word/document.xml", document}});
    return path;
}

// A compound file of the given size whose chain of allocation-table sectors runs through every
// sector, each listing sector 0 again as a table sector, and whose header claims every possible
// table sector; the directory's chain then loops on sector 0.
QString loopingXls(qint64 bytes)
{
    const QString path = folder().filePath(QStringLiteral("looping_%1.xls").arg(bytes));
    if (QFileInfo::exists(path))
        return path;
    QByteArray file(bytes, '\0');
    const auto put32 = [&](qint64 at, quint32 value) {
        for (int k = 0; k < 4; ++k)
            file[at + k] = char((value >> (8 * k)) & 0xFF);
    };
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    file[0x1A] = 0x3E;
    file[0x1C] = char(0xFE);
    file[0x1D] = char(0xFF);
    file[0x1E] = 9;    // 512-byte sectors
    file[0x20] = 6;    // 64-byte mini sectors
    put32(0x2C, 0xFFFFFFF0u);   // table sectors claimed
    put32(0x30, 0);             // the directory starts at sector 0
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFEu);
    put32(0x44, 1);             // the chain of further table sectors starts at sector 1
    put32(0x48, 0xFFFFFFF0u);
    const qint64 sectors = bytes / 512 - 1;
    for (qint64 s = 1; s < sectors; ++s) {
        const qint64 at = (s + 1) * 512;
        put32(at + 508, s + 1 < sectors ? quint32(s + 1) : 0xFFFFFFFEu);
    }
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(file);
    return path;
}

// A compound file of roots root entries, each naming one chain of chainBytes; no workbook or
// document in it.
QString manyRoots(int roots, qint64 chainBytes, const char* suffix)
{
    const QString path = folder().filePath(QStringLiteral("roots_%1_%2.%3").arg(roots).arg(chainBytes).arg(QLatin1String(suffix)));
    if (QFileInfo::exists(path))
        return path;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(office::test::manyRootCompoundFile(roots, chainBytes));
    return path;
}

void measure(benchmark::State& state, const std::function<QString()>& read)
{
    QString outcome;
    double peak = 0;
    for (auto _ : state) {
        const double before = bench::statusBytes("VmRSS");
        bench::resetPeakMemory();
        outcome = read();
        peak = std::max(peak, bench::statusBytes("VmHWM") - before);
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.SetLabel(outcome.left(140).toStdString());
}

// What the import does with a workbook: open it, list the sheets for the picker, read the first.
QString importWorkbook(const QString& path, const office::Converter& converter = office::Converter())
{
    try {
        const office::Workbook book(path, converter);
        const QStringList names = book.sheetNames();
        const workbench::ImportedScript script = workbench::ReadSheetScript(
            book, 1, {}, false, {QStringLiteral("N"), workbench::NamingNumbers{1, 1}, QString()});
        return QStringLiteral("%1 sheets, %2 rows").arg(names.size()).arg(script.rows.size());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QString importDocument(const QString& path, const office::Converter& converter = office::Converter())
{
    try {
        const office::Document document(path, converter, workbench::ScriptDocumentScope());
        const workbench::ImportedScript script =
            workbench::ReadDocumentScript(document, {QStringLiteral("N"), workbench::NamingNumbers{1, 1}, QString()});
        return QStringLiteral("%1 rows").arg(script.rows.size());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

void BM_WorkbookOfManySheets(benchmark::State& state)
{
    const QString path = manySheets(int(state.range(0)), int(state.range(1)));
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    measure(state, [&] { return importWorkbook(path); });
}
BENCHMARK(BM_WorkbookOfManySheets)->Args({300000, 100000})->Args({500000, 200000})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentOfEmptyCells(benchmark::State& state)
{
    const QString path = emptyCells(int(state.range(0)), int(state.range(1)));
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    measure(state, [&] { return importDocument(path); });
}
// 27 million empty cells in 500 rows; 27 million empty rows.
BENCHMARK(BM_DocumentOfEmptyCells)->Args({500, 54000})->Args({27000000, 0})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XlsWithALoopingAllocationTable(benchmark::State& state)
{
    const QString path = loopingXls(state.range(0));
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    measure(state, [&] { return importWorkbook(path); });
}
BENCHMARK(BM_XlsWithALoopingAllocationTable)->Arg(10 << 20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) root entries naming a chain of range(1) bytes; range(2): 0 a .xls, 1 the same .xls with
// LibreOffice installed, 2 a .doc.
void BM_CompoundFileOfManyRoots(benchmark::State& state)
{
    const int kind = int(state.range(2));
    const QString path = manyRoots(int(state.range(0)), state.range(1), kind == 2 ? "doc" : "xls");
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    const office::Converter converter = kind == 1 ? office::Converter::installed() : office::Converter();
    if (kind == 1 && !converter.available()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    measure(state, [&] { return kind == 2 ? importDocument(path, converter) : importWorkbook(path, converter); });
}
// The 2.6 MB and the 10.5 MB file.
BENCHMARK(BM_CompoundFileOfManyRoots)
    ->Args({10240, 1280 << 10, 0})
    ->Args({40960, 5 << 20, 0})
    ->Args({40960, 5 << 20, 1})
    ->Args({40960, 5 << 20, 2})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
