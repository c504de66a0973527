// A spreadsheet workbook read from a .xlsx (natively) or a .xls file (converted by LibreOffice
// when it is installed, else read by FreeXL): its sheets in tab order and its cells' values and
// texts, addressed from 1 as the spreadsheet numbers them. Every failure throws std::runtime_error
// with a message that names the file.
#pragma once

#include "platform/office/Converter.h"
#include "platform/office/ReadError.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace office {

enum class CellKind { Empty, Number, Text, Boolean, Error };

struct CellValue {
    CellKind kind = CellKind::Empty;
    double number = 0;      // Number (dates and times as day serials); Boolean 1 or 0
    QString text;           // the cell's text: "" when Empty; "1001", "0.3", "1E+20"; the text as
                            // stored (rich runs joined); "True"/"False"; "yyyy-mm-dd"; "#N/A" ...
    bool formula = false;   // the cell holds a formula; Empty then means its result was not saved
};

// The rectangle of cells that hold a value (0 everywhere for a sheet without one).
struct UsedRange {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    bool isEmpty() const { return lastRow == 0; }
};

// A rectangle of cells, such as a merged range.
struct CellRange {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

// A cell's reference as the spreadsheet writes it ("A4", "AB12"); a range's ("A4:A5").
QString cellReference(int row, int column);
QString rangeReference(const CellRange& range);

class WorkbookSource;

class Workbook {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // The converter's stop also ends the reads of cells that follow.
    explicit Workbook(const QString& path, const Converter& converter = Converter::installed());
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    const QString& path() const { return path_; }
    // True when a .xls was read without LibreOffice: its formula cells then read as Empty with
    // formula set, since their results are not read.
    bool formulasUnread() const { return formulasUnread_; }

    int sheetCount() const;
    QStringList sheetNames() const;              // in tab order, hidden sheets included
    QString sheetName(int sheet) const;          // sheet from 1
    int sheetNumber(const QString& name) const;  // from 1; 0 when no sheet has that name
    bool hasCells(int sheet) const;              // false for a chart sheet

    CellValue cell(int sheet, int row, int column) const;
    QString cellText(int sheet, int row, int column) const { return cell(sheet, row, column).text; }
    UsedRange usedRange(int sheet) const;
    // The merged range that covers the cell when the cell is not the range's first (top left):
    // such a cell holds no value of its own, the sheet shows the first cell's across the range.
    std::optional<CellRange> mergedInto(int sheet, int row, int column) const;

private:
    void checkSheet(int sheet) const;
    void checkCell(int row, int column) const;

    QString path_;
    ReadStop stop_;
    bool formulasUnread_ = false;
    std::unique_ptr<WorkbookSource> source_;
};

} // namespace office
