// The .xls reader used when LibreOffice is not installed. FreeXL reads values but not formula
// results, so formula cells read as Empty (Workbook::formulasUnread says so).
#include "platform/office/CellText.h"
#include "platform/office/CompoundFile.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookSource.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <freexl.h>
#include <optional>
#include <vector>

namespace office {

namespace {

// FreeXL reserves memory for every cell inside each sheet's dimensions as soon as it opens a
// file, so a crafted file of a few kilobytes could claim gigabytes. The dimensions are added up
// from the workbook stream first, and a file beyond this many cells (64 MB) is not handed over.
constexpr qint64 kMaxCells = 4LL << 20;
constexpr qint64 kMaxFileBytes = 200LL << 20;

const QString kNeedsLibreOffice = QStringLiteral(
    "it is too large to be read without LibreOffice (install the package libreoffice-calc-nogui), or once it is saved as .xlsx");

void checkDimensions(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw ReadError(kNeedsLibreOffice);
    const QByteArray stream = compoundStream(file.readAll(), {QStringLiteral("Workbook"), QStringLiteral("Book")});
    qint64 cells = 0;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 type = littleU16(stream, at);
        const quint16 length = littleU16(stream, at + 2);
        const qint64 body = at + 4;
        if (type == 0x002F)   // the record that starts an encrypted workbook
            throw ReadError(QStringLiteral("it is protected by a password"));
        if (type == 0x0200 && length >= 14)
            cells += qint64(littleU32(stream, body + 4)) * littleU16(stream, body + 10);
        else if (type == 0x0200 && length >= 10)
            cells += qint64(littleU16(stream, body + 2)) * littleU16(stream, body + 6);
        if (cells > kMaxCells)
            throw ReadError(kNeedsLibreOffice);
        at = body + length;
    }
}

QString freexlFailure(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("it is too large to be read into memory");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_INVALID_CFBF_HEADER:
        return QStringLiteral("it is not a spreadsheet (.xlsx or .xls)");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("its character set is not supported");
    default:
        return QStringLiteral("it is damaged or not a complete .xls file (error %1)").arg(code);
    }
}

class XlsBook : public WorkbookSource {
public:
    explicit XlsBook(const QString& path)
    {
        checkDimensions(path);
        const int opened = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (opened != FREEXL_OK) {
            freexl_close(handle_);
            handle_ = nullptr;
            throw ReadError(freexlFailure(opened));
        }
        unsigned int info = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            fail(QStringLiteral("it is protected by a password"));
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
            fail(QStringLiteral("it has no sheet"));
        for (unsigned int i = 0; i < info; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                fail(QStringLiteral("its sheet %1 has no name").arg(i + 1));
            names_ << QString::fromUtf8(name);
        }
        ranges_.resize(size_t(names_.size()));
    }
    ~XlsBook() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    QStringList sheetNames() const override { return names_; }
    bool hasCells(int) const override { return true; }

    CellValue cell(int sheet, int row, int column) override
    {
        const auto [rows, columns] = select(sheet);
        if (row > rows || column > columns)
            return {};
        FreeXL_CellValue raw;
        if (freexl_get_cell_value(handle_, unsigned(row - 1), static_cast<unsigned short>(column - 1), &raw) != FREEXL_OK)
            throw ReadError(QStringLiteral("its cell at row %1, column %2 cannot be read").arg(row).arg(column));
        return valueOf(raw);
    }

    UsedRange usedRange(int sheet) override
    {
        if (!ranges_[size_t(sheet)]) {
            const auto [rows, columns] = select(sheet);
            UsedRange range;
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c <= columns; ++c) {
                    FreeXL_CellValue raw;
                    if (freexl_get_cell_value(handle_, unsigned(r - 1), static_cast<unsigned short>(c - 1), &raw) != FREEXL_OK
                        || raw.type == FREEXL_CELL_NULL)
                        continue;
                    range.firstRow = range.firstRow == 0 ? r : range.firstRow;
                    range.lastRow = r;
                    range.firstColumn = range.firstColumn == 0 ? c : std::min(range.firstColumn, c);
                    range.lastColumn = std::max(range.lastColumn, c);
                }
            }
            ranges_[size_t(sheet)] = range;
        }
        return *ranges_[size_t(sheet)];
    }

private:
    [[noreturn]] void fail(const QString& reason)
    {
        freexl_close(handle_);
        handle_ = nullptr;
        throw ReadError(reason);
    }

    // Makes the sheet the active one; its row and column counts.
    std::pair<int, int> select(int sheet)
    {
        if (sheet != active_) {
            if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheet)) != FREEXL_OK)
                throw ReadError(QStringLiteral("its sheet \"%1\" cannot be read").arg(names_[sheet]));
            active_ = sheet;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
            throw ReadError(QStringLiteral("its sheet \"%1\" cannot be read").arg(names_[sheet]));
        return {int(std::min<unsigned>(rows, Workbook::kMaxRows)), int(columns)};
    }

    static CellValue valueOf(const FreeXL_CellValue& raw)
    {
        CellValue value;
        switch (raw.type) {
        case FREEXL_CELL_INT:
            value.kind = CellKind::Number;
            value.number = raw.value.int_value;
            value.text = numberText(value.number);
            break;
        case FREEXL_CELL_DOUBLE:
            value.kind = CellKind::Number;
            value.number = raw.value.double_value;
            value.text = numberText(value.number);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            value.kind = CellKind::Text;
            value.text = QString::fromUtf8(raw.value.text_value);
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            // FreeXL gives "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
            const QString text = QString::fromUtf8(raw.value.text_value);
            const QDate date = raw.type == FREEXL_CELL_TIME ? QDate(1899, 12, 30) : QDate::fromString(text.left(10), u"yyyy-MM-dd");
            const QTime time = raw.type == FREEXL_CELL_DATE ? QTime(0, 0) : QTime::fromString(text.right(8), u"HH:mm:ss");
            value.kind = CellKind::Number;
            value.number = double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
            value.text = raw.type == FREEXL_CELL_DATETIME && time == QTime(0, 0) ? text.left(10) : text;
            break;
        }
        default:
            break;
        }
        return value;
    }

    const void* handle_ = nullptr;
    QStringList names_;
    int active_ = -1;
    std::vector<std::optional<UsedRange>> ranges_;
};

} // namespace

std::unique_ptr<WorkbookSource> openXls(const QString& path)
{
    return std::make_unique<XlsBook>(path);
}

} // namespace office
