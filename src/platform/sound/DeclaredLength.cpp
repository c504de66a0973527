#include "platform/sound/DeclaredLength.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace sound {

namespace {

// Enough chunks for any real header; a file of endless tiny chunks is not walked to its end.
constexpr int kMaxChunks = 4096;

bool readAt(int fd, std::int64_t offset, void* buffer, std::size_t size)
{
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n <= 0)
            return false;
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint64_t le64(const unsigned char* p) { return le32(p) | std::uint64_t(le32(p + 4)) << 32; }
std::uint32_t be32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint16_t be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

bool isId(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// start + bytes, saturated.
std::int64_t endOf(std::int64_t start, std::uint64_t bytes)
{
    return bytes > static_cast<std::uint64_t>(kMax - start) ? kMax : start + static_cast<std::int64_t>(bytes);
}

std::int64_t saturated(std::uint64_t v)
{
    return v > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(v);
}

// RIFF (little-endian), RIFX (big-endian), RF64 and BW64 (sizes past 4 GiB in the ds64 chunk).
DeclaredLength readWave(int fd, std::int64_t fileSize, bool bigEndian, bool sizesInDs64)
{
    const auto u16 = [bigEndian](const unsigned char* p) { return bigEndian ? be16(p) : le16(p); };
    const auto u32 = [bigEndian](const unsigned char* p) { return bigEndian ? be32(p) : le32(p); };
    DeclaredLength d;
    std::uint64_t ds64Data = 0, ds64Samples = 0;
    std::int64_t ds64DataAt = -1;
    std::int64_t factSamples = -1;
    int formatTag = 0, blockAlign = 0;
    std::int64_t offset = 12;
    for (int i = 0; i < kMaxChunks && offset + 8 <= fileSize; ++i) {
        unsigned char head[8];
        if (!readAt(fd, offset, head, sizeof head))
            break;
        const std::uint32_t size = u32(head + 4);
        if (isId(head, "ds64") && size >= 24) {
            unsigned char b[24];
            if (!readAt(fd, offset + 8, b, sizeof b))
                break;
            ds64Data = le64(b + 8);
            ds64Samples = le64(b + 16);
            ds64DataAt = offset + 16;
        } else if (isId(head, "fmt ") && size >= 14) {
            unsigned char b[26] = {};
            if (!readAt(fd, offset + 8, b, size >= 26 ? 26 : 14))
                break;
            formatTag = u16(b);
            blockAlign = u16(b + 12);
            if (formatTag == 0xFFFE && size >= 26)
                formatTag = u16(b + 24);  // the sub-format's first two bytes are its tag
        } else if (isId(head, "fact") && size >= 4) {
            unsigned char b[4];
            if (readAt(fd, offset + 8, b, sizeof b))
                factSamples = u32(b);
        } else if (isId(head, "data")) {
            const std::int64_t start = offset + 8;
            std::uint64_t bytes = size;
            const bool inDs64 = sizesInDs64 && size == 0xFFFFFFFFu;
            if (inDs64)
                bytes = ds64Data;
            // Written while recording, the length never filled in: what is there is the take. A
            // size of 0 would make the decoder read nothing, so it is read as reaching the end.
            if (bytes == 0 && fileSize > start) {
                if (inDs64 && ds64DataAt >= 0) {
                    d.sizeFieldAt = ds64DataAt;
                    d.sizeFieldBytes = 8;
                    for (int i = 0; i < 8; ++i)
                        d.wholeSize[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(fileSize - start) >> (8 * i));
                } else if (!inDs64) {
                    // 0xFFFFFFFF is the decoder's "to the end of the file", in either byte order.
                    d.sizeFieldAt = offset + 4;
                    d.sizeFieldBytes = 4;
                    d.wholeSize = {0xFF, 0xFF, 0xFF, 0xFF};
                }
                return d;
            }
            if (!inDs64 && size == 0xFFFFFFFFu)
                return d;
            d.dataStart = start;
            d.dataEnd = endOf(start, bytes);
            const bool linear = formatTag == 1 || formatTag == 3 || formatTag == 6 || formatTag == 7;
            if (linear && blockAlign > 0)
                d.frames = saturated(bytes / static_cast<unsigned>(blockAlign));
            else if (sizesInDs64 && ds64Samples > 0)
                d.frames = saturated(ds64Samples);
            else
                d.frames = factSamples;
            return d;
        }
        offset += 8 + static_cast<std::int64_t>(size) + (size & 1);
    }
    return d;
}

// AIFF and AIFC: the frame count in COMM, the sample data in SSND (in either order).
DeclaredLength readAiff(int fd, std::int64_t fileSize)
{
    DeclaredLength d;
    std::int64_t frames = -1;
    std::int64_t offset = 12;
    for (int i = 0; i < kMaxChunks && offset + 8 <= fileSize; ++i) {
        unsigned char head[8];
        if (!readAt(fd, offset, head, sizeof head))
            break;
        const std::uint32_t size = be32(head + 4);
        if (isId(head, "COMM") && size >= 6) {
            unsigned char b[6];
            if (!readAt(fd, offset + 8, b, sizeof b))
                break;
            frames = be32(b + 2);
        } else if (isId(head, "SSND") && size >= 8) {
            unsigned char b[4];
            if (!readAt(fd, offset + 8, b, sizeof b))
                break;
            d.dataStart = offset + 16 + be32(b);
            d.dataEnd = offset + 8 + static_cast<std::int64_t>(size);
            // An offset past the chunk's end: the samples are nowhere.
            if (d.dataStart > d.dataEnd) {
                DeclaredLength damaged;
                damaged.damaged = true;
                return damaged;
            }
        }
        if (frames >= 0 && d.dataEnd >= 0) {
            d.frames = frames;
            return d;
        }
        offset += 8 + static_cast<std::int64_t>(size) + (size & 1);
    }
    return DeclaredLength{};
}

// An MP3's first frame may be an Xing/Info or VBRI frame that counts the stream's frames; then the
// decoder's length is the encoder's, not an estimate from the file size.
bool mp3CountsFrames(int fd, std::int64_t fileSize)
{
    std::int64_t offset = 0;
    unsigned char id3[10];
    if (readAt(fd, 0, id3, sizeof id3) && std::memcmp(id3, "ID3", 3) == 0) {
        const std::int64_t size = (id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 | (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F);
        offset = 10 + size + ((id3[5] & 0x10) ? 10 : 0);
    }
    std::array<unsigned char, 4096> b{};
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(b.size()), fileSize - offset);
    if (want < 64 || !readAt(fd, offset, b.data(), static_cast<std::size_t>(want)))
        return false;
    for (std::int64_t p = 0; p + 64 <= want; ++p) {
        if (b[p] != 0xFF || (b[p + 1] & 0xE0) != 0xE0)
            continue;
        // The tag follows the side information: 13, 21 or 36 bytes into the frame.
        for (int at : {13, 21, 36}) {
            const unsigned char* t = b.data() + p + at;
            if ((isId(t, "Xing") || isId(t, "Info")) && (be32(t + 4) & 1))
                return true;
        }
        return isId(b.data() + p + 36, "VBRI");
    }
    return false;
}

}  // namespace

DeclaredLength readDeclaredLength(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    const std::int64_t fileSize = st.st_size;
    unsigned char magic[12];
    if (fileSize < 12 || !readAt(fd, 0, magic, sizeof magic))
        return {};
    if (isId(magic + 8, "WAVE")) {
        if (isId(magic, "RIFF"))
            return readWave(fd, fileSize, false, false);
        if (isId(magic, "RIFX"))
            return readWave(fd, fileSize, true, false);
        if (isId(magic, "RF64") || isId(magic, "BW64"))
            return readWave(fd, fileSize, false, true);
    }
    if (isId(magic, "FORM") && (isId(magic + 8, "AIFF") || isId(magic + 8, "AIFC")))
        return readAiff(fd, fileSize);
    DeclaredLength d;
    d.mp3FrameCount = mp3CountsFrames(fd, fileSize);
    return d;
}

}  // namespace sound
