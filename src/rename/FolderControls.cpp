#include "rename/FolderControls.h"

#include "platform/files/Files.h"
#include "rename/SortedListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

// File systems of the system itself, not of the user's files.
bool IsUserVolume(const QStorageInfo& volume)
{
    // Network mounts have no device under /dev/, so they are recognised by file system type.
    static const QSet<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QString root = volume.rootPath();
    // The root is accepted before the device test, so it is offered even where its device is not
    // under /dev/.
    if (root == QStringLiteral("/"))
        return true;
    if (!QFileInfo(root).isDir() || root.startsWith(QStringLiteral("/boot")) || root.startsWith(QStringLiteral("/snap/"))
        || volume.fileSystemType() == "squashfs")
        return false;
    return volume.device().startsWith("/dev/") || network.contains(volume.fileSystemType());
}

QString VolumeCaption(const QStorageInfo& volume)
{
    const QString root = volume.rootPath();
    const QString label = volume.name();
    // A label equal to the folder's name would only repeat it; otherwise "/media/usb" labelled
    // BACKUP reads "/media/usb [BACKUP]".
    if (label.isEmpty() || label == QFileInfo(root).fileName())
        return root;
    return QStringLiteral("%1 [%2]").arg(root, label);
}

QString CleanFolder(const QString& path)
{
    // Gives one spelling per path, which the comparison in setPath relies on: "/data/a/../b/"
    // becomes "/data/b". Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (IsUserVolume(volume))
            volumes << volume;
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
    // A mount point listed twice is added once.
    for (const QStorageInfo& volume : volumes)
        if (findData(volume.rootPath()) < 0)
            addItem(VolumeCaption(volume), volume.rootPath());
    // Selected before the signal is connected, so construction announces no change.
    setCurrentIndex(indexOfVolume(QDir::currentPath()));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit driveChanged(); });
}

QString DriveListBox::drive() const
{
    return currentData().toString();
}

void DriveListBox::setDrive(const QString& path)
{
    setCurrentIndex(indexOfVolume(path));
}

int DriveListBox::indexOfVolume(const QString& path)
{
    const QStorageInfo volume(path);
    // A path on no valid volume falls back to the root.
    const QString root = volume.isValid() ? volume.rootPath() : QStringLiteral("/");
    int index = findData(root);
    if (index < 0) {
        // The volume of a folder shown is always offered, whatever its kind.
        addItem(volume.isValid() ? VolumeCaption(volume) : root, root);
        index = count() - 1;
    }
    return index;
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent), path_(CleanFolder(QDir::currentPath()))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    fill();
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* entry) { setPath(entry->data(Qt::UserRole).toString()); });
}

bool FolderListBox::setPath(const QString& path)
{
    if (path.isEmpty() || !files::FolderExists(path))
        return false;
    const QString folder = CleanFolder(path);
    // Setting the folder already shown succeeds without a signal.
    if (folder == path_)
        return true;
    path_ = folder;
    fill();
    // Sent last, so listeners see the new path and the refilled list.
    emit pathChanged();
    return true;
}

QString FolderListBox::folderAt(int row) const
{
    return item(row)->data(Qt::UserRole).toString();
}

void FolderListBox::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList way;
    // Climbs from the folder to the root, prepending, so "/data/music" gives "/", "/data",
    // "/data/music". They are indented by 0, 2 and 4 blanks, and the subfolders by 6.
    for (QString folder = path_;; folder = QFileInfo(folder).path()) {
        way.prepend(folder);
        if (folder == QStringLiteral("/") || QFileInfo(folder).path() == folder)
            break;
    }
    int depth = 0;
    for (const QString& folder : way) {
        const QString caption = folder == QStringLiteral("/") ? folder : QFileInfo(folder).fileName();
        auto* entry = new QListWidgetItem(open, QString(depth * 2, u' ') + caption, this);
        entry->setData(Qt::UserRole, folder);
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    QStringList subFolders = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(subFolders.begin(), subFolders.end(), NameBefore);
    for (const QString& name : subFolders) {
        auto* entry = new QListWidgetItem(closed, QString(depth * 2, u' ') + name, this);
        // Below the root a plain join would give two slashes.
        entry->setData(Qt::UserRole, path_ == QStringLiteral("/") ? u'/' + name : path_ + u'/' + name);
    }
}

QStringList FileEnumerator::names() const
{
    // No folder means no names, whereas an empty pattern means every name.
    if (path_.isEmpty())
        return {};
    return files::ListFiles(path_, pattern_.isEmpty() ? QStringLiteral("*") : pattern_);
}

QStringList FileEnumerator::unreadableNames() const
{
    if (path_.isEmpty())
        return {};
    return files::FilesWithUnreadableNames(path_, pattern_.isEmpty() ? QStringLiteral("*") : pattern_);
}
