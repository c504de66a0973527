// The .xls reader used when LibreOffice is not installed. FreeXL reads values but not formula
// results: formula cells, found in the workbook stream, read as Empty and marked as formulas
// (Workbook::formulasUnread says so). Booleans and error values, the numbers of date and time
// formats and the merged ranges are taken from the stream as well, so that a cell reads as the
// .xlsx reader reads the same cell.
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
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace office {

namespace {

// FreeXL reserves memory for every cell inside each sheet's dimensions as soon as it opens a
// file, so a crafted file of a few kilobytes could claim gigabytes. The dimensions are added up
// from the workbook stream first, and a file beyond this many cells (64 MB) is not handed over.
// The cells kept from the stream are bounded by the same figure.
constexpr qint64 kMaxCells = 4LL << 20;
// The stop is looked at after this many records of the stream.
constexpr qint64 kRecordsBetweenStopChecks = 4096;

const QString kNeedsLibreOffice = QStringLiteral(
    "it is too large to be read without LibreOffice (install the package libreoffice-calc-nogui), or once it is saved as .xlsx");

quint32 cellKey(int row, int column)
{
    return quint32(row) << 16 | quint32(column);
}

// A number of a date or time format: its serial and what the format shows of it.
struct DateCell {
    double serial = 0;
    DateKind kind = DateKind::None;
};

// What the workbook stream says beyond FreeXL's values, for each worksheet in the order of the
// sheet list: its formula cells, whose results FreeXL does not give; its booleans and error
// values, which it gives as empty; its numbers in date and time formats, which it gives without
// their time or date; and its merged ranges.
struct StreamSheet {
    QSet<quint32> formulas;
    QHash<quint32, CellValue> constants;
    QHash<quint32, DateCell> dates;
    MergedRanges merges;
};

struct StreamCells {
    std::vector<StreamSheet> sheets;
    bool sheetsKnown = true;   // the worksheets of the stream could be matched with FreeXL's
    bool epoch1904 = false;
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

double littleDouble(const QByteArray& bytes, qint64 at)
{
    const quint64 bits = quint64(littleU32(bytes, at)) | quint64(littleU32(bytes, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: a 30-bit integer or the top of a double, perhaps divided by 100.
double rkNumber(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// The text of a number format record (BIFF8 a Unicode string, BIFF5 bytes).
QString formatCode(const QByteArray& stream, qint64 body, quint16 length, bool biff8)
{
    if (!biff8) {
        const int count = std::min<int>(quint8(stream[body + 2]), length - 3);
        return QString::fromLatin1(stream.constData() + body + 3, std::max(0, count));
    }
    if (length < 5)
        return {};
    const int count = littleU16(stream, body + 2);
    const bool wide = quint8(stream[body + 4]) & 1;
    const qint64 at = body + 5;
    const int available = int((length - 5) / (wide ? 2 : 1));
    const int n = std::min(count, available);
    if (!wide)
        return QString::fromLatin1(stream.constData() + at, n);
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        text[i] = QChar(littleU16(stream, at + 2 * i));
    return text;
}

// The name in a sheet-list record (BIFF8 a short Unicode string, BIFF5 bytes).
QString sheetName(const QByteArray& stream, qint64 body, quint16 length, bool biff8)
{
    if (length < 7)
        return {};
    const int count = quint8(stream[body + 6]);
    if (!biff8)
        return QString::fromLatin1(stream.constData() + body + 7, std::min(count, length - 7));
    if (length < 8)
        return {};
    const bool wide = quint8(stream[body + 7]) & 1;
    const int n = std::min(count, (length - 8) / (wide ? 2 : 1));
    if (!wide)
        return QString::fromLatin1(stream.constData() + body + 8, n);
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        text[i] = QChar(littleU16(stream, body + 8 + 2 * i));
    return text;
}

// One pass over the records of the workbook stream (its globals, then each sheet's substream).
// Throws for an encrypted workbook, for dimensions beyond kMaxCells and for more kept cells.
StreamCells scanWorkbookStream(const QByteArray& stream, const ReadStop& stop)
{
    // Sheet substreams by the offset of their first record, from the sheet list of the globals.
    QHash<qint64, int> sheetAt;
    QStringList sheetNames;
    int sheets = 0;
    StreamCells found;
    qint64 cells = 0, kept = 0;
    int depth = 0, current = -1;
    bool biff8 = true;
    std::map<int, QString> formats;   // number format codes by their index
    std::vector<int> xfFormats;       // the number format index of each cell format
    std::optional<std::vector<DateKind>> xfDates;
    const auto keep = [&] {
        if (++kept > kMaxCells)
            throw ReadError(kNeedsLibreOffice);
    };
    const auto sheet = [&]() -> StreamSheet& { return found.sheets[size_t(current)]; };
    const auto keepDate = [&](int row, int column, int xf, double serial) {
        if (!xfDates) {
            // The formats all precede the first sheet.
            xfDates.emplace();
            for (const int format : xfFormats) {
                const auto code = formats.find(format);
                xfDates->push_back(dateKindOf(format, code == formats.end() ? QString() : code->second));
            }
        }
        if (xf < 0 || size_t(xf) >= xfDates->size() || (*xfDates)[size_t(xf)] == DateKind::None)
            return;
        keep();
        sheet().dates.insert(cellKey(row + 1, column + 1), DateCell{serial, (*xfDates)[size_t(xf)]});
    };
    qint64 records = 0;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        if (++records % kRecordsBetweenStopChecks == 0)
            checkStop(stop);
        const quint16 type = littleU16(stream, at);
        const quint16 length = littleU16(stream, at + 2);
        const qint64 body = at + 4;
        if (body + length > stream.size())
            break;
        const bool inSheet = depth == 1 && current >= 0;
        switch (type) {
        case 0x0809: case 0x0409: case 0x0209: case 0x0009:   // the first record of a substream
            if (depth++ == 0) {
                current = sheetAt.value(at, -1);
                if (at == 0 && type == 0x0809 && length >= 2)
                    biff8 = littleU16(stream, body) >= 0x0600;
            }
            break;
        case 0x000A:   // the last record of a substream
            if (depth > 0 && --depth == 0)
                current = -1;
            break;
        case 0x002F:   // the record that starts an encrypted workbook
            if (current < 0)
                throw ReadError(passwordProtected());
            break;
        case 0x0022:   // the date system
            if (depth == 1 && current < 0 && length >= 2)
                found.epoch1904 = littleU16(stream, body) == 1;
            break;
        case 0x041E:   // a number format
            if (depth == 1 && current < 0 && length >= 3)
                formats[littleU16(stream, body)] = formatCode(stream, body, length, biff8);
            break;
        case 0x00E0:   // a cell format
            if (depth == 1 && current < 0 && length >= 4)
                xfFormats.push_back(littleU16(stream, body + 2));
            break;
        case 0x0085:   // a sheet of the sheet list: where its substream starts, and its kind
            if (length >= 6) {
                ++sheets;
                if (quint8(stream[body + 5]) == 0) {   // a worksheet
                    sheetAt.insert(littleU32(stream, body), int(found.sheets.size()));
                    found.sheets.emplace_back();
                    sheetNames << sheetName(stream, body, length, biff8);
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
            if (inSheet && length >= 4) {
                keep();
                sheet().formulas.insert(cellKey(littleU16(stream, body) + 1, littleU16(stream, body + 2) + 1));
            }
            break;
        case 0x0205:   // a boolean or an error value
            if (inSheet && length >= 8) {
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
                keep();
                sheet().constants.insert(cellKey(littleU16(stream, body) + 1, littleU16(stream, body + 2) + 1), value);
            }
            break;
        case 0x0203:   // a number
            if (inSheet && length >= 14)
                keepDate(littleU16(stream, body), littleU16(stream, body + 2), littleU16(stream, body + 4),
                         littleDouble(stream, body + 6));
            break;
        case 0x027E:   // a number in short form
            if (inSheet && length >= 10)
                keepDate(littleU16(stream, body), littleU16(stream, body + 2), littleU16(stream, body + 4),
                         rkNumber(littleU32(stream, body + 6)));
            break;
        case 0x00BD:   // numbers in short form along a row
            if (inSheet && length >= 6) {
                const int row = littleU16(stream, body);
                const int first = littleU16(stream, body + 2);
                for (qint64 k = 0; 4 + 6 * k + 6 <= length - 2; ++k)
                    keepDate(row, first + int(k), littleU16(stream, body + 4 + 6 * k),
                             rkNumber(littleU32(stream, body + 6 + 6 * k)));
            }
            break;
        case 0x00E5:   // merged ranges
            if (inSheet && length >= 2) {
                const qint64 count = std::min<qint64>(littleU16(stream, body), (length - 2) / 8);
                for (qint64 k = 0; k < count; ++k) {
                    const qint64 ref = body + 2 + 8 * k;
                    sheet().merges.add({littleU16(stream, ref) + 1, littleU16(stream, ref + 4) + 1,
                                        littleU16(stream, ref + 2) + 1, littleU16(stream, ref + 6) + 1},
                                       sheetNames.value(current));
                }
            }
            break;
        default:
            break;
        }
        at = body + length;
    }
    found.sheetsKnown = !found.sheets.empty() || sheets == 0;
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
    XlsBook(const QString& path, const QByteArray& workbookStream, ReadStop stop)
        : stream_(scanWorkbookStream(workbookStream, stop)), stop_(std::move(stop))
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
        const bool anyFormula = std::any_of(stream_.sheets.begin(), stream_.sheets.end(),
                                            [](const StreamSheet& sheet) { return !sheet.formulas.isEmpty(); });
        if (stream_.sheets.size() != size_t(names_.size()) && (anyFormula || !stream_.sheetsKnown))
            fail(QStringLiteral("its sheets cannot be read without LibreOffice (install the package libreoffice-calc-nogui), or once it is saved as .xlsx"));
        stream_.sheets.resize(size_t(names_.size()));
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
            const StreamSheet& known = stream_.sheets[size_t(sheet)];
            const quint32 key = cellKey(row, column);
            if (known.formulas.contains(key)) {
                CellValue formula;
                formula.formula = true;
                return formula;
            }
            if (const auto constant = known.constants.constFind(key); constant != known.constants.constEnd())
                return *constant;
            if (const auto date = known.dates.constFind(key); date != known.dates.constEnd()) {
                CellValue value;
                value.kind = CellKind::Number;
                value.number = date->serial;
                value.text = dateText(date->serial, date->kind, stream_.epoch1904);
                return value;
            }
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
                checkStop(stop_);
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

    std::optional<CellRange> mergedInto(int sheet, int row, int column) override
    {
        return stream_.sheets[size_t(sheet)].merges.covering(row, column);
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
    ReadStop stop_;
    const void* handle_ = nullptr;
    QStringList names_;
    int active_ = -1;
    std::vector<std::optional<UsedRange>> ranges_;
};

} // namespace

bool xlsIsEncrypted(const QByteArray& workbookStream)
{
    try {
        scanWorkbookStream(workbookStream, {});
        return false;
    } catch (const ReadError& e) {
        return QString::fromStdString(e.what()) == passwordProtected();
    }
}

std::unique_ptr<WorkbookSource> openXls(const QString& path, const QByteArray& workbookStream, const ReadStop& stop)
{
    return std::make_unique<XlsBook>(path, workbookStream, stop);
}

} // namespace office
