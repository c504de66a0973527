// The .xlsx reader. Small parts (workbook, relationships, styles) are parsed as trees; a sheet and
// the shared texts are streamed, since either may be huge. A sheet is read in windows: a pass over
// its XML keeps the cells of up to kWindowRows rows from the row asked for (bounded in cells and
// characters as well); a row outside the window starts another pass. The first pass reads the
// whole sheet and learns its used range, its merged ranges and whether its rows come in order;
// later passes over a sheet in order end after their window. Shared texts are kept only for the
// window's cells.
#include "platform/office/CellText.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookSource.h"
#include "platform/office/XmlPart.h"
#include "platform/office/ZipPackage.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace office {

namespace {

constexpr int kWindowRows = 1024;
constexpr qint64 kWindowCells = 262144;
constexpr qint64 kWindowChars = 8 << 20;

struct StoredCell {
    int column = 0;
    int sharedText = -1;   // an index into the shared texts, until resolved
    CellValue value;
};

struct Window {
    int firstRow = 0;
    int lastRow = -1;
    std::vector<std::vector<StoredCell>> rows;   // rows[row - firstRow]
    bool holds(int row) const { return row >= firstRow && row <= lastRow; }
};

struct Sheet {
    QString name;
    QString part;   // empty for a sheet without cells
    bool scanned = false;    // a pass has read the whole sheet
    bool ascending = true;   // its rows came in ascending order
    UsedRange range;
    std::unique_ptr<MergedRanges> merges;   // only for a sheet that has any: a workbook may have very many sheets
    Window window;
};

// Texts of the file format escape some characters as _xHHHH_ ("_x000D_" is a carriage return).
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    const auto hexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'0' && u <= u'9' ? u - u'0' : u >= u'a' && u <= u'f' ? u - u'a' + 10 : u >= u'A' && u <= u'F' ? u - u'A' + 10 : -1;
    };
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k)
                code = hexDigit(text[k]) < 0 ? -1 : code * 16 + hexDigit(text[k]);
            if (code >= 0) {
                decoded += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        decoded += text[i++];
    }
    return decoded;
}

// The text of a rich-text element (<si>, <is>) at depth: its plain text and runs, without
// phonetic guides.
QString readRichText(QXmlStreamReader& xml, int depth)
{
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t") {
            text += xml.readElementText();
        } else if (xml.name() == u"r") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t")
                    text += xml.readElementText();
                else
                    skipElement(xml, depth + 2);
            }
        } else {
            skipElement(xml, depth + 1);
        }
    }
    return decodeEscapes(text);
}

bool parseInt(QStringView text, int& value)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return error == std::errc() && end == latin.constData() + latin.size() && !latin.isEmpty();
}

bool parseDouble(QStringView text, double& value)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return error == std::errc() && end == latin.constData() + latin.size() && !latin.isEmpty();
}

// The column of a reference such as "AB12": 28; 0 when it starts with no letter.
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        if (column > Workbook::kMaxColumns)
            throw ReadError(QStringLiteral("a cell reference lies outside the sheet (%1)").arg(reference));
    }
    return column;
}

// A range such as "A4:B5" (or one cell, "C3"); nothing when it is not one within the sheet.
std::optional<CellRange> rangeOf(const QString& reference)
{
    const auto cellOf = [](QStringView text, int& row, int& column) {
        qsizetype letters = 0;
        column = 0;
        while (letters < text.size() && letters < 3 && text[letters].toUpper() >= u'A' && text[letters].toUpper() <= u'Z')
            column = column * 26 + (text[letters++].toUpper().unicode() - u'A' + 1);
        return letters > 0 && column <= Workbook::kMaxColumns && parseInt(text.mid(letters), row) && row >= 1
            && row <= Workbook::kMaxRows;
    };
    const QString plain = QString(reference).remove(u'$');
    const qsizetype colon = plain.indexOf(u':');
    CellRange range;
    if (!cellOf(QStringView(plain).left(colon < 0 ? plain.size() : colon), range.firstRow, range.firstColumn))
        return std::nullopt;
    if (colon < 0) {
        range.lastRow = range.firstRow;
        range.lastColumn = range.firstColumn;
    } else if (!cellOf(QStringView(plain).mid(colon + 1), range.lastRow, range.lastColumn)) {
        return std::nullopt;
    }
    if (range.lastRow < range.firstRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.lastColumn < range.firstColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return range;
}

class XlsxBook : public WorkbookSource {
public:
    explicit XlsxBook(std::unique_ptr<ZipPackage> package);

    QStringList sheetNames() const override;
    bool hasCells(int sheet) const override { return !sheets_[size_t(sheet)].part.isEmpty(); }
    CellValue cell(int sheet, int row, int column) override;
    UsedRange usedRange(int sheet) override;
    std::optional<CellRange> mergedInto(int sheet, int row, int column) override;

private:
    void readStyles(const QString& part);
    void load(Sheet& sheet, int firstRow);
    void readCell(QXmlStreamReader& xml, int row, int& column, Window& window, UsedRange& range,
                  qint64& cells, qint64& chars);
    CellValue numberCell(double value, int style) const;
    CellValue dateCell(QStringView iso) const;
    void resolveSharedTexts(Window& window, qint64& chars);

    std::unique_ptr<ZipPackage> package_;
    std::vector<Sheet> sheets_;
    QStringList names_;   // the sheets' names in tab order, shared with every caller
    QString sharedTextPart_;
    std::vector<DateKind> styleDates_;   // by cell style index
    bool epoch1904_ = false;
};

XlsxBook::XlsxBook(std::unique_ptr<ZipPackage> package) : package_(std::move(package))
{
    const QString bookPart = ZipPackage::targetOf(package_->relationships(QString()), QStringLiteral("officeDocument"));
    if (bookPart.isEmpty() || !package_->contains(bookPart))
        throw ReadError(QStringLiteral("it is not a spreadsheet (it holds no workbook)"));
    const auto relationships = package_->relationships(bookPart);
    // By id, so that a workbook of many sheets is read in linear time. Of equal ids the first
    // counts: inserted last, it replaces the others.
    QHash<QString, const ZipPackage::Relationship*> byId;
    byId.reserve(qsizetype(relationships.size()));
    for (auto r = relationships.rbegin(); r != relationships.rend(); ++r)
        byId.insert(r->id, &*r);

    // The workbook part is streamed: it may list a great many sheets, of which only the names and
    // parts are kept.
    const auto device = package_->stream(bookPart);
    QXmlStreamReader xml(device.get());
    const auto value = [&](QStringView name) { return attributeValue(xml, name); };
    if (!readRootElement(xml) || xml.name() != u"workbook") {
        if (xml.hasError())
            throw ReadError(xmlFailure(xml, *device, bookPart));
        throw ReadError(QStringLiteral("it is not a spreadsheet"));
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == u"workbookPr") {
            const QString epoch = value(u"date1904");
            epoch1904_ = epoch == u"1" || epoch.compare(u"true", Qt::CaseInsensitive) == 0;
            skipElement(xml, 2);
        } else if (xml.name() == u"sheets") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"sheet") {
                    skipElement(xml, 3);
                    continue;
                }
                Sheet sheet;
                sheet.name = value(u"name");
                const ZipPackage::Relationship* rel = byId.value(value(u"id"));
                skipElement(xml, 3);
                if (xml.hasError())
                    break;
                if (!rel)
                    throw ReadError(QStringLiteral("its sheet \"%1\" has no content").arg(sheet.name));
                if (rel->type == u"worksheet" || rel->type == u"xlMacrosheet" || rel->type == u"xlIntlMacrosheet")
                    sheet.part = rel->target;
                names_ << sheet.name;
                sheets_.push_back(std::move(sheet));
            }
        } else {
            skipElement(xml, 2);
        }
    }
    if (xml.hasError())
        throw ReadError(xmlFailure(xml, *device, bookPart));
    if (sheets_.empty())
        throw ReadError(QStringLiteral("it has no sheet"));
    sharedTextPart_ = ZipPackage::targetOf(relationships, QStringLiteral("sharedStrings"));
    const QString styles = ZipPackage::targetOf(relationships, QStringLiteral("styles"));
    if (!styles.isEmpty() && package_->contains(styles))
        readStyles(styles);
}

void XlsxBook::readStyles(const QString& part)
{
    const XmlPart styles(*package_, part);
    std::map<int, QString> codes;
    for (pugi::xml_node format : child(styles.root(), "numFmts").children())
        if (isNamed(format, "numFmt"))
            codes[attribute(format, "numFmtId").as_int(-1)] = text(attribute(format, "formatCode"));
    for (pugi::xml_node xf : child(styles.root(), "cellXfs").children()) {
        if (!isNamed(xf, "xf"))
            continue;
        const int id = attribute(xf, "numFmtId").as_int(0);
        const auto code = codes.find(id);
        styleDates_.push_back(dateKindOf(id, code == codes.end() ? QString() : code->second));
    }
}

QStringList XlsxBook::sheetNames() const
{
    return names_;
}

CellValue XlsxBook::cell(int index, int row, int column)
{
    Sheet& sheet = sheets_[size_t(index)];
    if (!sheet.window.holds(row)) {
        if (sheet.scanned && (sheet.range.isEmpty() || row < sheet.range.firstRow || row > sheet.range.lastRow))
            return {};
        load(sheet, row);
    }
    const std::vector<StoredCell>& cells = sheet.window.rows[size_t(row - sheet.window.firstRow)];
    // The last of equal columns wins, as a later cell overwrites an earlier one.
    const auto after = std::upper_bound(cells.begin(), cells.end(), column,
                                        [](int c, const StoredCell& cell) { return c < cell.column; });
    if (after == cells.begin() || std::prev(after)->column != column)
        return {};
    return std::prev(after)->value;
}

UsedRange XlsxBook::usedRange(int index)
{
    Sheet& sheet = sheets_[size_t(index)];
    if (!sheet.scanned)
        load(sheet, 1);
    return sheet.range;
}

std::optional<CellRange> XlsxBook::mergedInto(int index, int row, int column)
{
    Sheet& sheet = sheets_[size_t(index)];
    if (!sheet.scanned)
        load(sheet, 1);
    return sheet.merges ? sheet.merges->covering(row, column) : std::nullopt;
}

void XlsxBook::load(Sheet& sheet, int firstRow)
{
    Window window;
    window.firstRow = firstRow;
    window.lastRow = std::min(firstRow + kWindowRows - 1, Workbook::kMaxRows);
    window.rows.resize(size_t(window.lastRow - firstRow + 1));
    UsedRange range;
    qint64 cells = 0, chars = 0;

    const auto device = package_->stream(sheet.part);
    QXmlStreamReader xml(device.get());
    const bool mayStopEarly = sheet.scanned && sheet.ascending;
    bool ascending = true, stoppedEarly = false;
    int row = 0;
    const auto readRows = [&] {
        while (xml.readNextStartElement()) {
            if (xml.name() != u"row") {
                skipElement(xml, 3);
                continue;
            }
            const int previous = row;
            const QStringView number = xml.attributes().value(QLatin1StringView("r"));
            if (number.isEmpty())
                ++row;
            else if (!parseInt(number, row))
                row = 0;
            if (row < 1 || row > Workbook::kMaxRows)
                throw ReadError(QStringLiteral("its sheet \"%1\" has a row outside the sheet").arg(sheet.name));
            ascending = ascending && row > previous;
            if (mayStopEarly && row > window.lastRow) {
                stoppedEarly = true;
                return;
            }
            int column = 0;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"c")
                    readCell(xml, row, column, window, range, cells, chars);
                else
                    skipElement(xml, 4);
            }
        }
    };
    // The merged ranges follow the cells; the first pass, which reads the whole sheet, keeps them.
    MergedRanges merges;
    const auto readMerges = [&] {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"mergeCell") {
                if (const std::optional<CellRange> merged = rangeOf(attributeValue(xml, u"ref")))
                    merges.add(*merged, sheet.name);
            }
            skipElement(xml, 3);
        }
    };
    if (readRootElement(xml)) {
        while (!stoppedEarly && xml.readNextStartElement()) {
            if (xml.name() == u"sheetData")
                readRows();
            else if (xml.name() == u"mergeCells" && !sheet.scanned)
                readMerges();
            else
                skipElement(xml, 2);
        }
    }
    if (!xml.hasError() && !stoppedEarly) {
        // Read to the end, so that a damaged tail (a wrong checksum) is noticed too.
        char scratch[4096];
        while (device->read(scratch, sizeof scratch) > 0) {
        }
    }
    if (xml.hasError() || !ZipPackage::streamFailure(*device).isEmpty())
        throw ReadError(xmlFailure(xml, *device, sheet.part));

    resolveSharedTexts(window, chars);
    window.rows.resize(size_t(window.lastRow - window.firstRow + 1));
    for (auto& cellsOfRow : window.rows)
        std::stable_sort(cellsOfRow.begin(), cellsOfRow.end(),
                         [](const StoredCell& a, const StoredCell& b) { return a.column < b.column; });
    sheet.window = std::move(window);
    if (!sheet.scanned && !stoppedEarly && !merges.isEmpty())
        sheet.merges = std::make_unique<MergedRanges>(std::move(merges));
    if (!stoppedEarly) {
        sheet.range = range;
        sheet.ascending = ascending;
        sheet.scanned = true;
    }
}

void XlsxBook::readCell(QXmlStreamReader& xml, int row, int& column, Window& window, UsedRange& range,
                        qint64& cells, qint64& chars)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const int referenced = columnOf(attributes.value(QLatin1StringView("r")));
    column = referenced > 0 ? referenced : column + 1;
    if (column > Workbook::kMaxColumns)
        throw ReadError(QStringLiteral("a cell lies outside the sheet (row %1)").arg(row));
    const bool keep = window.holds(row);
    const QString type = attributes.value(QLatin1StringView("t")).toString();
    int style = 0;
    parseInt(attributes.value(QLatin1StringView("s")), style);

    bool hasValue = false, formula = false;
    QString raw;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            hasValue = true;
            if (keep)
                raw = xml.readElementText();
            else
                skipElement(xml, 5);
        } else if (xml.name() == u"is") {
            hasValue = true;
            if (keep)
                raw = readRichText(xml, 5);
            else
                skipElement(xml, 5);
        } else {
            formula = formula || xml.name() == u"f";
            skipElement(xml, 5);
        }
    }
    if (hasValue) {
        range.firstRow = range.firstRow == 0 ? row : std::min(range.firstRow, row);
        range.lastRow = std::max(range.lastRow, row);
        range.firstColumn = range.firstColumn == 0 ? column : std::min(range.firstColumn, column);
        range.lastColumn = std::max(range.lastColumn, column);
    }
    if (!keep || xml.hasError())
        return;

    StoredCell stored;
    stored.column = column;
    CellValue& value = stored.value;
    if (!hasValue) {
        // Styled but without a value.
    } else if (type == u"s") {
        if (!parseInt(raw, stored.sharedText) || stored.sharedText < 0)
            throw ReadError(QStringLiteral("a cell in row %1 refers to a shared text that does not exist").arg(row));
        value.kind = CellKind::Text;
    } else if (type == u"str" || type == u"inlineStr") {
        value.kind = CellKind::Text;
        value.text = type == u"str" ? decodeEscapes(raw) : raw;
    } else if (type == u"b") {
        value.kind = CellKind::Boolean;
        value.number = (raw.trimmed() == u"1" || raw.trimmed().compare(u"true", Qt::CaseInsensitive) == 0) ? 1 : 0;
        value.text = value.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    } else if (type == u"e") {
        value.kind = CellKind::Error;
        value.text = raw;
    } else if (type == u"d") {
        value = dateCell(raw);
    } else {
        double number = 0;
        if (parseDouble(raw, number) && std::isfinite(number)) {
            value = numberCell(number, style);
        } else if (!raw.trimmed().isEmpty()) {
            value.kind = CellKind::Error;
            value.text = QStringLiteral("#VALUE!");
        }
    }
    value.formula = formula;

    ++cells;
    chars += value.text.size();
    if ((cells > kWindowCells || chars > kWindowChars) && row > window.firstRow) {
        // Too much for one window: it ends before this row.
        for (int r = row; r <= window.lastRow; ++r)
            window.rows[size_t(r - window.firstRow)].clear();
        window.lastRow = row - 1;
        return;
    }
    window.rows[size_t(row - window.firstRow)].push_back(std::move(stored));
}

CellValue XlsxBook::numberCell(double number, int style) const
{
    CellValue value;
    value.kind = CellKind::Number;
    value.number = number;
    const DateKind date = style >= 0 && size_t(style) < styleDates_.size() ? styleDates_[size_t(style)] : DateKind::None;
    value.text = date == DateKind::None ? numberText(number) : dateText(number, date, epoch1904_);
    return value;
}

CellValue XlsxBook::dateCell(QStringView iso) const
{
    const QString text = iso.trimmed().toString();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    CellValue value;
    if (!moment.isValid()) {
        value.kind = CellKind::Text;
        value.text = text;
        return value;
    }
    const double serial = double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
    value.kind = CellKind::Number;
    value.number = epoch1904_ ? serial - 1462 : serial;
    value.text = dateText(serial, DateKind::Date, false);
    return value;
}

void XlsxBook::resolveSharedTexts(Window& window, qint64& chars)
{
    // Which shared texts the window needs, each with the first row that needs it.
    std::map<int, int> needed;
    for (int row = window.firstRow; row <= window.lastRow; ++row)
        for (const StoredCell& cell : window.rows[size_t(row - window.firstRow)])
            if (cell.sharedText >= 0)
                needed.emplace(cell.sharedText, row);
    if (needed.empty())
        return;
    if (sharedTextPart_.isEmpty() || !package_->contains(sharedTextPart_))
        throw ReadError(QStringLiteral("its cells refer to shared texts, but it has none"));

    std::map<int, QString> texts;
    const auto device = package_->stream(sharedTextPart_);
    QXmlStreamReader xml(device.get());
    auto next = needed.begin();
    int index = 0;
    if (readRootElement(xml)) {
        while (next != needed.end() && xml.readNextStartElement()) {
            if (xml.name() != u"si") {
                skipElement(xml, 2);
                continue;
            }
            if (index != next->first || next->second > window.lastRow) {
                skipElement(xml, 2);
            } else {
                QString text = readRichText(xml, 2);
                chars += text.size();
                if (chars > kWindowChars && next->second > window.firstRow)
                    window.lastRow = next->second - 1;
                else
                    texts.emplace(index, std::move(text));
            }
            if (index == next->first)
                ++next;
            ++index;
        }
    }
    if (xml.hasError())
        throw ReadError(xmlFailure(xml, *device, sharedTextPart_));

    for (int row = window.firstRow; row <= window.lastRow; ++row) {
        for (StoredCell& cell : window.rows[size_t(row - window.firstRow)]) {
            if (cell.sharedText < 0)
                continue;
            const auto found = texts.find(cell.sharedText);
            if (found == texts.end())
                throw ReadError(QStringLiteral("a cell in row %1 refers to a shared text that does not exist").arg(row));
            cell.value.text = found->second;
        }
    }
}

} // namespace

std::unique_ptr<WorkbookSource> openXlsx(std::unique_ptr<ZipPackage> package)
{
    return std::make_unique<XlsxBook>(std::move(package));
}

} // namespace office
