// The drive list, the folder list and the file enumerator of the rename wizard.
// Linux has no drive letters: the drive list offers the file-system roots that hold files a user
// works with (the root "/", local disks and removable media, network shares) by their mount
// points, and always the volume of the folder shown; choosing one opens its mount point.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    // Lists the mounted volumes and chooses the one that holds the working folder.
    explicit DriveListBox(QWidget* parent = nullptr);

    // The mount point of the chosen volume.
    QString drive() const;
    // Chooses the volume that holds the path; driveChanged follows when the choice changes.
    void setDrive(const QString& path);

signals:
    void driveChanged();

private:
    int indexOfVolume(const QString& path);
};

// The folders on the way from "/" to the open folder, then its sub-folders, indented. Opening an
// entry (double-click or Enter) makes it the open folder.
class FolderListBox : public QListWidget {
    Q_OBJECT

public:
    // Opens the working folder.
    explicit FolderListBox(QWidget* parent = nullptr);

    // The open folder, a full path without trailing "/" ("/" for the root).
    QString path() const { return path_; }
    // Opens a folder; pathChanged follows when it differs from the open one. A path that is no
    // folder changes nothing and gives false. A folder that cannot be read shows no sub-folders.
    bool setPath(const QString& path);
    // The folder that the entry at the row stands for.
    QString folderAt(int row) const;

signals:
    void pathChanged();

private:
    void fill();

    QString path_;
};

// Lists the files of a folder that match a pattern list ("*.wav;*.mp3"); an empty pattern lists
// every file. Hidden files are not listed.
class FileEnumerator {
public:
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern) { pattern_ = pattern; }
    QStringList names() const;
    // The matching files that names() cannot give, their names not being valid UTF-8 text, each
    // with its odd bytes written as \xNN.
    QStringList unreadableNames() const;

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};
