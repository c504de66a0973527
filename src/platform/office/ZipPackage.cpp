#include "platform/office/ZipPackage.h"

#include "platform/office/ReadError.h"
#include "platform/office/XmlPart.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <zip.h>

namespace office {

namespace {

QString zipErrorText(int code)
{
    // The message belongs to the error object, so it is copied into a QString before
    // zip_error_fini() releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString megabytes(qint64 bytes)
{
    // Rounds up to the next whole MB, so a size one byte over 32 MB is shown as 33 MB and never
    // looks equal to the limit it exceeds.
    return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
}

// Inflates one entry as it is read; stops with an error once more comes out than the entry
// declared or than the limit allows.
class EntryDevice : public QIODevice {
public:
    EntryDevice(zip_file_t* file, QString part, qint64 declared, ReadStop stop)
        : file_(file), part_(std::move(part)), declared_(declared), stop_(std::move(stop))
    {
        open(QIODevice::ReadOnly);
    }
    ~EntryDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    QString failure() const { return failure_; }
    qint64 declared() const { return declared_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!failure_.isEmpty())
            return -1;
        if (isStopped(stop_)) {
            failure_ = readStopped();
            return -1;
        }
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0) {
            failure_ = QStringLiteral("its part %1 is damaged (%2)").arg(part_, QString::fromUtf8(zip_file_strerror(file_)));
            return -1;
        }
        inflated_ += n;
        if (inflated_ > declared_) {
            failure_ = QStringLiteral("its part %1 unpacks to more than its declared size").arg(part_);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    QString part_;
    qint64 declared_;
    ReadStop stop_;
    qint64 inflated_ = 0;
    QString failure_;
};

// The folder of a part, for resolving relationship targets relative to it.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

} // namespace

ZipPackage::ZipPackage(const QString& path, ReadStop stop) : stop_(std::move(stop))
{
    int code = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip_)
        throw ReadError(QStringLiteral("it is damaged or not a complete Office Open XML file (%1)").arg(zipErrorText(code)));
    checkEntries();
}

ZipPackage::ZipPackage(QByteArray bytes, ReadStop stop) : memory_(std::move(bytes)), stop_(std::move(stop))
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(memory_.constData(), zip_uint64_t(memory_.size()), 0, &error);
    if (source)
        zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip_) {
        if (source)
            zip_source_free(source);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw ReadError(QStringLiteral("it is damaged or not a complete Office Open XML file (%1)").arg(reason));
    }
    zip_error_fini(&error);
    checkEntries();
}

ZipPackage::~ZipPackage()
{
    if (zip_)
        zip_discard(zip_);
}

// Adds up the declared sizes from the directory without inflating anything. Entries that state no
// size are not counted here; openEntry() refuses them when they are asked for.
void ZipPackage::checkEntries()
{
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    qint64 total = 0;
    bool tooMuch = count > kMaxEntries;
    for (zip_int64_t i = 0; i < count && !tooMuch; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip_, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            // Each size is capped at one byte over the limit before it is added. A huge 64-bit
            // value therefore still trips the test below but cannot overflow the signed total.
            total += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(kMaxDeclaredTotalBytes) + 1));
            tooMuch = total > kMaxDeclaredTotalBytes;
        }
    }
    if (tooMuch) {
        // This runs inside the constructors, and a throw from there skips the destructor, so the
        // archive has to be discarded here.
        zip_discard(zip_);
        zip_ = nullptr;
        throw ReadError(QStringLiteral("it would unpack to more than %1 or %2 entries")
                            .arg(megabytes(kMaxDeclaredTotalBytes)).arg(kMaxEntries));
    }
}

bool ZipPackage::contains(const QString& part) const
{
    // Names match without regard to case, as in openEntry(), so a part found here is also found
    // there.
    return !part.isEmpty() && zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<QIODevice> ZipPackage::openEntry(const QString& part, qint64 limit) const
{
    const zip_int64_t index = part.isEmpty() ? -1 : zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw ReadError(QStringLiteral("it has no part %1").arg(part.isEmpty() ? QStringLiteral("for its main content") : part));
    zip_stat_t st;
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw ReadError(QStringLiteral("its part %1 cannot be examined").arg(part));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw ReadError(QStringLiteral("its part %1 is encrypted").arg(part));
    if (st.size > zip_uint64_t(limit))
        throw ReadError(QStringLiteral("its part %1 would unpack to %2, more than the limit of %3")
                            .arg(part, megabytes(qint64(std::min<zip_uint64_t>(st.size, 1ULL << 50))), megabytes(limit)));
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file)
        throw ReadError(QStringLiteral("its part %1 cannot be unpacked (%2)").arg(part, QString::fromUtf8(zip_strerror(zip_))));
    return std::make_unique<EntryDevice>(file, part, qint64(st.size), stop_);
}

QByteArray ZipPackage::read(const QString& part) const
{
    const auto opened = openEntry(part, kMaxWholePartBytes);
    auto& device = static_cast<EntryDevice&>(*opened);
    QByteArray bytes(qsizetype(device.declared()), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        // In pieces, so that a stop is seen while a large part inflates.
        const qint64 n = device.read(bytes.data() + done, std::min<qint64>(bytes.size() - done, 1 << 20));
        if (n <= 0)
            break;
        done += n;
    }
    char extra;
    if (device.failure().isEmpty() && (done != bytes.size() || device.read(&extra, 1) > 0))
        throw ReadError(QStringLiteral("its part %1 does not unpack to its declared size").arg(part));
    if (!device.failure().isEmpty())
        throw ReadError(device.failure());
    return bytes;
}

std::unique_ptr<QIODevice> ZipPackage::stream(const QString& part) const
{
    return openEntry(part, kMaxStreamedPartBytes);
}

QString ZipPackage::streamFailure(const QIODevice& device)
{
    // A device of another kind gives an empty string, the same as an entry that has not failed.
    const auto* entry = dynamic_cast<const EntryDevice*>(&device);
    return entry ? entry->failure() : QString();
}

std::vector<ZipPackage::Relationship> ZipPackage::relationships(const QString& part) const
{
    const QString folder = folderOf(part);
    const QString relsPart = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    std::vector<Relationship> result;
    if (!contains(relsPart))
        return result;
    // Read as a stream (a package may hold a great many relationships), within the limit of the
    // parts held whole.
    const auto device = openEntry(relsPart, kMaxWholePartBytes);
    QXmlStreamReader xml(device.get());
    const auto value = [&](QStringView name) { return attributeValue(xml, name); };
    if (readRootElement(xml)) {
        while (xml.readNextStartElement()) {
            if (xml.name() != u"Relationship" || value(u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0) {
                skipElement(xml, 2);
                continue;
            }
            const QString type = value(u"Type");
            QString target = QUrl::fromPercentEncoding(value(u"Target").toUtf8());
            target = target.startsWith(u'/') ? target.mid(1) : folder + target;
            target = QDir::cleanPath(target);
            const QString id = value(u"Id");
            skipElement(xml, 2);
            if (target.startsWith(QStringLiteral("..")) || target.startsWith(u'/'))
                continue;
            result.push_back({id, type.mid(type.lastIndexOf(u'/') + 1), target});
        }
    }
    if (xml.hasError())
        throw ReadError(xmlFailure(xml, *device, relsPart));
    return result;
}

QString ZipPackage::targetOf(const std::vector<Relationship>& relationships, const QString& type)
{
    for (const Relationship& r : relationships)
        if (r.type == type)
            return r.target;
    return {};
}

} // namespace office
