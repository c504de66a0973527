#include "platform/office/Document.h"

#include "platform/office/CompoundFile.h"
#include "platform/office/FileKind.h"
#include "platform/office/ReadError.h"
#include "platform/office/XmlPart.h"
#include "platform/office/ZipPackage.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace office {

namespace {

using Table = Document::Table;

// The tables kept are held in memory; a document is refused once they would take more than this
// (their texts, and every paragraph, cell and row counted at what it costs to hold).
constexpr qint64 kMaxTableBytes = 32LL << 20;

// Reads the tables of the main part. Each reading function gets the depth of the element whose
// content it reads (the body at 2); markup nested beyond kMaxXmlDepth is refused.
class DocumentReader {
public:
    DocumentReader(QIODevice* device, QString part, const DocumentScope& scope)
        : xml_(device), part_(std::move(part)), scope_(scope)
    {
    }

    std::vector<Table> tables(const QIODevice& device)
    {
        std::vector<Table> tables;
        if (!readRootElement(xml_) || xml_.name() != u"document") {
            if (xml_.hasError())
                throw ReadError(xmlFailure(xml_, device, part_));
            throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
        }
        done_ = scope_.tables <= 0;
        while (!done_ && xml_.readNextStartElement()) {
            if (xml_.name() == u"body")
                eachWrapped(u"tbl", 2, [&](int depth) {
                    tables.push_back(table(depth, int(tables.size()) + 1 == scope_.tables));
                    done_ = done_ || int(tables.size()) >= scope_.tables;
                });
            else
                skipElement(xml_, 2);
        }
        if (xml_.hasError())
            throw ReadError(xmlFailure(xml_, device, part_));
        return tables;
    }

private:
    // The content of an element at depth holds elements at depth + 1.
    void enter(int depth) const
    {
        if (depth >= kMaxXmlDepth)
            throw ReadError(QStringLiteral("its part %1 is nested too deeply").arg(part_));
    }

    // Calls visit with the depth of each child element named name (which visit reads to its end),
    // looking through content controls and custom markup that may wrap tables, rows and cells.
    template <typename Visit>
    void eachWrapped(QStringView name, int depth, Visit&& visit)
    {
        enter(depth);
        while (!done_ && xml_.readNextStartElement()) {
            if (xml_.name() == name) {
                visit(depth + 1);
            } else if (xml_.name() == u"sdt") {
                enter(depth + 1);
                while (!done_ && xml_.readNextStartElement()) {
                    if (xml_.name() == u"sdtContent")
                        eachWrapped(name, depth + 2, visit);
                    else
                        skipElement(xml_, depth + 2);
                }
            } else if (xml_.name() == u"customXml") {
                eachWrapped(name, depth + 1, visit);
            } else {
                skipElement(xml_, depth + 1);
            }
        }
    }

    // A table at depth; once it has the rows the scope keeps, a further row marks it cut and, in
    // the last table kept, ends the reading.
    Table table(int depth, bool last)
    {
        Table kept;
        eachWrapped(u"tr", depth, [&](int rowDepth) {
            if (int(kept.rows.size()) >= scope_.rows) {
                kept.rowsCut = true;
                done_ = last;
                skipElement(xml_, rowDepth);
                return;
            }
            Document::Row& row = kept.rows.emplace_back();
            hold(qint64(sizeof(Document::Row)));
            eachWrapped(u"tc", rowDepth, [&](int cellDepth) {
                if (row.cellCount++ >= scope_.columns) {
                    skipElement(xml_, cellDepth);
                    return;
                }
                row.cells.push_back(cell(cellDepth));
                hold(qint64(sizeof(std::optional<QString>)));
            });
        });
        return kept;
    }

    void hold(qint64 bytes)
    {
        held_ += bytes;
        if (held_ > kMaxTableBytes)
            throw ReadError(QStringLiteral("its tables hold more text than can be read"));
    }

    // A cell that continues a vertical merge has no text of its own.
    std::optional<QString> cell(int depth)
    {
        QStringList paragraphs;
        bool continuesMerge = false;
        cellContent(depth, paragraphs, continuesMerge);
        if (continuesMerge)
            return std::nullopt;
        QString text = paragraphs.join(u'\r');
        hold(2 * text.size());
        return text;
    }

    void cellContent(int depth, QStringList& paragraphs, bool& continuesMerge)
    {
        enter(depth);
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"tcPr") {
                enter(depth + 1);
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == u"vMerge")
                        continuesMerge = attributeValue(xml_, u"val") != u"restart";
                    skipElement(xml_, depth + 2);
                }
            } else if (xml_.name() == u"p") {
                QString text;
                runText(depth + 1, text);
                hold(qint64(sizeof(QString)) + 2 * text.size());
                paragraphs << text;
            } else if (xml_.name() == u"tbl") {
                // A nested table's paragraphs belong to this cell.
                bool nestedMerge = false;
                eachWrapped(u"tr", depth + 1, [&](int rowDepth) {
                    eachWrapped(u"tc", rowDepth, [&](int cellDepth) { cellContent(cellDepth, paragraphs, nestedMerge); });
                });
            } else if (xml_.name() == u"sdt") {
                enter(depth + 1);
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == u"sdtContent")
                        cellContent(depth + 2, paragraphs, continuesMerge);
                    else
                        skipElement(xml_, depth + 2);
                }
            } else if (xml_.name() == u"customXml") {
                cellContent(depth + 1, paragraphs, continuesMerge);
            } else {
                skipElement(xml_, depth + 1);
            }
        }
    }

    // The text of a paragraph's runs as the document shows it: deleted revisions, field codes,
    // drawings and text boxes left out.
    void runText(int depth, QString& text)
    {
        enter(depth);
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == u"t") {
                text += xml_.readElementText();
                continue;
            }
            if (name == u"tab" || name == u"ptab") {
                text += u'\t';
            } else if (name == u"br") {
                const QString type = attributeValue(xml_, u"type");
                text += type == u"page" ? u'\f' : type == u"column" ? u'\x0E' : u'\v';
            } else if (name == u"cr") {
                text += u'\v';
            } else if (name == u"noBreakHyphen") {
                text += u'\x1E';
            } else if (name == u"softHyphen") {
                text += u'\x1F';
            } else if (name == u"sym") {
                bool ok = false;
                const uint code = attributeValue(xml_, u"char").toUInt(&ok, 16);
                if (ok && code > 0 && code <= 0xFFFF)
                    text += QChar(char16_t(code));
            } else if (!(name == u"pPr" || name == u"rPr" || name == u"del" || name == u"moveFrom" || name == u"delText"
                         || name == u"instrText" || name == u"drawing" || name == u"pict" || name == u"object"
                         || name == u"AlternateContent" || name == u"rt" || name == u"fldData")) {
                runText(depth + 1, text);
                continue;
            }
            skipElement(xml_, depth + 1);
        }
    }

    QXmlStreamReader xml_;
    QString part_;
    DocumentScope scope_;
    bool done_ = false;   // everything the scope keeps is read
    qint64 held_ = 0;
};

std::vector<Table> readTables(const ZipPackage& package, const DocumentScope& scope)
{
    const QString main = ZipPackage::targetOf(package.relationships(QString()), QStringLiteral("officeDocument"));
    if (main.isEmpty() || !package.contains(main))
        throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
    const auto device = package.stream(main);
    return DocumentReader(device.get(), main, scope).tables(*device);
}

} // namespace

Document::Document(const QString& path, const Converter& converter, const DocumentScope& scope) : path_(path)
{
    const ReadStop& stop = converter.stop;
    tables_ = readingFile(path, [&] {
        const FileKind kind = probeFile(path);
        if (kind == FileKind::Zip)
            return readTables(ZipPackage(path, stop), scope);
        if (kind != FileKind::Compound && kind != FileKind::Rtf)
            throw ReadError(otherKindOfFile(kind, QStringLiteral("a word-processing document (.docx or .doc)"),
                                            QStringLiteral("open it in a word processor and save it as .docx")));
        // A compound file is checked here first: an encrypted package, a damaged container or one
        // without a document is refused before LibreOffice reads it.
        bool encrypted = false;
        if (kind == FileKind::Compound) {
            CompoundFile file(readCompoundFile(path, stop), stop);
            if (file.isEncryptedPackage())
                throw ReadError(passwordProtected());
            const std::optional<QByteArray> stream = file.stream({QStringLiteral("WordDocument")});
            if (!stream)
                throw ReadError(QStringLiteral("it is not a word-processing document (.docx or .doc)"));
            encrypted = isEncryptedWordStream(*stream);
        }
        if (!converter.available()) {
            if (encrypted)
                throw ReadError(passwordProtected());
            throw ReadError(QStringLiteral("a .doc document can be read only with LibreOffice (install the package "
                                           "libreoffice-writer-nogui), or once it is saved as .docx"));
        }
        try {
            return readTables(ZipPackage(convertWithLibreOffice(path, kind == FileKind::Rtf ? rtfToDocx() : docToDocx(), converter),
                                         stop),
                              scope);
        } catch (const ReadError&) {
            // LibreOffice cannot open a document encrypted with a password of its owner's.
            if (encrypted && !isStopped(stop))
                throw ReadError(passwordProtected());
            throw;
        }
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
    return int(table(t).rows.size());
}

bool Document::rowsCut(int t) const
{
    return table(t).rowsCut;
}

int Document::columnCount(int t) const
{
    int columns = 0;
    for (const Row& row : table(t).rows)
        columns = std::max(columns, row.cellCount);
    return columns;
}

bool Document::hasCell(int t, int row, int column) const
{
    const Table& kept = table(t);
    if (row < 1 || size_t(row) > kept.rows.size() || column < 1)
        return false;
    const auto& cells = kept.rows[size_t(row - 1)].cells;
    return size_t(column) <= cells.size() && cells[size_t(column - 1)].has_value();
}

QString Document::cellText(int t, int row, int column) const
{
    if (!hasCell(t, row, column))
        throw fileError(path_, QStringLiteral("its table %1 has no cell at row %2, column %3 (merged or missing cells)")
                                   .arg(t).arg(row).arg(column));
    return *tables_[size_t(t - 1)].rows[size_t(row - 1)].cells[size_t(column - 1)];
}

} // namespace office
