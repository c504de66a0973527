#include "platform/sound/SoundFileReader.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/DeclaredLength.h"
#include "platform/sound/DescriptorFile.h"
#include "platform/sound/Mp3Reading.h"
#include "platform/sound/ParallelRead.h"
#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace sound {

namespace {

// Rates a recording can have; a header outside them is damaged.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Closed after the libsndfile handle that reads through it (declared after it, destroyed later).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The file as libsndfile reads it when a size field of its header must read otherwise (see
// DeclaredLength::sizeFieldAt), with those bytes replaced.
struct PatchedFile : DescriptorFile {
    std::int64_t fieldAt = 0;
    int fieldBytes = 0;
    std::array<unsigned char, 8> field{};

    static PatchedFile& of(void* user) { return *static_cast<PatchedFile*>(user); }
    static sf_count_t length(void* user) { return of(user).size; }
    static sf_count_t tell(void* user) { return of(user).position; }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t seekTo(sf_count_t offset, int whence, void* user) { return of(user).seek(offset, whence); }
    static sf_count_t readPatched(void* buffer, sf_count_t count, void* user)
    {
        PatchedFile& f = of(user);
        auto* out = static_cast<unsigned char*>(buffer);
        const std::int64_t from = f.position;
        const ssize_t n = f.read(out, static_cast<std::size_t>(count));
        if (n <= 0)
            return 0;
        for (int i = 0; i < f.fieldBytes; ++i) {
            const std::int64_t at = f.fieldAt + i - from;
            if (at >= 0 && at < n)
                out[at] = f.field[static_cast<std::size_t>(i)];
        }
        return n;
    }
};

ReadResult readAll(SNDFILE* file, const SF_INFO& info, SampleStorage storage, const std::function<bool(int)>& progress)
{
    ReadResult result;
    const int outCh = std::min(info.channels, 2);
    const sf_count_t expected = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;

    std::vector<Span> spans;
    BlockReader reader(file, info.channels, storage);
    std::int64_t total = 0;
    // Bounded by what the file really holds, whatever its header says.
    const std::uint64_t memory = physicalMemoryBytes();
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(outCh) * static_cast<std::uint64_t>(bytesPerSample(storage));
    for (;;) {
        BlockPtr block;
        const std::int64_t got = reader.next(block);
        if (got < 0) {
            result.error = err::ReadFailed;
            return result;
        }
        if (got == 0)
            break;
        spans.push_back(Span{block, 0, got, 1.0f});
        total += got;
        if (memory > 0 && static_cast<std::uint64_t>(total) * frameBytes > memory) {
            result.error = err::OutOfMemory;
            return result;
        }
        // At every block, so that a read is cancellable also while its percentage stands still
        // (a file that does not say how long it is stays at 0).
        if (progress) {
            const int percent = expected > 0 ? static_cast<int>(std::min<sf_count_t>(100, total * 100 / expected)) : 0;
            if (!progress(percent)) {
                result.cancelled = true;
                return result;
            }
        }
        if (got < kBlockFrames)
            break;
    }
    result.sequence = Sequence(info.samplerate, outCh, std::move(spans));
    return result;
}

ReadResult readInParallel(const QString& absolutePath, const struct stat& file, const SF_INFO& info,
                          SampleStorage storage, int threads, const std::function<bool(int)>& progress)
{
    ReadResult result;
    BlockRead read = readBlocksInParallel(absolutePath, file, info, storage, threads, progress);
    result.error = read.error;
    result.cancelled = read.cancelled;
    if (read.error || read.cancelled)
        return result;
    std::vector<Span> spans;
    spans.reserve(read.blocks.size());
    for (auto& block : read.blocks)
        spans.push_back(Span{block, 0, block->frames(), 1.0f});
    result.sequence = Sequence(info.samplerate, std::min(info.channels, 2), std::move(spans));
    return result;
}

// The frames the file's header promises when its data ends before them; 0 for a whole file.
std::int64_t declaredWhenShort(const DeclaredLength& declared, const SF_INFO& info, std::int64_t fileSize,
                                 std::int64_t read)
{
    if (declared.dataEnd >= 0) {
        if (declared.dataEnd <= fileSize)
            return 0;
        std::int64_t frames = declared.frames;
        const std::int64_t available = fileSize - declared.dataStart;
        if (frames < 0 && available > 0) {
            // Scaled from the frames read per byte present, saturated.
            const long double scaled = static_cast<long double>(read) * (declared.dataEnd - declared.dataStart) / available;
            frames = scaled < static_cast<long double>(std::numeric_limits<std::int64_t>::max())
                ? static_cast<std::int64_t>(scaled)
                : std::numeric_limits<std::int64_t>::max();
        }
        return frames > read ? frames : 0;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_AIFF)
        return 0;  // no length in the header (a file written while recording): what is there is the take
    const bool known = info.frames > 0 && info.frames < SF_COUNT_MAX;
    if (!known)
        return 0;
    return info.frames > read ? info.frames : 0;
}

}  // namespace

ReadResult readSoundFile(const QString& absolutePath, const std::function<bool(int)>& progress)
{
    ReadResult result;
    // Opened without blocking (a FIFO would wait for a writer), then read only when it is a
    // regular file: a FIFO, a device or a folder could block or never end.
    const QByteArray name = QFile::encodeName(absolutePath);
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = fd.get() < 0 && errno == ENOENT ? err::FileNotFound : err::CannotOpenFile;
        return result;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    const DeclaredLength declared = readDeclaredLength(fd.get());
    if (declared.damaged) {
        result.error = err::UnsupportedFile;
        return result;
    }
    SF_INFO info{};
    PatchedFile patched;
    SF_VIRTUAL_IO io{&PatchedFile::length, &PatchedFile::seekTo, &PatchedFile::readPatched, &PatchedFile::write, &PatchedFile::tell};
    const bool patch = declared.sizeFieldAt >= 0;
    if (patch) {
        patched.fd = fd.get();
        patched.size = st.st_size;
        patched.fieldAt = declared.sizeFieldAt;
        patched.fieldBytes = declared.sizeFieldBytes;
        patched.field = declared.wholeSize;
    }
    SndFilePtr file(patch ? sf_open_virtual(&io, SFM_READ, &info, &patched) : sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
    if (!file) {
        result.error = sf_error(nullptr) == SF_ERR_SYSTEM ? err::CannotOpenFile : err::UnsupportedFile;
        return result;
    }
    // A rate outside what recordings use, or no channels, is a damaged header: a rate of a few Hz
    // would make every pause and every export of it enormous.
    if (info.channels < 1 || info.samplerate < kLowestRate || info.samplerate > kHighestRate) {
        result.error = err::UnsupportedFile;
        return result;
    }
    // An MP3 is read to the end of its frames, not to the length libsndfile estimates or takes from
    // its first frame.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        file.reset();
        try {
            return readMp3(fd.get(), declared.mp3FrameCount, progress);
        } catch (const std::bad_alloc&) {
            result.error = err::OutOfMemory;
            return result;
        }
    }
    const SampleStorage storage = storageFor(info.format);
    // Refuse at once a take that could never fit, rather than failing deep into the read: where
    // the frames are uncompressed samples, which libsndfile counts from the bytes present. Other
    // lengths come from a header and may be anything; those reads stop once what they hold no
    // longer fits.
    if (isUncompressed(info.format) && info.frames > 0 && info.frames < SF_COUNT_MAX) {
        const std::uint64_t need = static_cast<std::uint64_t>(info.frames) * std::min(info.channels, 2)
            * static_cast<std::uint64_t>(bytesPerSample(storage));
        const std::uint64_t ram = physicalMemoryBytes();
        if (ram > 0 && need > ram) {
            result.error = err::OutOfMemory;
            return result;
        }
    }
    try {
        if (const int threads = patch ? 1 : parallelReadThreads(info); threads > 1) {
            file.reset();
            result = readInParallel(absolutePath, st, info, storage, threads, progress);
        } else {
            result = readAll(file.get(), info, storage, progress);
        }
    } catch (const std::bad_alloc&) {
        result = ReadResult{};
        result.error = err::OutOfMemory;
    }
    if (!result.error && !result.cancelled)
        result.declaredFrames = declaredWhenShort(declared, info, st.st_size, result.sequence.frames());
    return result;
}

}  // namespace sound
