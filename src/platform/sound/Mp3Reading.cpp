#include "platform/sound/Mp3Reading.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/DescriptorFile.h"
#include "platform/sound/SoundTypes.h"

#include <mpg123.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace sound {

namespace {

// The decoder's length may differ from a frame count in the header by the encoder's delay and
// padding, less than one frame.
constexpr std::int64_t kMp3FrameSamples = 1152;
// The scan asks whether to go on at least this often.
constexpr std::int64_t kAskEveryBytes = 1 << 20;

// The file as libmpg123 reads it, asking whether to go on as it goes.
struct Source : DescriptorFile {
    std::int64_t nextAsk = 0;
    int percent = 0;
    const std::function<bool(int)>* progress = nullptr;
    bool cancelled = false;

    bool goOn()
    {
        if (!cancelled && progress && *progress && !(*progress)(percent))
            cancelled = true;
        return !cancelled;
    }
};

ssize_t readSource(void* handle, void* buffer, size_t bytes)
{
    auto& s = *static_cast<Source*>(handle);
    if (s.position >= s.nextAsk) {
        s.nextAsk = s.position + kAskEveryBytes;
        if (!s.goOn()) {
            errno = ECANCELED;
            return -1;
        }
    }
    return s.read(buffer, bytes);
}

off_t seekSource(void* handle, off_t offset, int whence)
{
    return static_cast<off_t>(static_cast<Source*>(handle)->seek(offset, whence));
}

struct HandleDeleter {
    void operator()(mpg123_handle* h) const
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

}  // namespace

ReadResult readMp3(int fd, bool headerCountsFrames, const std::function<bool(int)>& progress)
{
    ReadResult result;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = err::CannotOpenFile;
        return result;
    }
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> h(mpg123_new(nullptr, &error));
    if (!h) {
        result.error = err::Internal;
        return result;
    }
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate at 16 bits, mono or stereo as the stream is.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    Source source;
    source.fd = fd;
    source.size = st.st_size;
    source.progress = &progress;
    if (mpg123_replace_reader_handle(h.get(), readSource, seekSource, nullptr) != MPG123_OK
        || mpg123_open_handle(h.get(), &source) != MPG123_OK) {
        result.error = err::UnsupportedFile;
        return result;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2
        || encoding != MPG123_ENC_SIGNED_16) {
        result.cancelled = source.cancelled;
        result.error = source.cancelled ? err::None : err::UnsupportedFile;
        return result;
    }
    // Before the scan the length is the header's frame count (or an estimate from the size).
    const std::int64_t promised = headerCountsFrames ? mpg123_length(h.get()) : -1;
    if (mpg123_scan(h.get()) != MPG123_OK) {
        result.cancelled = source.cancelled;
        result.error = source.cancelled ? err::None : err::ReadFailed;
        return result;
    }
    const std::int64_t length = mpg123_length(h.get());
    const std::uint64_t memory = physicalMemoryBytes();

    std::vector<Span> spans;
    std::int64_t total = 0;
    bool ended = false;
    while (!ended) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(kBlockFrames * channels));
        const std::size_t room = samples.size() * sizeof(std::int16_t);
        std::size_t filled = 0;
        while (filled < room) {
            std::size_t done = 0;
            const int rc = mpg123_read(h.get(), reinterpret_cast<unsigned char*>(samples.data()) + filled,
                                       room - filled, &done);
            filled += done;
            if (rc == MPG123_DONE) {
                ended = true;
                break;
            }
            if (rc == MPG123_NEW_FORMAT) {
                long r = 0;
                int c = 0, e = 0;
                mpg123_getformat(h.get(), &r, &c, &e);
                if (r == rate && c == channels && e == encoding)
                    continue;
            }
            if (rc != MPG123_OK) {
                result.cancelled = source.cancelled;
                result.error = source.cancelled ? err::None : err::ReadFailed;
                return result;
            }
        }
        const std::int64_t frames = static_cast<std::int64_t>(filled / sizeof(std::int16_t)) / channels;
        if (frames > 0) {
            samples.resize(static_cast<std::size_t>(frames * channels));
            samples.shrink_to_fit();
            spans.push_back(Span{SampleBlock::fromInt16(channels, std::move(samples)), 0, frames, 1.0f});
            total += frames;
        }
        if (memory > 0 && static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(channels) * 2 > memory) {
            result.error = err::OutOfMemory;
            return result;
        }
        source.percent = length > 0 ? static_cast<int>(std::min<std::int64_t>(100, total * 100 / length)) : 0;
        if (!source.goOn()) {
            result.cancelled = true;
            return result;
        }
    }
    result.sequence = Sequence(static_cast<int>(rate), channels, std::move(spans));
    if (promised - total > kMp3FrameSamples)
        result.declaredFrames = promised;
    return result;
}

}  // namespace sound
