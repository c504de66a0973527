#include "workbench/ScriptImport.h"

#include "platform/basic/Numbers.h"
#include "platform/files/FileNames.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"
#include "workbench/ExportPlan.h"

#include <QFileInfo>
#include <QHash>

namespace workbench {

namespace {

[[noreturn]] void refuse(const QString& what)
{
    throw ScriptRefusal(what + kFixAndReload);
}

[[noreturn]] void refuseNaming()
{
    refuse(QStringLiteral("The file naming scheme cannot be used: its start must lie between -2147483648 and "
                          "2147483647 and its increment between -32768 and 32767."));
}

// A row number of the preferences: the leading number rounded half to even, in 16 bits.
int rowNumber(const QString& text)
{
    try {
        return basic::ToInt16(basic::LeadingNumber(text));
    } catch (const std::runtime_error&) {
        // This throw leaves from inside the handler, so the catch above cannot take it although
        // ScriptRefusal is itself a runtime_error.
        refuse(QStringLiteral("Only Import Rows names the row \"%1\", beyond row 32767, the last row that Cadenzo "
                              "can import.")
                   .arg(text.trimmed()));
    }
}

QString columnLetter(int column)
{
    return office::cellReference(1, column).chopped(1);
}

} // namespace

ScriptRefusal::ScriptRefusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
{
}

QString WordCount(const QString& text)
{
    // Counts single spaces, not words: "one two" gives 2, a double space adds one more, and an
    // empty text gives 1.
    return QString::number(text.count(u' ') + 1);
}

RowRange ScriptRowRange(const RowPreferences& preferences, const std::function<bool(int row)>& columnAEmpty,
                        const QString& where)
{
    RowRange range;
    if (preferences.specifiedRows) {
        range.first = rowNumber(preferences.startRowText);
        range.last = rowNumber(preferences.endRowText);
        // The start is checked only when the range has rows, so an empty range passes whatever its
        // start. Column A is not consulted for a specified range, which may therefore include
        // empty rows.
        if (range.count() > 0 && range.first < 1)
            refuse(QStringLiteral("Only Import Rows starts at row %1, before the first row of the sheet.").arg(range.first));
        if (range.count() > kMaxScriptRows)
            refuse(QStringLiteral("Only Import Rows asks for the %1 rows %2 to %3 %4; Cadenzo imports at most %5 rows.")
                       .arg(QString::number(range.count()), QString::number(range.first),
                            QString::number(range.last), where, QString::number(kMaxScriptRows)));
        return range;
    }

    range.first = preferences.ignoreFirstRow ? 2 : 1;
    // One row more than the table can hold is enough to know that the script is too long.
    const int limit = range.first + kMaxScriptRows;
    // The scan starts at row 1 even when that row is to be ignored, so an empty A1 means no rows
    // at all. With A1 to A4 filled and A5 empty, last is 4, and ignoring the first row leaves rows
    // 2 to 4.
    int row = 1;
    while (row <= limit && !columnAEmpty(row))
        ++row;
    range.last = row - 1;
    if (range.count() > kMaxScriptRows)
        refuse(QStringLiteral("The script %1 has more than %2 rows from row %3 on; Cadenzo imports at most %2 rows.")
                   .arg(where, QString::number(kMaxScriptRows), QString::number(range.first)));
    return range;
}

ImportedScript ReadSheetScript(const office::Workbook& book, int sheet, const RowPreferences& rows,
                               bool namesFromSheet, const NamingScheme& naming)
{
    const QString file = QFileInfo(book.path()).fileName();
    const QString sheetName = book.sheetName(sheet);
    ImportedScript script;
    script.where = QStringLiteral("of the sheet \"%1\" in %2").arg(sheetName, file);
    if (!book.hasCells(sheet))
        refuse(QStringLiteral("The sheet \"%1\" in %2 is a chart and holds no script rows.").arg(sheetName, file));

    // A cell covered by a merged range holds nothing of its own: it would end the script early or
    // give an empty name or text. A .xls read without LibreOffice gives its formula cells empty.
    // Either among the cells the import reads refuses the script.
    const auto readCell = [&](int row, int column) {
        if (const std::optional<office::CellRange> merged = book.mergedInto(sheet, row, column))
            refuse(QStringLiteral("Cell %1 %2 is part of the merged cells %3 and holds no text of its own; each script "
                                  "row needs cells of its own.")
                       .arg(office::cellReference(row, column), script.where, office::rangeReference(*merged)));
        office::CellValue value = book.cell(sheet, row, column);
        if (value.formula && value.kind == office::CellKind::Empty && book.formulasUnread())
            throw ScriptRefusal(
                QStringLiteral("Cell %1 %2 holds a formula, and without LibreOffice a .xls workbook is read without "
                               "the results of its formulas.\rPlease install LibreOffice (the package "
                               "libreoffice-calc-nogui) or save the workbook as .xlsx, then reload working files.")
                    .arg(office::cellReference(row, column), script.where));
        return value;
    };

    const RowRange range = ScriptRowRange(rows, [&](int row) { return readCell(row, 1).text.isEmpty(); }, script.where);
    const bool twoColumns = !readCell(1, 2).text.isEmpty();
    const bool generated = !twoColumns || !namesFromSheet;
    if (generated && range.count() > 0 && !naming.numbers)
        refuseNaming();

    const auto valueText = [&](int row, int column) {
        const office::CellValue value = readCell(row, column);
        if (value.kind == office::CellKind::Error)
            refuse(QStringLiteral("Row %1 %2 holds the error value %3 in column %4.")
                       .arg(QString::number(row), script.where, value.text, columnLetter(column)));
        return value.text;
    };

    script.rows.reserve(size_t(range.count()));
    for (int i = 1; i <= range.count(); ++i) {
        ScriptRow entry;
        entry.row = range.first + i - 1;
        const int column = twoColumns ? 2 : 1;
        if (generated)
            entry.FileName = GeneratedName(naming.prefix, *naming.numbers, i - 1, naming.suffix);
        else
            entry.FileName = valueText(entry.row, 1);
        entry.Content = valueText(entry.row, column);
        entry.Words = WordCount(entry.Content);
        script.rows.push_back(std::move(entry));
    }
    return script;
}

office::DocumentScope ScriptDocumentScope()
{
    return {1, kMaxScriptRows + 1, 2};
}

ImportedScript ReadDocumentScript(const office::Document& document, const NamingScheme& naming)
{
    const QString file = QFileInfo(document.path()).fileName();
    ImportedScript script;
    script.where = QStringLiteral("of the table in %1").arg(file);
    if (document.tableCount() == 0)
        refuse(QStringLiteral("%1 holds no table; the script must be the first table of the document.").arg(file));

    const int rowCount = document.rowCount(1);
    if (document.rowsCut(1) || rowCount > kMaxScriptRows)
        refuse(QStringLiteral("The table in %1 has more than %2 rows; Cadenzo imports at most %2 rows.")
                   .arg(file, QString::number(kMaxScriptRows)));
    const bool twoColumns = document.columnCount(1) == 2;
    if (!twoColumns && rowCount > 0 && !naming.numbers)
        refuseNaming();

    const auto cellText = [&](int row, int column) {
        if (!document.hasCell(1, row, column))
            refuse(QStringLiteral("Row %1 of the table in %2 has no cell in column %3: its cells are merged or split.")
                       .arg(QString::number(row), file, QString::number(column)));
        return document.cellText(1, row, column);
    };

    script.rows.reserve(size_t(rowCount));
    for (int i = 1; i <= rowCount; ++i) {
        ScriptRow entry;
        entry.row = i;
        if (twoColumns) {
            entry.FileName = cellText(i, 1);
            entry.Content = cellText(i, 2);
        } else {
            entry.FileName = GeneratedName(naming.prefix, *naming.numbers, i - 1, naming.suffix);
            entry.Content = cellText(i, 1);
        }
        entry.Words = WordCount(entry.Content);
        script.rows.push_back(std::move(entry));
    }
    return script;
}

void CheckFileNames(const ImportedScript& script, const QString& recordingFileName, const QString& scriptFileName)
{
    // The export's rules: each name must make a usable file name with ".wav" that replaces neither
    // the recording nor the script, and no two rows may write the same file, whatever the case of
    // their names.
    QHash<QString, const ScriptRow*> rowOfFile;
    for (const ScriptRow& entry : script.rows) {
        QString problem = SegmentFileNameProblem(entry.FileName);
        if (problem.isEmpty()) {
            const QString replaced = ReplacedSourceFile(entry.FileName, recordingFileName, scriptFileName);
            if (!replaced.isEmpty())
                problem = QStringLiteral("its file %1.wav would replace %2 %3")
                              .arg(entry.FileName, replaced, replaced == u"the recording" ? recordingFileName : scriptFileName);
        }
        if (!problem.isEmpty())
            refuse(QStringLiteral("The file name of row %1 %2 cannot be used: %3.").arg(QString::number(entry.row), script.where, problem));
        const QString key = SegmentFileKey(entry.FileName);
        const auto earlier = rowOfFile.constFind(key);
        if (earlier != rowOfFile.constEnd()) {
            const ScriptRow& first = **earlier;
            if (first.FileName == entry.FileName)
                refuse(QStringLiteral("Rows %1 and %2 %3 have the same file name \"%4\"; each row needs a name of its own.")
                           .arg(QString::number(first.row), QString::number(entry.row), script.where, entry.FileName));
            refuse(QStringLiteral("Rows %1 and %2 %3 would both be exported to the same file (%4.wav and %5.wav): their "
                                  "names differ only by case. Each row needs a name of its own.")
                       .arg(QString::number(first.row), QString::number(entry.row), script.where, first.FileName, entry.FileName));
        }
        rowOfFile.insert(key, &entry);
    }
}

} // namespace workbench
