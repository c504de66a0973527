#include "support/CompoundFiles.h"

#include <algorithm>
#include <cstring>

namespace office::test {

namespace {

constexpr qint64 kSector = 512;
constexpr qint64 kMiniSector = 64;
constexpr qint64 kCutOff = 4096;
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kTableSector = 0xFFFFFFFD, kListSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

void put16(QByteArray& bytes, qint64 at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

void put32(QByteArray& bytes, qint64 at, quint32 value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = char((value >> (8 * k)) & 0xFF);
}

qint64 sectorsFor(qint64 bytes, qint64 size)
{
    return (bytes + size - 1) / size;
}

QByteArray entry(const QString& name, quint8 type, quint32 start, qint64 size, quint32 right, quint32 child)
{
    QByteArray e(128, '\0');
    const std::u16string units = name.toStdU16String();
    for (size_t i = 0; i < units.size() && i < 31; ++i)
        put16(e, qint64(2 * i), units[i]);
    put16(e, 0x40, quint16(2 * (std::min<size_t>(units.size(), 31) + 1)));
    e[0x42] = char(type);
    e[0x43] = 1;   // black
    put32(e, 0x44, kNoEntry);
    put32(e, 0x48, right);
    put32(e, 0x4C, child);
    put32(e, 0x74, start);
    put32(e, 0x78, quint32(size));
    return e;
}

} // namespace

QByteArray compoundFile(const std::vector<CompoundStream>& input, int extraRoots, qint64 miniStreamBytes)
{
    // Siblings in the order that the directory's tree compares names: by length, then by letters.
    std::vector<CompoundStream> streams = input;
    std::stable_sort(streams.begin(), streams.end(), [](const CompoundStream& a, const CompoundStream& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name.toUpper() < b.name.toUpper();
    });

    // The mini stream and its table.
    QByteArray mini;
    std::vector<quint32> miniTable;
    std::vector<quint32> starts(streams.size(), kEnd);
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].bytes.size() >= kCutOff || streams[i].bytes.isEmpty())
            continue;
        const qint64 count = sectorsFor(streams[i].bytes.size(), kMiniSector);
        starts[i] = quint32(miniTable.size());
        for (qint64 k = 0; k < count; ++k)
            miniTable.push_back(k + 1 < count ? quint32(miniTable.size() + 1) : kEnd);
        QByteArray padded = streams[i].bytes;
        padded.append(QByteArray(count * kMiniSector - padded.size(), '\0'));
        mini += padded;
    }
    if (mini.size() < miniStreamBytes)
        mini.append(QByteArray(miniStreamBytes - mini.size(), '\0'));
    QByteArray miniTableBytes(qsizetype(miniTable.size() * 4), '\0');
    for (size_t k = 0; k < miniTable.size(); ++k)
        put32(miniTableBytes, qint64(4 * k), miniTable[k]);

    // The data chains in order: the large streams, the mini stream, its table, the directory.
    std::vector<QByteArray> chains;
    std::vector<size_t> chainOfStream(streams.size(), size_t(-1));
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].bytes.size() >= kCutOff) {
            chainOfStream[i] = chains.size();
            chains.push_back(streams[i].bytes);
        }
    }
    const size_t miniChain = chains.size();
    chains.push_back(mini);
    const size_t miniTableChain = chains.size();
    chains.push_back(miniTableBytes);
    const qint64 entries = 1 + qint64(streams.size()) + extraRoots;
    const size_t directoryChain = chains.size();
    chains.push_back(QByteArray(entries * 128, '\0'));

    std::vector<quint32> chainStart(chains.size(), kEnd);
    qint64 dataSectors = 0;
    for (size_t c = 0; c < chains.size(); ++c) {
        if (!chains[c].isEmpty())
            chainStart[c] = quint32(dataSectors);
        dataSectors += sectorsFor(chains[c].size(), kSector);
    }
    for (size_t i = 0; i < streams.size(); ++i)
        if (chainOfStream[i] != size_t(-1))
            starts[i] = chainStart[chainOfStream[i]];

    // The directory: the root, the streams as a chain of right siblings, the extra roots.
    QByteArray& directory = chains[directoryChain];
    const qint64 miniSize = mini.size();
    directory.replace(0, 128, entry(QStringLiteral("Root Entry"), 5, chainStart[miniChain], miniSize, kNoEntry,
                                    streams.empty() ? kNoEntry : 1));
    for (size_t i = 0; i < streams.size(); ++i)
        directory.replace(qint64(128 * (i + 1)), 128,
                          entry(streams[i].name, 2, starts[i], streams[i].bytes.size(),
                                i + 1 < streams.size() ? quint32(i + 2) : kNoEntry, kNoEntry));
    const QByteArray root = entry(QStringLiteral("Root Entry"), 5, chainStart[miniChain], miniSize, kNoEntry, kNoEntry);
    for (qint64 k = 0; k < extraRoots; ++k)
        directory.replace((1 + qint64(streams.size()) + k) * 128, 128, root);

    // The allocation table maps the data, its own sectors and those of its list beyond the header.
    qint64 tableSectors = 1, listSectors = 0;
    for (;;) {
        listSectors = tableSectors <= 109 ? 0 : sectorsFor(tableSectors - 109, 127);
        if (sectorsFor(dataSectors + tableSectors + listSectors, 128) <= tableSectors)
            break;
        ++tableSectors;
    }
    std::vector<quint32> table;
    table.reserve(size_t(tableSectors * 128));
    for (const QByteArray& chain : chains) {
        const qint64 count = sectorsFor(chain.size(), kSector);
        for (qint64 k = 0; k < count; ++k)
            table.push_back(k + 1 < count ? quint32(table.size() + 1) : kEnd);
    }
    const quint32 firstTableSector = quint32(table.size());
    table.insert(table.end(), size_t(tableSectors), kTableSector);
    const quint32 firstListSector = quint32(table.size());
    table.insert(table.end(), size_t(listSectors), kListSector);
    table.resize(size_t(tableSectors * 128), kFree);

    QByteArray file(kSector, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    put32(file, 0x2C, quint32(tableSectors));
    put32(file, 0x30, chainStart[directoryChain]);
    put32(file, 0x38, quint32(kCutOff));
    put32(file, 0x3C, chainStart[miniTableChain]);
    put32(file, 0x40, quint32(sectorsFor(miniTableBytes.size(), kSector)));
    put32(file, 0x44, listSectors > 0 ? firstListSector : kEnd);
    put32(file, 0x48, quint32(listSectors));
    for (qint64 i = 0; i < 109; ++i)
        put32(file, 0x4C + 4 * i, i < tableSectors ? quint32(firstTableSector + i) : kFree);

    file.reserve(qsizetype((1 + dataSectors + tableSectors + listSectors) * kSector));
    for (const QByteArray& chain : chains) {
        file += chain;
        file.append(QByteArray(sectorsFor(chain.size(), kSector) * kSector - chain.size(), '\0'));
    }
    QByteArray tableBytes(qsizetype(table.size() * 4), '\0');
    for (size_t k = 0; k < table.size(); ++k)
        put32(tableBytes, qint64(4 * k), table[k]);
    file += tableBytes;
    for (qint64 l = 0; l < listSectors; ++l) {
        QByteArray list(kSector, '\xFF');
        for (qint64 k = 0; k < 127; ++k) {
            const qint64 index = 109 + l * 127 + k;
            if (index < tableSectors)
                put32(list, 4 * k, quint32(firstTableSector + index));
        }
        put32(list, 508, l + 1 < listSectors ? quint32(firstListSector + l + 1) : kEnd);
        file += list;
    }
    return file;
}

QByteArray manyRootCompoundFile(int roots, qint64 chainBytes, const std::vector<CompoundStream>& streams)
{
    return compoundFile(streams, roots - 1, chainBytes);
}

} // namespace office::test
