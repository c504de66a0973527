// Reads one stream of a compound file (the container of the older binary formats .xls and .doc),
// with every offset and sector chain checked, so that a crafted file fails with ReadError.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace office {

// Little-endian numbers at an offset of bytes; an offset beyond them throws ReadError.
quint16 littleU16(const QByteArray& bytes, qint64 at);
quint32 littleU32(const QByteArray& bytes, qint64 at);

// The first stream among names (compared regardless of case) in the compound file's bytes.
QByteArray compoundStream(const QByteArray& file, const QStringList& names);

} // namespace office
