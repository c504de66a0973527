// The .xls reader used when LibreOffice is not installed. FreeXL reads values but not formula
// results: formula cells, found in the workbook stream, read as Empty and marked as formulas
// (Workbook::formulasUnread says so). Booleans and error values are taken from the stream.
#include "platform/office/CellText.h"
#include "platform/office/CompoundFile.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookSource.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QFile>
#include <QTime>
#include <freexl.h>
#include <algorithm>
#include <optional>
#include <vector>

namespace office {

namespace {

// FreeXL reserves memory for every cell inside each sheet's dimensions as soon as it opens a
// file, so a crafted file of a few kilobytes could claim gigabytes. The dimensions are added up
// from the workbook stream first, and a file beyond this many cells (64 MB) is not handed over.
constexpr qint64 kMaxCells = 4LL << 20;

const QString kNeedsLibreOffice = QStringLiteral(
    "it is too large to be read without LibreOffice (install the package libreoffice-calc-nogui), or once it is saved as .xlsx");

quint32 cellKey(int row, int column)
{
    return quint32(row) << 16 | quint32(column);
}

// What the workbook stream says beyond FreeXL's values: for each worksheet (in the order of the
// sheet list) its formula cells, whose results FreeXL does not give, and its booleans and error
// values, which it gives as empty.
struct StreamCells {
    std::vector<QSet<quint32>> formulas;
    std::vector<QHash<quint32, CellValue>> constants;
    bool sheetsKnown = true;   // the worksheets of the stream could be matched with FreeXL's
};

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// One pass over the records of the workbook stream (its globals, then each sheet's substream).
// Throws for an encrypted workbook and for dimensions beyond kMaxCells.
StreamCells scanWorkbookStream(const QByteArray& stream)
{
    // Sheet substreams by the offset of their first record, from the sheet list of the globals.
    QHash<qint64, int> sheetAt;
    int sheets = 0, worksheets = 0;
    StreamCells found;
    qint64 cells = 0;
    int depth = 0, current = -1;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 type = littleU16(stream, at);
        const quint16 length = littleU16(stream, at + 2);
        const qint64 body = at + 4;
        if (body + length > stream.size())
            break;
        switch (type) {
        case 0x0809: case 0x0409: case 0x0209: case 0x0009:   // the first record of a substream
            if (depth++ == 0)
                current = sheetAt.value(at, -1);
            break;
        case 0x000A:   // the last record of a substream
            if (depth > 0 && --depth == 0)
                current = -1;
            break;
        case 0x002F:   // the record that starts an encrypted workbook
            if (current < 0)
                throw ReadError(passwordProtected());
            break;
        case 0x0085:   // a sheet of the sheet list: where its substream starts, and its kind
            if (length >= 6) {
                ++sheets;
                if (quint8(stream[body + 5]) == 0) {   // a worksheet
                    sheetAt.insert(littleU32(stream, body), worksheets++);
                }
            }
            break;
        case 0x0200:   // a sheet's dimensions
            if (length >= 14)
                cells += qint64(littleU32(stream, body + 4)) * littleU16(stream, body + 10);
            else if (length >= 10)
                cells += qint64(littleU16(stream, body + 2)) * littleU16(stream, body + 6);
            if (cells > kMaxCells)
                throw ReadError(kNeedsLibreOffice);
            break;
        case 0x0006: case 0x0206: case 0x0406:   // a formula cell
            if (depth == 1 && current >= 0 && length >= 4) {
                found.formulas.resize(size_t(worksheets));
                found.formulas[size_t(current)].insert(cellKey(littleU16(stream, body) + 1, littleU16(stream, body + 2) + 1));
            }
            break;
        case 0x0205:   // a boolean or an error value
            if (depth == 1 && current >= 0 && length >= 8) {
                CellValue value;
                const quint8 code = quint8(stream[body + 6]);
                if (stream[body + 7] != 0) {
                    value.kind = CellKind::Error;
                    value.text = errorText(code);
                } else {
                    value.kind = CellKind::Boolean;
                    value.number = code != 0 ? 1 : 0;
                    value.text = code != 0 ? QStringLiteral("True") : QStringLiteral("False");
                }
                found.constants.resize(size_t(worksheets));
                found.constants[size_t(current)].insert(cellKey(littleU16(stream, body) + 1, littleU16(stream, body + 2) + 1), value);
            }
            break;
        default:
            break;
        }
        at = body + length;
    }
    found.formulas.resize(size_t(worksheets));
    found.constants.resize(size_t(worksheets));
    found.sheetsKnown = worksheets > 0 || sheets == 0;
    return found;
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
    XlsBook(const QString& path, const QByteArray& workbookStream) : stream_(scanWorkbookStream(workbookStream))
    {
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
        // Without a match of the worksheets, no cell could be said to be a formula: the values are
        // not given at all rather than perhaps wrongly.
        const bool anyFormula = std::any_of(stream_.formulas.begin(), stream_.formulas.end(), [](const auto& f) { return !f.isEmpty(); });
        if (stream_.formulas.size() != size_t(names_.size()) && (anyFormula || !stream_.sheetsKnown))
            fail(QStringLiteral("its sheets cannot be read without LibreOffice (install the package libreoffice-calc-nogui), or once it is saved as .xlsx"));
        stream_.formulas.resize(size_t(names_.size()));
        stream_.constants.resize(size_t(names_.size()));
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
        if (row <= 65536 && column <= 256) {
            const quint32 key = cellKey(row, column);
            if (stream_.formulas[size_t(sheet)].contains(key)) {
                CellValue formula;
                formula.formula = true;
                return formula;
            }
            if (const auto constant = stream_.constants[size_t(sheet)].constFind(key); constant != stream_.constants[size_t(sheet)].constEnd())
                return *constant;
        }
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

    StreamCells stream_;
    const void* handle_ = nullptr;
    QStringList names_;
    int active_ = -1;
    std::vector<std::optional<UsedRange>> ranges_;
};

} // namespace

bool xlsIsEncrypted(const QByteArray& workbookStream)
{
    try {
        scanWorkbookStream(workbookStream);
        return false;
    } catch (const ReadError& e) {
        return QString::fromStdString(e.what()) == passwordProtected();
    }
}

std::unique_ptr<WorkbookSource> openXls(const QString& path, const QByteArray& workbookStream)
{
    return std::make_unique<XlsBook>(path, workbookStream);
}

} // namespace office
