// Reads one stream of a compound file (the container of the older binary formats .xls and .doc),
// with every offset and sector chain checked, so that a crafted file fails with ReadError.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace office {

// Little-endian numbers at an offset of bytes; an offset beyond them throws ReadError.
quint16 littleU16(const QByteArray& bytes, qint64 at);
quint32 littleU32(const QByteArray& bytes, qint64 at);

// The first stream among names (compared regardless of case) in the compound file's bytes;
// nothing when the file holds none of them. A damaged file throws ReadError.
std::optional<QByteArray> findCompoundStream(const QByteArray& file, const QStringList& names);
// The same, where a file without such a stream is damaged.
QByteArray compoundStream(const QByteArray& file, const QStringList& names);

// The whole file at path, for reading as a compound file (at most 200 MB). Throws ReadError.
QByteArray readCompoundFile(const QString& path);

// An Office Open XML file (.xlsx, .docx) saved with a password: its package is encrypted inside
// a compound file.
bool isEncryptedPackage(const QByteArray& file);
// A .doc whose main stream (WordDocument) says that it is encrypted.
bool isEncryptedWordStream(const QByteArray& wordDocument);

// The reason given for a file that is protected by a password.
QString passwordProtected();

} // namespace office
