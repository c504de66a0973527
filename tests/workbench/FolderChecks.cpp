#include "FolderChecks.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace test {

QStringList folderSnapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            entries << name + ": folder";
            continue;
        }
        QFile file(path);
        entries << name + ": "
                       + (file.open(QIODevice::ReadOnly)
                              ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                              : QByteArray("unreadable"));
    }
    entries.sort();
    return entries;
}

FolderRecorder::FolderRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

FolderRecorder::~FolderRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void FolderRecorder::open(const QUrl& url)
{
    opened << url;
}

}  // namespace test
