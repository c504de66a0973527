#include "platform/office/ReadError.h"

#include <QDir>

namespace office {

std::runtime_error fileError(const QString& path, const QString& reason)
{
    return std::runtime_error(
        QStringLiteral("Cannot read the file \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

QString readStopped()
{
    return QStringLiteral("its reading was stopped");
}

void checkStop(const ReadStop& stop)
{
    if (isStopped(stop))
        throw ReadError(readStopped());
}

} // namespace office
