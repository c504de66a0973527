// The compound file that holds the older binary formats (.xls and .doc). It is parsed once: the
// allocation table and the directory when it is opened, a stream only when it is asked for, and
// the mini stream and its table at most once. Every offset and chain is checked, so a crafted file
// fails with ReadError, in time linear in the file's size.
#pragma once

#include "platform/office/ReadError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace office {

// Little-endian numbers at an offset of bytes; an offset beyond them throws ReadError.
quint16 littleU16(const QByteArray& bytes, qint64 at);
quint32 littleU32(const QByteArray& bytes, qint64 at);

class CompoundFile {
public:
    // file: the whole file. Throws ReadError for a damaged container, or when stop is set.
    explicit CompoundFile(QByteArray file, ReadStop stop = {});

    // Whether the directory names one of the streams (compared regardless of case); nothing is read.
    bool hasStream(const QStringList& names) const;
    // The bytes of the first stream named one of names; nothing when there is none.
    std::optional<QByteArray> stream(const QStringList& names);

    // An Office Open XML file (.xlsx, .docx) saved with a password: its package is encrypted
    // inside a compound file.
    bool isEncryptedPackage() const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        qint64 size = 0;
    };
    const Entry* find(const QStringList& names) const;
    qint64 offsetOf(quint32 sector) const;
    // The bytes of the chain from start cut to size (-1: the whole chain).
    QByteArray chain(quint32 start, qint64 size) const;
    QByteArray miniChain(quint32 start, qint64 size);

    QByteArray file_;
    ReadStop stop_;
    qint64 sectorSize_ = 512;
    qint64 sectorCount_ = 0;
    std::vector<quint32> table_;
    std::vector<Entry> entries_;
    std::optional<Entry> root_;
    std::optional<QByteArray> miniStream_;
    std::optional<QByteArray> miniTable_;
};

// The whole file at path, for reading as a compound file (at most 200 MB). Throws ReadError.
QByteArray readCompoundFile(const QString& path, const ReadStop& stop = {});

// A .doc whose main stream (WordDocument) says that it is encrypted.
bool isEncryptedWordStream(const QByteArray& wordDocument);

// The reason given for a file that is protected by a password.
QString passwordProtected();

} // namespace office
