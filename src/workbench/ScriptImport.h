// The rules of the script import apart from the window: which rows of a sheet are read, how a row
// is named and its words counted, and the checks that refuse a script before anything of it is
// stored or the recording is loaded.
#pragma once

#include "workbench/Naming.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace office {
class Document;
struct DocumentScope;
class Workbook;
} // namespace office

namespace workbench {

constexpr int kMaxScriptRows = 500;

// The last line of the import's messages.
inline const QString kFixAndReload = QStringLiteral("\rPlease fix and reload working files.");

// A script that is not imported; the message says what is wrong, in which row or file, and how
// to go on.
class ScriptRefusal : public std::runtime_error {
public:
    explicit ScriptRefusal(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// The number of blanks (character 32) in the text plus one, in decimal: "" gives "1".
QString WordCount(const QString& text);

// Sheet rows first to last, counted from 1; empty when last is before first.
struct RowRange {
    int first = 1;
    int last = 0;
    int count() const { return last >= first ? last - first + 1 : 0; }
};

// The import preferences that choose the rows of a sheet.
struct RowPreferences {
    bool specifiedRows = false;  // chImportSpecifiedRows
    QString startRowText;        // txbImportStartRow
    QString endRowText;          // txbImportEndRow
    bool ignoreFirstRow = false; // chIgnoreFirstRow
};

// The rows to read. With specified rows, the leading numbers of the two texts rounded half to
// even; otherwise from row 1 (row 2 when the first row is ignored) to the row before the first
// one, searched from row 1, whose column A is empty. The search goes no further than it takes to
// see more than 500 rows. Refuses a range of more than 500 rows, a first row below 1 and a row
// number beyond 16 bits. where names the sheet for messages ("of the sheet "Intro" in a.xlsx").
RowRange ScriptRowRange(const RowPreferences& preferences, const std::function<bool(int row)>& columnAEmpty,
                        const QString& where);

// The naming scheme of the preferences, for rows whose names are generated. numbers is empty
// when the start or the increment does not fit its range.
struct NamingScheme {
    QString prefix;
    std::optional<NamingNumbers> numbers;
    QString suffix;
};

// One row of an imported script; row is the sheet row or the table row it came from.
struct ScriptRow {
    QString FileName;
    QString Content;
    QString Words;
    int row = 0;
};

// The rows of an imported script and where they came from, for messages
// ("of the sheet "Intro" in script.xlsx", "of the table in script.docx").
struct ImportedScript {
    std::vector<ScriptRow> rows;
    QString where;
};

// Reads the script of a worksheet (counted from 1). A sheet whose B1 is not empty has the text
// in column B and the file names in column A (namesFromSheet, option 0 of opAutoNaming) or
// generated; otherwise the text is in column A and the names are generated. Refuses a chart
// sheet, a cell with an error value, a range that ScriptRowRange refuses, a cell covered by a
// merged range among the cells the import reads, and a .xls read without LibreOffice in which a
// cell that the import reads holds a formula (its result is not read).
ImportedScript ReadSheetScript(const office::Workbook& book, int sheet, const RowPreferences& rows,
                               bool namesFromSheet, const NamingScheme& naming);

// What the import reads of a document: the first table, up to one row more than it can hold, and
// the two cells of each row that it may use (the others are only counted).
office::DocumentScope ScriptDocumentScope();

// Reads the script of the document's first table: with exactly two columns the names are in
// column 1 and the text in column 2; otherwise the text is in column 1 and the names are
// generated. Every row is a script row. Refuses a document without a table, a table of more than
// 500 rows and a row that lacks a cell it needs.
ImportedScript ReadDocumentScript(const office::Document& document, const NamingScheme& naming);

// Refuses, by the export's rules, the first row whose file name is not one plain name (empty, "."
// or "..", a "/" or "\", a control character), is longer with ".wav" than a file name may be or
// would replace the recording or the script of the project, and the first two rows whose names
// would write the same file (names that differ only by case).
void CheckFileNames(const ImportedScript& script, const QString& recordingFileName, const QString& scriptFileName);

} // namespace workbench
