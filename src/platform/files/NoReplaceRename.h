// Giving a file another name on the same file system without ever replacing a file that already
// carries that name, on local file systems and on mounts that refuse the no-replace rename.
#pragma once

#include <QByteArray>

namespace files {

struct NoReplaceRenameResult {
    int error = 0;               // 0, or the error number of the step that failed
    bool underBothNames = false;  // after a failure: the file could be taken off neither name
};

// Renames from to to (encoded paths). An existing to gives EEXIST and stays untouched; another file
// system gives EXDEV. Where the no-replace rename is refused (EINVAL, ENOSYS), a hard link under the
// new name stands in, and the old name is removed; where hard links are refused too, an empty file
// created exclusively under the new name reserves it and a plain rename replaces only that.
NoReplaceRenameResult RenameWithoutReplacing(const QByteArray& from, const QByteArray& to);

}  // namespace files
