/*
 * Builds the parts of minimal workbooks and documents as XML text in memory and packs them into
 * zip files. The part functions return a list of names and bytes that a test may change or extend
 * before it hands it to writeZip(). The relationship parts have to agree with the list, because
 * they name the paths where a reader looks for the other parts.
 */
#include "support/OfficeFiles.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>

namespace test {

void writeZip(const QString& path, const Entries& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw std::runtime_error("cannot create test archive");
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them only in
        // zip_close, so entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // With the overwrite flag, a later entry replaces an earlier one of the same name.
        if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("cannot add to test archive");
    }
    // The archive is written here, so most write errors show up only at this call.
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write test archive");
}

namespace {

// The package's root relationships. %1 takes the path of the main part; callers replace it in a
// copy, so the constant keeps its placeholder.
const QByteArray kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"%1\"/></Relationships>";

// Returns everything but the worksheet, which the relationships already name, so the caller has to
// add xl/worksheets/sheet1.xml.
Entries bookFrame(bool sharedStrings)
{
    QByteArray bookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>";
    // Named only when the part will exist, so that the relationship never points at nothing.
    if (sharedStrings)
        bookRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                    "Target=\"sharedStrings.xml\"/>";
    bookRels += "</Relationships>";
    return {{QStringLiteral("_rels/.rels"), QByteArray(kRels).replace("%1", "xl/workbook.xml")},
            {QStringLiteral("xl/workbook.xml"),
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels}};
}

} // namespace

// The rows go in as they are, so they must be well-formed XML with their texts already escaped.
QByteArray sheetXml(const QByteArray& rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
        + "</sheetData></worksheet>";
}

// Empty shared strings leave out both the part and its relationship.
Entries workbookParts(const QByteArray& sheet, const QByteArray& sharedStrings)
{
    Entries entries = bookFrame(!sharedStrings.isEmpty());
    entries.emplace_back(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    if (!sharedStrings.isEmpty())
        entries.emplace_back(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    return entries;
}

// The body is inserted unescaped and may use the w: prefix, which is declared on the element
// around it.
Entries documentParts(const QByteArray& body)
{
    return {{QStringLiteral("_rels/.rels"), QByteArray(kRels).replace("%1", "word/document.xml")},
            {QStringLiteral("word/document.xml"),
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body
                 + "</w:body></w:document>"}};
}

}  // namespace test
