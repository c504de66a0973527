// Small office files that tests write for themselves: zip archives and the parts of a one-sheet
// workbook or a document.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace test {

using Entries = std::vector<std::pair<QString, QByteArray>>;
void writeZip(const QString& path, const Entries& entries);

// The parts of a one-sheet workbook around the given sheet XML (and shared texts, when given).
Entries workbookParts(const QByteArray& sheetXml, const QByteArray& sharedStrings = {});
// A worksheet part whose sheetData holds rows.
QByteArray sheetXml(const QByteArray& rows);
// A document part whose body holds the given XML.
Entries documentParts(const QByteArray& bodyXml);

}  // namespace test
