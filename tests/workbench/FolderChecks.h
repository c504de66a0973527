// What the window tests look at in a folder: its whole content, and the folders the program asks
// the desktop to open.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace test {

// Every file and folder under a folder, sorted: "relative path: checksum" ("folder" for a folder,
// "unreadable" for a file that cannot be read).
QStringList folderSnapshot(const QString& folder);

// Takes the place of the desktop for the folders the program asks it to open, while it lives.
class FolderRecorder : public QObject {
    Q_OBJECT
public:
    FolderRecorder();
    ~FolderRecorder() override;
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url);
};

}  // namespace test
