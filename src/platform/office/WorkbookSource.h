// The reader behind a Workbook: the .xlsx reader or the FreeXL reader. Sheets are counted from 0
// here, rows and columns from 1; arguments are checked by Workbook. Failures throw ReadError.
#pragma once

#include "platform/office/Workbook.h"

#include <vector>

namespace office {

class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool hasCells(int sheet) const = 0;
    virtual CellValue cell(int sheet, int row, int column) = 0;
    virtual UsedRange usedRange(int sheet) = 0;
    virtual std::optional<CellRange> mergedInto(int sheet, int row, int column) = 0;
};

// The merged ranges of one sheet, as the sheet lists them. A sheet may list at most kMaxRanges.
class MergedRanges {
public:
    static constexpr size_t kMaxRanges = 65536;

    // Throws ReadError beyond kMaxRanges; a range of one cell merges nothing and is not kept.
    void add(const CellRange& range, const QString& sheetName);
    // The range that covers the cell, the cell not being its first.
    std::optional<CellRange> covering(int row, int column);
    bool isEmpty() const { return ranges_.empty(); }

private:
    // By first row once asked; lastRowSoFar_[i] is the largest last row of ranges 0 to i, which
    // ends the search for the ranges that reach down to a row.
    std::vector<CellRange> ranges_;
    std::vector<int> lastRowSoFar_;
    bool sorted_ = true;
};

std::unique_ptr<WorkbookSource> openXlsx(std::unique_ptr<class ZipPackage> package);
// Whether the workbook stream starts an encrypted workbook.
bool xlsIsEncrypted(const QByteArray& workbookStream);
// workbookStream: the file's Workbook (or Book) stream, which FreeXL reads again from the file.
std::unique_ptr<WorkbookSource> openXls(const QString& path, const QByteArray& workbookStream, const ReadStop& stop);

} // namespace office
