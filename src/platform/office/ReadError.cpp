#include "platform/office/ReadError.h"

#include <QDir>
#include <QFile>

namespace office {

std::runtime_error fileError(const QString& path, const QString& reason)
{
    return std::runtime_error(
        QStringLiteral("Cannot read the file \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

FileKind probeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(file.exists() ? QStringLiteral("it cannot be opened (%1)").arg(file.errorString())
                                      : QStringLiteral("it does not exist"));
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return FileKind::Zip;
    // The compound-file signature of the older binary formats (.xls, .doc).
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return FileKind::Compound;
    if (head.startsWith("{\\rtf"))
        return FileKind::Rtf;
    return FileKind::Other;
}

} // namespace office
