#include "platform/office/Workbook.h"

#include "platform/office/CompoundFile.h"
#include "platform/office/FileKind.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookSource.h"
#include "platform/office/ZipPackage.h"

#include <algorithm>

namespace office {

Workbook::Workbook(const QString& path, const Converter& converter) : path_(path), stop_(converter.stop)
{
    source_ = readingFile(path, [&]() -> std::unique_ptr<WorkbookSource> {
        const FileKind kind = probeFile(path);
        if (kind == FileKind::Zip)
            return openXlsx(std::make_unique<ZipPackage>(path, stop_));
        if (kind != FileKind::Compound)
            throw ReadError(otherKindOfFile(kind, QStringLiteral("a spreadsheet (.xlsx or .xls)"),
                                            QStringLiteral("open it in a spreadsheet program and save it as .xlsx")));
        // The compound file is checked here first: an encrypted package, a damaged container or
        // one without a workbook is refused before anything else reads it.
        CompoundFile file(readCompoundFile(path, stop_), stop_);
        if (file.isEncryptedPackage())
            throw ReadError(passwordProtected());
        const std::optional<QByteArray> stream = file.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (!stream)
            throw ReadError(QStringLiteral("it is not a spreadsheet (.xlsx or .xls)"));
        if (converter.available()) {
            try {
                return openXlsx(std::make_unique<ZipPackage>(convertWithLibreOffice(path, xlsToXlsx(), converter), stop_));
            } catch (const ReadError&) {
                // LibreOffice cannot open a workbook encrypted with a password of its owner's.
                if (!isStopped(stop_) && xlsIsEncrypted(*stream))
                    throw ReadError(passwordProtected());
                throw;
            }
        }
        formulasUnread_ = true;
        return openXls(path, *stream, stop_);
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

std::optional<CellRange> Workbook::mergedInto(int sheet, int row, int column) const
{
    checkSheet(sheet);
    checkCell(row, column);
    return readingFile(path_, [&] {
        return source_->hasCells(sheet - 1) ? source_->mergedInto(sheet - 1, row, column) : std::nullopt;
    });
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

QString cellReference(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString rangeReference(const CellRange& range)
{
    return cellReference(range.firstRow, range.firstColumn) + u':' + cellReference(range.lastRow, range.lastColumn);
}

void MergedRanges::add(const CellRange& range, const QString& sheetName)
{
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return;
    if (ranges_.size() >= kMaxRanges)
        throw ReadError(QStringLiteral("its sheet \"%1\" has more than %2 merged ranges").arg(sheetName).arg(kMaxRanges));
    ranges_.push_back(range);
    sorted_ = false;
}

std::optional<CellRange> MergedRanges::covering(int row, int column)
{
    if (!sorted_) {
        std::stable_sort(ranges_.begin(), ranges_.end(),
                         [](const CellRange& a, const CellRange& b) { return a.firstRow < b.firstRow; });
        lastRowSoFar_.resize(ranges_.size());
        int last = 0;
        for (size_t i = 0; i < ranges_.size(); ++i)
            lastRowSoFar_[i] = last = std::max(last, ranges_[i].lastRow);
        sorted_ = true;
    }
    auto i = size_t(std::upper_bound(ranges_.begin(), ranges_.end(), row,
                                     [](int r, const CellRange& range) { return r < range.firstRow; })
                    - ranges_.begin());
    while (i > 0 && lastRowSoFar_[i - 1] >= row) {
        const CellRange& range = ranges_[--i];
        if (range.contains(row, column) && !(row == range.firstRow && column == range.firstColumn))
            return range;
    }
    return std::nullopt;
}

} // namespace office
