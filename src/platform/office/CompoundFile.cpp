#include "platform/office/CompoundFile.h"

#include <QFile>

namespace office {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr qint64 kMaxCompoundFileBytes = 200LL << 20;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;
// The stop is looked at after this many sectors of a chain or the allocation table.
constexpr qint64 kStepsBetweenStopChecks = 4096;

[[noreturn]] void damaged()
{
    throw ReadError(QStringLiteral("it is damaged or not a complete .xls or .doc file"));
}

} // namespace

quint32 littleU32(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        damaged();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 littleU16(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        damaged();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

CompoundFile::CompoundFile(QByteArray file, ReadStop stop) : file_(std::move(file)), stop_(std::move(stop))
{
    const quint16 shift = littleU16(file_, 0x1E);
    if (shift != 9 && shift != 12)
        damaged();
    sectorSize_ = qint64(1) << shift;
    sectorCount_ = file_.size() / sectorSize_ - 1;
    if (sectorCount_ <= 0)
        damaged();

    // The sectors of the allocation table: 109 listed in the header, the rest in a chain. A table
    // never needs more sectors than it takes to map every sector of the file, so a header that
    // claims more is damaged, and the chain is followed no further than the claim.
    const qint64 entriesPerSector = sectorSize_ / 4;
    const qint64 tableCount = littleU32(file_, 0x2C);
    if (tableCount > (sectorCount_ + entriesPerSector - 1) / entriesPerSector)
        damaged();
    std::vector<quint32> tableSectors;
    tableSectors.reserve(size_t(tableCount));
    for (qint64 i = 0; i < 109 && qint64(tableSectors.size()) < tableCount; ++i)
        tableSectors.push_back(littleU32(file_, 0x4C + 4 * i));
    quint32 next = littleU32(file_, 0x44);
    while (qint64(tableSectors.size()) < tableCount) {
        if (next == kEndOfChain || next == kFreeSector)
            damaged();
        const qint64 at = offsetOf(next);
        for (qint64 k = 0; k < entriesPerSector - 1 && qint64(tableSectors.size()) < tableCount; ++k)
            tableSectors.push_back(littleU32(file_, at + 4 * k));
        next = littleU32(file_, at + sectorSize_ - 4);
    }
    table_.reserve(size_t(tableCount * entriesPerSector));
    for (size_t i = 0; i < tableSectors.size(); ++i) {
        if (i % kStepsBetweenStopChecks == 0)
            checkStop(stop_);
        if (tableSectors[i] == kFreeSector) {   // an unused table sector maps nothing
            table_.insert(table_.end(), size_t(entriesPerSector), kFreeSector);
            continue;
        }
        const qint64 at = offsetOf(tableSectors[i]);
        for (qint64 k = 0; k < entriesPerSector; ++k)
            table_.push_back(littleU32(file_, at + 4 * k));
    }

    // The directory, read once. The root entry (the first, in a sound file) holds the mini stream;
    // any further entry of its kind is passed over, so that no chain is read for each of them.
    const QByteArray directory = chain(littleU32(file_, 0x30), -1);
    entries_.reserve(size_t(directory.size() / 128));
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        Entry entry;
        entry.type = quint8(directory[at + 0x42]);
        entry.start = littleU32(directory, at + 0x74);
        entry.size = littleU32(directory, at + 0x78);
        if (entry.type == kRootEntry) {
            if (!root_)
                root_ = entry;
            continue;
        }
        if (entry.type != kStreamEntry)
            continue;
        const int nameBytes = std::min<int>(littleU16(directory, at + 0x40), 64);
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                        std::max(0, nameBytes / 2 - 1));
        entries_.push_back(std::move(entry));
    }
}

const CompoundFile::Entry* CompoundFile::find(const QStringList& names) const
{
    for (const Entry& entry : entries_)
        if (names.contains(entry.name, Qt::CaseInsensitive))
            return &entry;
    return nullptr;
}

bool CompoundFile::hasStream(const QStringList& names) const
{
    return find(names) != nullptr;
}

std::optional<QByteArray> CompoundFile::stream(const QStringList& names)
{
    const Entry* entry = find(names);
    if (!entry)
        return std::nullopt;
    if (entry->size > file_.size())
        damaged();
    if (entry->size >= littleU32(file_, 0x38))
        return chain(entry->start, entry->size);
    return miniChain(entry->start, entry->size);
}

bool CompoundFile::isEncryptedPackage() const
{
    return hasStream({QStringLiteral("EncryptedPackage"), QStringLiteral("EncryptionInfo")});
}

qint64 CompoundFile::offsetOf(quint32 sector) const
{
    if (qint64(sector) >= sectorCount_)
        damaged();
    return (qint64(sector) + 1) * sectorSize_;
}

// The whole chain must end within as many steps as the file has sectors: a chain that loops is
// damaged even beyond the stream's size, since other readers of the file follow it to its end.
QByteArray CompoundFile::chain(quint32 start, qint64 size) const
{
    QByteArray bytes;
    if (size >= 0)
        bytes.reserve(qsizetype(size));
    qint64 steps = 0;
    for (quint32 sector = start; sector != kEndOfChain; sector = table_[sector]) {
        if (sector >= table_.size() || ++steps > sectorCount_)
            damaged();
        if (steps % kStepsBetweenStopChecks == 0)
            checkStop(stop_);
        if (size < 0 || bytes.size() < size)
            bytes.append(file_.constData() + offsetOf(sector), qsizetype(sectorSize_));
    }
    if (size >= 0) {
        if (bytes.size() < size)
            damaged();
        bytes.truncate(qsizetype(size));
    }
    return bytes;
}

// A stream below the cut-off size lives in the mini stream, in 64-byte sectors of its own. The
// mini stream and its table are read the first time a stream needs them.
QByteArray CompoundFile::miniChain(quint32 start, qint64 size)
{
    if (!root_ || root_->size > file_.size())
        damaged();
    if (!miniStream_)
        miniStream_ = chain(root_->start, root_->size);
    if (!miniTable_)
        miniTable_ = chain(littleU32(file_, 0x3C), -1);
    const QByteArray& miniStream = *miniStream_;
    const QByteArray& miniTable = *miniTable_;
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    const qint64 count = miniTable.size() / 4;
    qint64 steps = 0;
    for (quint32 sector = start; sector != kEndOfChain; sector = littleU32(miniTable, 4 * qint64(sector))) {
        if (qint64(sector) >= count || qint64(sector) * 64 + 64 > miniStream.size() || ++steps > count)
            damaged();
        if (steps % kStepsBetweenStopChecks == 0)
            checkStop(stop_);
        if (bytes.size() < size)
            bytes.append(miniStream.constData() + qint64(sector) * 64, 64);
    }
    if (bytes.size() < size)
        damaged();
    bytes.truncate(qsizetype(size));
    return bytes;
}

QByteArray readCompoundFile(const QString& path, const ReadStop& stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    if (file.size() > kMaxCompoundFileBytes)
        throw ReadError(QStringLiteral("it is larger than the %1 MB that can be read").arg(kMaxCompoundFileBytes >> 20));
    // In pieces, so that a stop is seen while a large file is read.
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    QByteArray piece;
    while (!(piece = file.read(4 << 20)).isEmpty()) {
        checkStop(stop);
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        throw ReadError(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    return bytes;
}

bool isEncryptedWordStream(const QByteArray& wordDocument)
{
    // The file information block: its flags at offset 10, fEncrypted being bit 8.
    return wordDocument.size() >= 12 && (littleU16(wordDocument, 10) & 0x0100) != 0;
}

QString passwordProtected()
{
    return QStringLiteral("it is protected by a password and must be saved without one");
}

} // namespace office
