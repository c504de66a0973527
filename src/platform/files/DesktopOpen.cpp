#include "platform/files/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace files {

bool OpenInDesktop(const QString& fileOrFolder)
{
    if (fileOrFolder.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileOrFolder));
}

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (address.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace files
