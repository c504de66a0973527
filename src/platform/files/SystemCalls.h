// The system calls whose support differs between file systems: many network and FUSE mounts refuse
// the no-replace rename, and some refuse hard links. The file operations make them through this
// seam, so that a test can refuse them the way such a mount does.
#pragma once

#include <functional>

namespace files {

// Each call returns 0, or -1 with errno set, as the system call does.
struct FileSystemCalls {
    std::function<int(const char* from, const char* to)> renameNoReplace;  // renameat2 with RENAME_NOREPLACE
    std::function<int(const char* existing, const char* newName)> link;
    std::function<int(const char* path)> unlink;
};

// The calls as the system makes them.
FileSystemCalls RealSystemCalls();

// The calls in use; a test sets its own and restores RealSystemCalls() afterwards.
const FileSystemCalls& SystemCalls();
void SetSystemCalls(const FileSystemCalls& calls);

}  // namespace files
