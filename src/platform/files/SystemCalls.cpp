#include "platform/files/SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

FileSystemCalls& CallsInUse()
{
    static FileSystemCalls calls = RealSystemCalls();
    return calls;
}

}  // namespace

FileSystemCalls RealSystemCalls()
{
    return {[](const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
            [](const char* existing, const char* newName) { return ::link(existing, newName); },
            [](const char* path) { return ::unlink(path); }};
}

const FileSystemCalls& SystemCalls()
{
    return CallsInUse();
}

void SetSystemCalls(const FileSystemCalls& calls)
{
    CallsInUse() = calls;
}

}  // namespace files
