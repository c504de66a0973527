/*
 * Makes office packages for tests and checks what a reader leaves behind. Small packages are put
 * together from parts in memory, while writeGeneratedWorkbook() streams its sheet through a libzip
 * callback, so that a very large one never has to exist as a whole in memory. setDeclaredSize()
 * changes the size an archive states for an entry without touching its data. The remaining helpers
 * redirect the temporary folder and look into folders and /proc for leftover files, processes and
 * environment texts.
 */
#include "support/OfficeTestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

namespace office::test {

QString fixture(const QString& name)
{
    // The macro is a string literal that the compiler joins with "/office/", so it has to be set
    // when this file is built.
    return QStringLiteral(CADENZO_TEST_DATA "/office/") + name;
}

void writeZip(const QString& path, const Entries& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw std::runtime_error("cannot create test archive");
    for (const auto& [name, bytes] : entries) {
        // The source only refers to the caller's bytes, which must last until zip_close has read
        // them.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("cannot add to test archive");
    }
    // Compression and writing happen in this call, so a full disk or a bad path may show only now.
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write test archive");
}

namespace {

// The placeholder %1 stands for the main part's path and is filled in on a copy for each package.
const QByteArray kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"%1\"/></Relationships>";

// Builds the workbook part and both relationship parts. The sheet itself is left to the caller,
// under the path named here.
Entries bookFrame(bool sharedStrings)
{
    QByteArray bookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>";
    if (sharedStrings)
        bookRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                    "Target=\"sharedStrings.xml\"/>";
    bookRels += "</Relationships>";
    return {{QStringLiteral("_rels/.rels"), QByteArray(kRels).replace("%1", "xl/workbook.xml")},
            {QStringLiteral("xl/workbook.xml"),
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels}};
}

} // namespace

QByteArray sheetXml(const QByteArray& rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
        + "</sheetData></worksheet>";
}

// The shared strings part and its relationship come together or not at all, decided by whether the
// text is empty.
Entries workbookParts(const QByteArray& sheet, const QByteArray& sharedStrings)
{
    Entries entries = bookFrame(!sharedStrings.isEmpty());
    entries.emplace_back(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    if (!sharedStrings.isEmpty())
        entries.emplace_back(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    return entries;
}

Entries documentParts(const QByteArray& body)
{
    return {{QStringLiteral("_rels/.rels"), QByteArray(kRels).replace("%1", "word/document.xml")},
            {QStringLiteral("word/document.xml"),
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body
                 + "</w:body></w:document>"}};
}

// The uncompressed size stands twice in a zip file, in the entry's local header and in the central
// directory, and both are changed. Names are compared only over the length of entry, so it must
// not be the beginning of another entry's name.
void setDeclaredSize(QByteArray& archive, const QByteArray& entry, quint32 size)
{
    // Zip numbers have the lowest byte first: 0x01020304 is stored as 04 03 02 01.
    const auto put = [&](qsizetype at) {
        for (int k = 0; k < 4; ++k)
            archive[at + k] = char((size >> (8 * k)) & 0xFF);
    };
    int patched = 0;
    for (qsizetype at = archive.indexOf("PK\x03\x04"); at >= 0; at = archive.indexOf("PK\x03\x04", at + 4))
        if (archive.mid(at + 30, entry.size()) == entry) {
            // In a local header the size is at offset 22 and the name starts at 30; in the central
            // directory they are at 24 and 46.
            put(at + 22);
            ++patched;
        }
    for (qsizetype at = archive.indexOf("PK\x01\x02"); at >= 0; at = archive.indexOf("PK\x01\x02", at + 4))
        if (archive.mid(at + 46, entry.size()) == entry) {
            put(at + 24);
            ++patched;
        }
    // Exactly one local and one central header must have matched.
    if (patched != 2)
        throw std::runtime_error("entry not found in test archive");
}

namespace {

// What the callback remembers between reads: the next piece to make, and the bytes made but not
// yet fetched. It belongs to writeGeneratedWorkbook(), not to libzip.
struct GeneratedPart {
    qint64 rows = 0;
    // Called with row numbers from 1 to rows, in order.
    std::function<QByteArray(qint64)> row;
    qint64 next = 0;   // 0: the head is still to come; rows + 1: the tail is written
    QByteArray pending;
    qsizetype offset = 0;
    // Set once the closing tags are in pending, which may still hold bytes to deliver.
    bool done = false;
    zip_error_t error;
};

zip_int64_t generate(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<GeneratedPart*>(state);
    switch (command) {
    // Starts again from the head, so the source can be opened and read more than once.
    case ZIP_SOURCE_OPEN:
        part->next = 0;
        part->pending.clear();
        part->offset = 0;
        part->done = false;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t written = 0;
        while (written < length) {
            if (part->offset == part->pending.size()) {
                if (part->done)
                    break;
                part->offset = 0;
                part->pending.clear();
                // Collects at least 64 KiB per refill unless the sheet ends first. With rows = 2,
                // next runs through 0 for the head, 1 and 2 for the rows and 3 for the tail; with
                // no rows, the tail follows the head directly.
                while (part->pending.size() < (1 << 16) && !part->done) {
                    if (part->next == 0)
                        part->pending += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
                    else if (part->next <= part->rows)
                        part->pending += part->row(part->next);
                    else {
                        part->pending += "</sheetData></worksheet>";
                        part->done = true;
                    }
                    ++part->next;
                }
            }
            // A request may take several refills, and a refill may serve several requests; offset
            // marks where the next copy starts.
            const zip_uint64_t n = std::min<zip_uint64_t>(length - written, zip_uint64_t(part->pending.size() - part->offset));
            memcpy(out + written, part->pending.constData() + part->offset, n);
            part->offset += qsizetype(n);
            written += n;
        }
        // Returns 0 once everything has been delivered, which tells libzip that the data has
        // ended.
        return zip_int64_t(written);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        // No field is marked as valid, so libzip is not told a size in advance.
        zip_stat_init(st);
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&part->error, data, length);
    case ZIP_SOURCE_FREE:
        // Nothing to release, as the state lives on the caller's stack.
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

void writeGeneratedWorkbook(const QString& path, qint64 rows, std::function<QByteArray(qint64)> row,
                            const QByteArray& sharedStrings)
{
    // Used only for the parts around the sheet; the empty sheet in it is skipped below. It must
    // live until zip_close, because the buffer sources point into it.
    const Entries frame = workbookParts({}, sharedStrings);
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw std::runtime_error("cannot create test archive");
    for (const auto& [name, bytes] : frame) {
        if (name.endsWith(u"sheet1.xml"))
            continue;
        zip_file_add(zip, name.toUtf8().constData(), zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
    }
    GeneratedPart part;
    part.rows = rows;
    part.row = std::move(row);
    zip_error_init(&part.error);
    // The callback runs during zip_close, so part has to stay in place until then.
    zip_source_t* source = zip_source_function(zip, generate, &part);
    const zip_int64_t index = zip_file_add(zip, "xl/worksheets/sheet1.xml", source, 0);
    // Level 1 is the fastest deflate setting, which counts when many rows are generated.
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write generated test archive");
    zip_error_fini(&part.error);
}

// Qt takes its temporary folder from TMPDIR on Unix. The old value is read before the new one is
// set.
ScopedTempPath::ScopedTempPath(const QString& folder)
    : previous_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(folder));
}

ScopedTempPath::~ScopedTempPath()
{
    // An unset variable and an empty one read the same, so had_ decides whether to restore or to
    // remove it.
    if (had_)
        qputenv("TMPDIR", previous_);
    else
        qunsetenv("TMPDIR");
}

// Hidden and system entries count as content. A folder that does not exist also gives an empty
// list and so returns true.
bool folderIsEmpty(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

bool processEnvironmentMentions(const QByteArray& text)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Names in /proc that are not numbers convert to 0 and are skipped, as is this process,
        // which may hold the text itself.
        if (pid == self || pid.toLongLong() <= 0)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // Processes whose environment cannot be opened are passed over, and one that has ended
        // since it was read does not count.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(text) && !processIsGone(pid.toLongLong()))
            return true;
    }
    return false;
}

// A zombie counts as gone: it has ended and only waits for its parent to collect it.
bool processIsGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may contain some itself, so the last one is
    // taken. In "42 (a) b) Z 1" the state is two characters after it: Z.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace office::test
