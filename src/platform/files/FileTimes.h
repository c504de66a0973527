// A file's last-modified time: reading it, and setting it without touching its other times.
#pragma once

#include <QDateTime>
#include <QString>

namespace files {

// The last-modified time of a file, in local time. Throws when there is no file at the path.
QDateTime ModificationTime(const QString& path);

// Sets the last-modified time of a file; its last-access time stays. As on the desktop platform
// the program came from, the file is opened for writing to do so (nothing is written), so a file
// this process may not write keeps its time. Throws with the reason when the time is not set.
void SetModificationTime(const QString& path, const QDateTime& time);

// Moves the last-modified time of a file by a number of seconds of elapsed time, to the nanosecond
// (0 keeps it exactly), whatever clock changes lie between; its last-access time stays. Opened for
// writing like SetModificationTime; throws with the reason when the time is not moved.
void MoveModificationTime(const QString& path, qint64 seconds);

}  // namespace files
