// What kind of file the office readers were given, told by its first bytes rather than by its
// name, and the reason a reader gives for a file of another kind.
#pragma once

#include <QString>

namespace office {

// What the first bytes of a file say it is. A spreadsheet or document saved in another form keeps
// its name's extension, so a web page or text may come with the name of a .xls or .doc file.
enum class FileKind { Zip, Compound, Rtf, WebPage, XmlSpreadsheet, TabSeparatedText, Text, Other };
FileKind probeFile(const QString& path);   // throws ReadError when the file cannot be opened

// The reason given for a file of another kind than the reader's: "it is not " and notKind ("a
// spreadsheet (.xlsx or .xls)"); for a web page or text, what it is and then saveAs ("open it in a
// spreadsheet program and save it as .xlsx").
QString otherKindOfFile(FileKind kind, const QString& notKind, const QString& saveAs);

} // namespace office
