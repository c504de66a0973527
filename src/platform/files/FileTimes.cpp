/*
 * Reads and changes a file's modification time, checking first that a plain file is there, so a
 * folder is reported as not found. Setting the time works through an open handle, which makes the
 * system check write permission.
 */
#include "platform/files/FileTimes.h"

#include "platform/files/Failures.h"
#include "platform/files/Files.h"

#include <QFile>
#include <QFileInfo>

namespace files {

QDateTime ModificationTime(const QString& path)
{
    if (!FileExists(path))
        Fail(QStringLiteral("Cannot read the time of %1").arg(path), QStringLiteral("File not found"));
    return QFileInfo(path).lastModified();
}

void SetModificationTime(const QString& path, const QDateTime& time)
{
    const QString what = QStringLiteral("Cannot set the time of %1").arg(path);
    if (!time.isValid())
        Fail(what, QStringLiteral("Invalid date"));
    if (!FileExists(path))
        Fail(what, QStringLiteral("File not found"));
    // Opened for reading and writing (writing alone would empty it); nothing is written.
    QFile file(path);
    // ExistingOnly keeps the open from creating an empty file if the path vanishes after the check
    // above.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        Fail(what, file.error() == QFileDevice::OpenError && !QFileInfo(path).isWritable()
                       ? QStringLiteral("Permission denied")
                       : file.errorString());
    // Must run while the file is open, as Qt sets the time through the handle.
    if (!file.setFileTime(time, QFileDevice::FileModificationTime))
        Fail(what, file.errorString());
}

}  // namespace files
