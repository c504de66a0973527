#include "platform/office/Workbook.h"

#include "platform/office/CompoundFile.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookSource.h"
#include "platform/office/ZipPackage.h"

namespace office {

Workbook::Workbook(const QString& path, const Converter& converter) : path_(path)
{
    source_ = readingFile(path, [&]() -> std::unique_ptr<WorkbookSource> {
        const FileKind kind = probeFile(path);
        if (kind == FileKind::Zip)
            return openXlsx(std::make_unique<ZipPackage>(path));
        if (kind != FileKind::Compound)
            throw ReadError(QStringLiteral("it is not a spreadsheet (.xlsx or .xls)"));
        // The compound file is checked here first: an encrypted package, a damaged container or
        // one without a workbook is refused before anything else reads it.
        const QByteArray file = readCompoundFile(path);
        if (isEncryptedPackage(file))
            throw ReadError(passwordProtected());
        const std::optional<QByteArray> stream = findCompoundStream(file, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (!stream)
            throw ReadError(QStringLiteral("it is not a spreadsheet (.xlsx or .xls)"));
        if (converter.available()) {
            try {
                return openXlsx(std::make_unique<ZipPackage>(convertWithLibreOffice(path, xlsToXlsx(), converter)));
            } catch (const ReadError&) {
                // LibreOffice cannot open a workbook encrypted with a password of its owner's.
                if (xlsIsEncrypted(*stream))
                    throw ReadError(passwordProtected());
                throw;
            }
        }
        formulasUnread_ = true;
        return openXls(path, *stream);
    });
}

Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

int Workbook::sheetCount() const
{
    return int(source_->sheetNames().size());
}

QStringList Workbook::sheetNames() const
{
    return source_->sheetNames();
}

QString Workbook::sheetName(int sheet) const
{
    checkSheet(sheet);
    return source_->sheetNames().at(sheet - 1);   // at(): no copy of a shared list
}

int Workbook::sheetNumber(const QString& name) const
{
    // Sheet names are unique regardless of case.
    const QStringList names = source_->sheetNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    return 0;
}

bool Workbook::hasCells(int sheet) const
{
    checkSheet(sheet);
    return source_->hasCells(sheet - 1);
}

CellValue Workbook::cell(int sheet, int row, int column) const
{
    checkSheet(sheet);
    checkCell(row, column);
    return readingFile(path_, [&] {
        if (!source_->hasCells(sheet - 1))
            throw ReadError(QStringLiteral("its sheet \"%1\" is a chart sheet and has no cells").arg(sheetName(sheet)));
        return source_->cell(sheet - 1, row, column);
    });
}

UsedRange Workbook::usedRange(int sheet) const
{
    checkSheet(sheet);
    return readingFile(path_, [&] { return source_->hasCells(sheet - 1) ? source_->usedRange(sheet - 1) : UsedRange(); });
}

void Workbook::checkSheet(int sheet) const
{
    if (sheet < 1 || sheet > sheetCount())
        throw fileError(path_, QStringLiteral("it has no sheet %1").arg(sheet));
}

void Workbook::checkCell(int row, int column) const
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw fileError(path_, QStringLiteral("row %1, column %2 lies outside a sheet").arg(row).arg(column));
}

} // namespace office
