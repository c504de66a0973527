#include "platform/sound/SoundFileReader.h"

#include "platform/sound/DeclaredLength.h"
#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>

namespace sound {

namespace {

// Frames per sample block: about 1.5 s at 44.1 kHz, a whole number of summary chunks.
constexpr std::int64_t kBlockFrames = 65536;
// Frames read at a time from a file of more than two channels, whatever its channel count.
constexpr std::int64_t kMixFrames = 4096;
constexpr std::int64_t kMp3FrameSamples = 1152;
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

bool keepsFloat(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_DWVW_24:
        return true;
    default:
        return false;
    }
}

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// Even source channels go left, odd ones right, each side averaged.
template <typename T>
void mixToStereo(const T* in, int inChannels, std::int64_t frames, T* out)
{
    const int left = (inChannels + 1) / 2;
    const int right = inChannels / 2;
    for (std::int64_t f = 0; f < frames; ++f) {
        const T* s = in + f * inChannels;
        double l = 0.0, r = 0.0;
        for (int c = 0; c < inChannels; c += 2)
            l += s[c];
        for (int c = 1; c < inChannels; c += 2)
            r += s[c];
        if constexpr (std::is_same_v<T, float>) {
            out[f * 2] = static_cast<float>(l / left);
            out[f * 2 + 1] = static_cast<float>(r / right);
        } else {
            out[f * 2] = static_cast<T>(std::lround(l / left));
            out[f * 2 + 1] = static_cast<T>(std::lround(r / right));
        }
    }
}

sf_count_t readFrames(SNDFILE* f, std::int16_t* dst, sf_count_t n) { return sf_readf_short(f, dst, n); }
sf_count_t readFrames(SNDFILE* f, float* dst, sf_count_t n) { return sf_readf_float(f, dst, n); }

template <typename T>
ReadResult readAll(SNDFILE* file, const SF_INFO& info, const std::function<bool(int)>& progress)
{
    ReadResult result;
    const int inCh = info.channels;
    const int outCh = std::min(inCh, 2);
    const bool mix = inCh > 2;
    const sf_count_t expected = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;

    std::vector<Span> spans;
    std::vector<T> mixBuffer;
    if (mix)
        mixBuffer.resize(static_cast<std::size_t>(kMixFrames * inCh));
    std::int64_t total = 0;
    for (;;) {
        std::vector<T> samples(static_cast<std::size_t>(kBlockFrames * outCh));
        sf_count_t got = 0;
        while (got < kBlockFrames) {
            sf_count_t n = 0;
            if (mix) {
                n = readFrames(file, mixBuffer.data(), std::min<sf_count_t>(kMixFrames, kBlockFrames - got));
                if (n > 0)
                    mixToStereo(mixBuffer.data(), inCh, n, samples.data() + got * outCh);
            } else {
                n = readFrames(file, samples.data() + got * outCh, kBlockFrames - got);
            }
            if (n <= 0)
                break;
            got += n;
        }
        if (sf_error(file) != SF_ERR_NO_ERROR) {
            result.error = err::ReadFailed;
            return result;
        }
        if (got == 0)
            break;
        if (got < kBlockFrames) {
            samples.resize(static_cast<std::size_t>(got * outCh));
            samples.shrink_to_fit();
        }
        BlockPtr block;
        if constexpr (std::is_same_v<T, float>)
            block = SampleBlock::fromFloat(outCh, std::move(samples));
        else
            block = SampleBlock::fromInt16(outCh, std::move(samples));
        spans.push_back(Span{block, 0, got, 1.0f});
        total += got;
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

// The frames the file's header promises when its data ends before them; 0 for a whole file.
std::int64_t declaredWhenShort(const DeclaredLength& declared, const SF_INFO& info, std::int64_t fileSize,
                                 std::int64_t read)
{
    if (declared.dataEnd >= 0) {
        if (declared.dataEnd <= fileSize)
            return 0;
        std::int64_t frames = declared.frames;
        const std::int64_t available = fileSize - declared.dataStart;
        if (frames < 0 && available > 0)
            frames = static_cast<std::int64_t>(static_cast<long double>(read) * (declared.dataEnd - declared.dataStart)
                                               / available);
        return frames > read ? frames : 0;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_AIFF)
        return 0;  // no length in the header (a file written while recording): what is there is the take
    const bool known = info.frames > 0 && info.frames < SF_COUNT_MAX;
    if (!known)
        return 0;
    // Without a frame count in its first frame an MP3's length is estimated from its size; with
    // one, the decoder may still differ from it by a frame.
    if (major == SF_FORMAT_MPEG)
        return declared.mp3FrameCount && info.frames - read > kMp3FrameSamples ? info.frames : 0;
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
    SF_INFO info{};
    SndFilePtr file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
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
    const bool asFloat = keepsFloat(info.format);
    // Refuse at once a take that could never fit, rather than failing deep into the read.
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) {
        const std::uint64_t need = static_cast<std::uint64_t>(info.frames) * std::min(info.channels, 2)
            * (asFloat ? sizeof(float) : sizeof(std::int16_t));
        const std::uint64_t ram = physicalMemoryBytes();
        if (ram > 0 && need > ram) {
            result.error = err::OutOfMemory;
            return result;
        }
    }
    try {
        result = asFloat ? readAll<float>(file.get(), info, progress) : readAll<std::int16_t>(file.get(), info, progress);
    } catch (const std::bad_alloc&) {
        result = ReadResult{};
        result.error = err::OutOfMemory;
    }
    if (!result.error && !result.cancelled)
        result.declaredFrames = declaredWhenShort(declared, info, st.st_size, result.sequence.frames());
    return result;
}

}  // namespace sound
