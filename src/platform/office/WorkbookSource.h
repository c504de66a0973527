// The reader behind a Workbook: the .xlsx reader or the FreeXL reader. Sheets are counted from 0
// here, rows and columns from 1; arguments are checked by Workbook. Failures throw ReadError.
#pragma once

#include "platform/office/Workbook.h"

namespace office {

class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool hasCells(int sheet) const = 0;
    virtual CellValue cell(int sheet, int row, int column) = 0;
    virtual UsedRange usedRange(int sheet) = 0;
};

std::unique_ptr<WorkbookSource> openXlsx(std::unique_ptr<class ZipPackage> package);
// workbookStream: the file's Workbook (or Book) stream, which FreeXL reads again from the file.
// Whether the workbook stream starts an encrypted workbook.
bool xlsIsEncrypted(const QByteArray& workbookStream);
std::unique_ptr<WorkbookSource> openXls(const QString& path, const QByteArray& workbookStream);

} // namespace office
