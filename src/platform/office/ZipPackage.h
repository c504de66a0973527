// Read-only access to the parts of an Office Open XML package (.xlsx, .docx): a zip archive whose
// entries are size-checked before and while they are inflated, and the relationship parts that
// tie the package together.
#pragma once

#include "platform/office/ReadError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

typedef struct zip zip_t;

namespace office {

class ZipPackage {
public:
    // A part is never inflated beyond this size; parts held whole in memory (and parsed as a
    // tree) stay below the smaller figure. The declared sizes of all entries together, and the
    // number of entries, are bounded too, so a crafted archive is refused before any work.
    static constexpr qint64 kMaxStreamedPartBytes = 200LL << 20;
    static constexpr qint64 kMaxWholePartBytes = 32LL << 20;
    static constexpr qint64 kMaxDeclaredTotalBytes = 1LL << 30;
    static constexpr qint64 kMaxEntries = 100000;

    // The archive stays open while the object lives. Once stop is set, every part being read fails
    // (streamFailure() tells that the reading was stopped).
    explicit ZipPackage(const QString& path, ReadStop stop = {});
    explicit ZipPackage(QByteArray bytes, ReadStop stop = {});   // an archive held in memory
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool contains(const QString& part) const;
    // The whole part (at most kMaxWholePartBytes).
    QByteArray read(const QString& part) const;
    // The part as a sequential device that inflates as it is read (at most kMaxStreamedPartBytes);
    // after a failed read, streamFailure() tells why.
    std::unique_ptr<QIODevice> stream(const QString& part) const;
    static QString streamFailure(const QIODevice& device);

    struct Relationship {
        QString id;
        QString type;     // the last segment of the relationship type ("worksheet", "styles" ...)
        QString target;   // the target part's name inside the package
    };
    // The internal relationships of a part ("" for the package itself); none when it has no
    // relationship part.
    std::vector<Relationship> relationships(const QString& part) const;
    // The target of the first relationship of that type.
    static QString targetOf(const std::vector<Relationship>& relationships, const QString& type);

private:
    void checkEntries();
    // The entry as a device that inflates as it is read, once its declared size is within limit.
    std::unique_ptr<QIODevice> openEntry(const QString& part, qint64 limit) const;

    QByteArray memory_;
    ReadStop stop_;
    zip_t* zip_ = nullptr;
};

} // namespace office
