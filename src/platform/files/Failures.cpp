/*
 * Turns an attempted action and its reason into one exception text, mapping common error numbers
 * to fixed phrases and leaving the rest to the system's own wording.
 */
#include "platform/files/Failures.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace files {

void Fail(const QString& what, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, reason).toStdString());
}

QString SystemReason(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("File not found");
    // Both codes mean that something already occupies the destination.
    case EEXIST:
    case ENOTEMPTY: return QStringLiteral("File already exists");
    case EACCES:
    case EPERM:
    case EROFS: return QStringLiteral("Permission denied");
    case ENOSPC: return QStringLiteral("Disk full");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace files
