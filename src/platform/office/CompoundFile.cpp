#include "platform/office/CompoundFile.h"

#include "platform/office/ReadError.h"

#include <QFile>

#include <vector>

namespace office {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qint64 kMaxCompoundFileBytes = 200LL << 20;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

[[noreturn]] void damaged()
{
    throw ReadError(QStringLiteral("it is damaged or not a complete .xls or .doc file"));
}

quint32 readU32(const QByteArray& bytes, qint64 at)
{
    return littleU32(bytes, at);
}

quint16 readU16(const QByteArray& bytes, qint64 at)
{
    return littleU16(bytes, at);
}

class Compound {
public:
    explicit Compound(const QByteArray& file) : file_(file)
    {
        const quint16 shift = readU16(file, 0x1E);
        if (shift != 9 && shift != 12)
            damaged();
        sectorSize_ = qint64(1) << shift;
        sectorCount_ = file.size() / sectorSize_ - 1;
        if (sectorCount_ <= 0)
            damaged();

        // The sectors of the allocation table: 109 listed in the header, the rest in a chain. A table
        // never needs more sectors than it takes to map every sector of the file, so a header that
        // claims more is damaged, and the chain is followed no further than the claim.
        const qint64 entriesPerSector = sectorSize_ / 4;
        const qint64 tableCount = readU32(file, 0x2C);
        if (tableCount > (sectorCount_ + entriesPerSector - 1) / entriesPerSector)
            damaged();
        std::vector<quint32> tableSectors;
        for (qint64 i = 0; i < 109 && qint64(tableSectors.size()) < tableCount; ++i)
            tableSectors.push_back(readU32(file, 0x4C + 4 * i));
        quint32 next = readU32(file, 0x44);
        while (qint64(tableSectors.size()) < tableCount) {
            if (next == kEndOfChain || next == kFreeSector)
                damaged();
            const qint64 at = offsetOf(next);
            for (qint64 k = 0; k < entriesPerSector - 1 && qint64(tableSectors.size()) < tableCount; ++k)
                tableSectors.push_back(readU32(file, at + 4 * k));
            next = readU32(file, at + sectorSize_ - 4);
        }
        table_.reserve(size_t(tableCount * entriesPerSector));
        for (const quint32 sector : tableSectors) {
            if (sector == kFreeSector) {   // an unused table sector maps nothing
                table_.insert(table_.end(), size_t(entriesPerSector), kFreeSector);
                continue;
            }
            const qint64 at = offsetOf(sector);
            for (qint64 k = 0; k < entriesPerSector; ++k)
                table_.push_back(readU32(file, at + 4 * k));
        }
    }

    // The bytes of the chain that starts at sector start, cut to size (-1: the whole chain). The
    // whole chain must end within as many steps as the file has sectors: a chain that loops is
    // damaged even beyond the stream's size, since other readers of the file follow it to its end.
    QByteArray chain(quint32 start, qint64 size) const
    {
        QByteArray bytes;
        qint64 steps = 0;
        for (quint32 sector = start; sector != kEndOfChain; sector = table_[sector]) {
            if (sector >= table_.size() || ++steps > sectorCount_)
                damaged();
            if (size < 0 || bytes.size() < size)
                bytes += file_.mid(offsetOf(sector), sectorSize_);
        }
        if (size >= 0) {
            if (bytes.size() < size)
                damaged();
            bytes.truncate(size);
        }
        return bytes;
    }

    // A stream below the cut-off size lives in the mini stream, in 64-byte sectors of its own.
    QByteArray miniChain(quint32 start, qint64 size, const QByteArray& miniStream, const QByteArray& miniTable) const
    {
        QByteArray bytes;
        const qint64 count = miniTable.size() / 4;
        qint64 steps = 0;
        for (quint32 sector = start; sector != kEndOfChain; sector = readU32(miniTable, 4 * qint64(sector))) {
            if (qint64(sector) >= count || qint64(sector) * 64 + 64 > miniStream.size() || ++steps > count)
                damaged();
            if (bytes.size() < size)
                bytes += miniStream.mid(qint64(sector) * 64, 64);
        }
        if (bytes.size() < size)
            damaged();
        bytes.truncate(size);
        return bytes;
    }

private:
    qint64 offsetOf(quint32 sector) const
    {
        if (qint64(sector) >= sectorCount_)
            damaged();
        return (qint64(sector) + 1) * sectorSize_;
    }

    const QByteArray& file_;
    qint64 sectorSize_ = 512;
    qint64 sectorCount_ = 0;
    std::vector<quint32> table_;
};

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

QByteArray compoundStream(const QByteArray& file, const QStringList& names)
{
    std::optional<QByteArray> stream = findCompoundStream(file, names);
    if (!stream)
        damaged();
    return std::move(*stream);
}

QByteArray readCompoundFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    if (file.size() > kMaxCompoundFileBytes)
        throw ReadError(QStringLiteral("it is larger than the %1 MB that can be read").arg(kMaxCompoundFileBytes >> 20));
    return file.readAll();
}

bool isEncryptedPackage(const QByteArray& file)
{
    return findCompoundStream(file, {QStringLiteral("EncryptedPackage"), QStringLiteral("EncryptionInfo")}).has_value();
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

std::optional<QByteArray> findCompoundStream(const QByteArray& file, const QStringList& names)
{
    const Compound compound(file);
    const QByteArray directory = compound.chain(readU32(file, 0x30), -1);
    QByteArray miniStream;
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        const quint8 type = quint8(directory[at + 0x42]);
        const quint32 start = readU32(directory, at + 0x74);
        const qint64 size = readU32(directory, at + 0x78);
        if (type == 5) {   // the root entry holds the mini stream
            miniStream = compound.chain(start, size);
            continue;
        }
        const int nameBytes = std::min<int>(readU16(directory, at + 0x40), 64);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                std::max(0, nameBytes / 2 - 1));
        if (type != 2 || !names.contains(name, Qt::CaseInsensitive))
            continue;
        if (size > file.size())
            damaged();
        if (size >= readU32(file, 0x38))
            return compound.chain(start, size);
        const QByteArray miniTable = compound.chain(readU32(file, 0x3C), -1);
        return compound.miniChain(start, size, miniStream, miniTable);
    }
    return std::nullopt;
}

} // namespace office
