// Files the office tests make for themselves: zip archives, small workbooks and
// documents, and a scoped temporary folder for everything a conversion writes.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace office::test {

QString fixture(const QString& name);   // a committed file under tests/data/office

using Entries = std::vector<std::pair<QString, QByteArray>>;
void writeZip(const QString& path, const Entries& entries);

// The parts of a one-sheet workbook around the given sheet XML (and shared texts, when given).
Entries workbookParts(const QByteArray& sheetXml, const QByteArray& sharedStrings = {});
// A worksheet part whose sheetData holds rows.
QByteArray sheetXml(const QByteArray& rows);
// A document part whose body holds the given XML.
Entries documentParts(const QByteArray& bodyXml);

// Rewrites the uncompressed size that the archive declares for one entry (local header and
// central directory alike), so a test can make an entry claim another size than it has.
void setDeclaredSize(QByteArray& archive, const QByteArray& entry, quint32 size);

// A workbook of one sheet whose rows are generated while the archive is written, so that a
// huge sheet never exists in memory. row(n) gives the XML of row n (1-based).
void writeGeneratedWorkbook(const QString& path, qint64 rows, std::function<QByteArray(qint64)> row,
                            const QByteArray& sharedStrings = {});

// Points the temporary folder (TMPDIR) at a folder of the test's own while it lives.
class ScopedTempPath {
public:
    explicit ScopedTempPath(const QString& folder);
    ~ScopedTempPath();

private:
    QByteArray previous_;
    bool had_;
};

bool folderIsEmpty(const QString& folder);
// Whether any process other than this one runs with text in its environment.
bool processEnvironmentMentions(const QByteArray& text);
// Whether the process is gone (or a zombie waiting to be collected).
bool processIsGone(qint64 pid);

} // namespace office::test
