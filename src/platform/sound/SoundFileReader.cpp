#include "platform/sound/SoundFileReader.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/ParallelRead.h"
#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>

namespace sound {

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

ReadResult readAll(SNDFILE* file, const SF_INFO& info, SampleStorage storage, const std::function<bool(int)>& progress)
{
    ReadResult result;
    const int outCh = std::min(info.channels, 2);
    const sf_count_t expected = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;

    std::vector<Span> spans;
    BlockReader reader(file, info.channels, storage);
    std::int64_t total = 0;
    int lastPercent = -1;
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
        if (progress) {
            const int percent = expected > 0 ? static_cast<int>(std::min<sf_count_t>(100, total * 100 / expected)) : 0;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    result.cancelled = true;
                    return result;
                }
            }
        }
        if (got < kBlockFrames)
            break;
    }
    result.sequence = Sequence(info.samplerate, outCh, std::move(spans));
    return result;
}

ReadResult readInParallel(const QString& absolutePath, const SF_INFO& info, SampleStorage storage, int threads,
                          const std::function<bool(int)>& progress)
{
    ReadResult result;
    BlockRead read = readBlocksInParallel(absolutePath, info, storage, threads, progress);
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

}  // namespace

ReadResult readSoundFile(const QString& absolutePath, const std::function<bool(int)>& progress)
{
    ReadResult result;
    SF_INFO info{};
    const QByteArray name = QFile::encodeName(absolutePath);
    SndFilePtr file(sf_open(name.constData(), SFM_READ, &info));
    if (!file) {
        result.error = sf_error(nullptr) == SF_ERR_SYSTEM ? err::CannotOpenFile : err::UnsupportedFile;
        return result;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        result.error = err::UnsupportedFile;
        return result;
    }
    const SampleStorage storage = storageFor(info.format);
    // Refuse at once a take that could never fit, rather than failing deep into the read.
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) {
        const std::uint64_t need = static_cast<std::uint64_t>(info.frames) * std::min(info.channels, 2)
            * static_cast<std::uint64_t>(bytesPerSample(storage));
        const std::uint64_t ram = physicalMemoryBytes();
        if (ram > 0 && need > ram) {
            result.error = err::OutOfMemory;
            return result;
        }
    }
    try {
        if (const int threads = parallelReadThreads(info); threads > 1) {
            file.reset();
            result = readInParallel(absolutePath, info, storage, threads, progress);
        } else {
            result = readAll(file.get(), info, storage, progress);
        }
    } catch (const std::bad_alloc&) {
        result = ReadResult{};
        result.error = err::OutOfMemory;
    }
    return result;
}

}  // namespace sound
