// A file that a decoder reads through callbacks, by pread from the caller's descriptor at a
// position of its own, so that the descriptor's offset is never moved.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace sound {

struct DescriptorFile {
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;

    // The new position, or -1 with errno EINVAL for a position before the start or another whence.
    std::int64_t seek(std::int64_t offset, int whence)
    {
        std::int64_t base = 0;
        switch (whence) {
        case SEEK_SET: break;
        case SEEK_CUR: base = position; break;
        case SEEK_END: base = size; break;
        default: errno = EINVAL; return -1;
        }
        if (offset < -base) {
            errno = EINVAL;
            return -1;
        }
        position = base + offset;
        return position;
    }

    // Reads at the position and moves past what was read; otherwise as pread (an interrupted read
    // is made again).
    ssize_t read(void* buffer, std::size_t bytes)
    {
        ssize_t n = 0;
        do
            n = ::pread(fd, buffer, bytes, position);
        while (n < 0 && errno == EINTR);
        if (n > 0)
            position += n;
        return n;
    }
};

}  // namespace sound
