#include "platform/office/Document.h"

#include "platform/office/ReadError.h"
#include "platform/office/XmlPart.h"
#include "platform/office/ZipPackage.h"

#include <cstring>

namespace office {

namespace {

using Table = std::vector<std::vector<std::optional<QString>>>;

bool isOneOf(const pugi::xml_node& node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (isNamed(node, name))
            return true;
    return false;
}

// Calls visit for each child named name, looking through content controls and custom markup that
// may wrap tables, rows and cells.
template <typename Visit>
void eachWrapped(const pugi::xml_node& parent, const char* name, Visit&& visit)
{
    for (pugi::xml_node node : parent.children()) {
        if (isNamed(node, name))
            visit(node);
        else if (isNamed(node, "sdt"))
            eachWrapped(child(node, "sdtContent"), name, visit);
        else if (isNamed(node, "customXml"))
            eachWrapped(node, name, visit);
    }
}

// The text of a paragraph's runs as the document shows it: deleted revisions, field codes,
// drawings and text boxes left out.
void appendRunText(const pugi::xml_node& parent, QString& text)
{
    for (pugi::xml_node node : parent.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (isNamed(node, "t")) {
            text += QString::fromUtf8(node.text().get());
        } else if (isOneOf(node, {"tab", "ptab"})) {
            text += u'\t';
        } else if (isNamed(node, "br")) {
            const char* type = attribute(node, "type").value();
            text += std::strcmp(type, "page") == 0 ? u'\f' : std::strcmp(type, "column") == 0 ? u'\x0E' : u'\v';
        } else if (isNamed(node, "cr")) {
            text += u'\v';
        } else if (isNamed(node, "noBreakHyphen")) {
            text += u'\x1E';
        } else if (isNamed(node, "softHyphen")) {
            text += u'\x1F';
        } else if (isNamed(node, "sym")) {
            bool ok = false;
            const uint code = QString::fromUtf8(attribute(node, "char").value()).toUInt(&ok, 16);
            if (ok && code > 0 && code <= 0xFFFF)
                text += QChar(char16_t(code));
        } else if (!isOneOf(node, {"pPr", "rPr", "del", "moveFrom", "delText", "instrText", "drawing", "pict", "object",
                                   "AlternateContent", "rt", "fldData"})) {
            appendRunText(node, text);
        }
    }
}

void cellParagraphs(const pugi::xml_node& cell, QStringList& paragraphs)
{
    for (pugi::xml_node node : cell.children()) {
        if (isNamed(node, "p")) {
            QString text;
            appendRunText(node, text);
            paragraphs << text;
        } else if (isNamed(node, "tbl")) {
            eachWrapped(node, "tr", [&](const pugi::xml_node& row) {
                eachWrapped(row, "tc", [&](const pugi::xml_node& inner) { cellParagraphs(inner, paragraphs); });
            });
        } else if (isNamed(node, "sdt")) {
            cellParagraphs(child(node, "sdtContent"), paragraphs);
        } else if (isNamed(node, "customXml")) {
            cellParagraphs(node, paragraphs);
        }
    }
}

Table readTable(const pugi::xml_node& node)
{
    Table table;
    eachWrapped(node, "tr", [&](const pugi::xml_node& row) {
        auto& cells = table.emplace_back();
        eachWrapped(row, "tc", [&](const pugi::xml_node& cell) {
            const pugi::xml_node merge = child(child(cell, "tcPr"), "vMerge");
            if (merge && std::strcmp(attribute(merge, "val").value(), "restart") != 0) {
                cells.emplace_back();
                return;
            }
            QStringList paragraphs;
            cellParagraphs(cell, paragraphs);
            cells.emplace_back(paragraphs.join(u'\r'));
        });
    });
    return table;
}

std::vector<Table> readTables(const ZipPackage& package)
{
    const QString main = ZipPackage::targetOf(package.relationships(QString()), QStringLiteral("officeDocument"));
    if (main.isEmpty() || !package.contains(main))
        throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
    const XmlPart document(package, main);
    if (!isNamed(document.root(), "document"))
        throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
    std::vector<Table> tables;
    eachWrapped(child(document.root(), "body"), "tbl", [&](const pugi::xml_node& node) { tables.push_back(readTable(node)); });
    return tables;
}

} // namespace

Document::Document(const QString& path, const Converter& converter) : path_(path)
{
    tables_ = readingFile(path, [&] {
        const FileKind kind = probeFile(path);
        if (kind == FileKind::Zip)
            return readTables(ZipPackage(path));
        if (kind == FileKind::Other)
            throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
        if (!converter.available())
            throw ReadError(QStringLiteral("a .doc document can be read only with LibreOffice (install the package "
                                           "libreoffice-writer-nogui), or once it is saved as .docx"));
        return readTables(ZipPackage(convertWithLibreOffice(path, QStringLiteral("docx"), converter)));
    });
}

const Document::Table& Document::table(int table) const
{
    if (table < 1 || table > tableCount())
        throw fileError(path_, tableCount() == 0 ? QStringLiteral("it holds no table") : QStringLiteral("it has no table %1").arg(table));
    return tables_[size_t(table - 1)];
}

int Document::rowCount(int t) const
{
    return int(table(t).size());
}

int Document::columnCount(int t) const
{
    size_t columns = 0;
    for (const Row& row : table(t))
        columns = std::max(columns, row.size());
    return int(columns);
}

bool Document::hasCell(int t, int row, int column) const
{
    const Table& cells = table(t);
    return row >= 1 && size_t(row) <= cells.size() && column >= 1 && size_t(column) <= cells[size_t(row - 1)].size()
        && cells[size_t(row - 1)][size_t(column - 1)].has_value();
}

QString Document::cellText(int t, int row, int column) const
{
    if (!hasCell(t, row, column))
        throw fileError(path_, QStringLiteral("its table %1 has no cell at row %2, column %3 (merged or missing cells)")
                                   .arg(t).arg(row).arg(column));
    return *tables_[size_t(t - 1)][size_t(row - 1)][size_t(column - 1)];
}

} // namespace office
