#include "platform/sound/ParallelRead.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace sound {

namespace {

constexpr int kMaxThreads = 8;

bool uncompressed(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        break;
    default:
        return false;
    }
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
        return true;
    default:
        return false;
    }
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// One thread's share: blocks [firstBlock, firstBlock + blockCount), or to the end for the last.
struct Share {
    std::int64_t firstBlock = 0;
    std::int64_t blockCount = 0;  // -1: to the end of the data
    std::vector<BlockPtr> blocks;
    bool endedShort = false;      // its last block was short or the data ended inside the share
    int error = 0;
};

}  // namespace

int parallelReadThreads(const SF_INFO& info)
{
    if (!info.seekable || !uncompressed(info.format) || info.frames <= 0 || info.frames >= SF_COUNT_MAX)
        return 1;
    const std::int64_t blocks = (info.frames + kBlockFrames - 1) / kBlockFrames;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Two blocks a thread at least: below that a thread costs more than it reads.
    return static_cast<int>(std::clamp<std::int64_t>(blocks / 2, 1, std::min(kMaxThreads, cores)));
}

BlockRead readBlocksInParallel(const QString& absolutePath, const SF_INFO& info, SampleStorage storage, int threads,
                               const std::function<bool(int)>& progress)
{
    BlockRead result;
    const QByteArray name = QFile::encodeName(absolutePath);
    const std::int64_t totalBlocks = (info.frames + kBlockFrames - 1) / kBlockFrames;
    threads = static_cast<int>(std::clamp<std::int64_t>(threads, 1, totalBlocks));
    std::vector<Share> shares(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        const std::int64_t first = totalBlocks * i / threads;
        const std::int64_t next = totalBlocks * (i + 1) / threads;
        shares[i].firstBlock = first;
        shares[i].blockCount = i + 1 == threads ? -1 : next - first;
    }

    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> framesRead{0};
    std::atomic<int> running{threads};
    std::mutex mutex;
    std::condition_variable finished;

    auto readShare = [&](Share& share) {
        try {
            SF_INFO mine{};
            std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(name.constData(), SFM_READ, &mine));
            const std::int64_t start = share.firstBlock * kBlockFrames;
            if (!file || mine.frames != info.frames || mine.channels != info.channels || mine.format != info.format
                || sf_seek(file.get(), start, SEEK_SET) != start) {
                share.error = err::ReadFailed;
                return;
            }
            // One arena for the share's blocks (the last share's up to the frames the header tells).
            const std::int64_t blocks = share.blockCount >= 0 ? share.blockCount : totalBlocks - share.firstBlock;
            auto arena = std::make_shared<SampleArena>(BlockReader::arenaBytes(blocks, info.channels, storage));
            BlockReader reader(file.get(), info.channels, storage, std::move(arena));
            for (std::int64_t b = 0; share.blockCount < 0 || b < share.blockCount; ++b) {
                if (cancel.load(std::memory_order_relaxed))
                    return;
                BlockPtr block;
                const std::int64_t got = reader.next(block);
                if (got < 0) {
                    share.error = err::ReadFailed;
                    return;
                }
                if (got == 0) {
                    share.endedShort = true;
                    return;
                }
                share.blocks.push_back(std::move(block));
                framesRead += got;
                if (got < kBlockFrames) {
                    share.endedShort = true;
                    return;
                }
            }
        } catch (const std::bad_alloc&) {
            share.error = err::OutOfMemory;
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&, i] {
            readShare(shares[i]);
            if (shares[i].error)
                cancel = true;  // the read fails as a whole: the others stop too
            std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    int lastPercent = -1;
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            const int percent = static_cast<int>(std::min<std::int64_t>(100, framesRead * 100 / info.frames));
            if (progress && percent != lastPercent && !cancel) {
                lastPercent = percent;
                lock.unlock();
                const bool goOn = progress(percent);
                lock.lock();
                if (!goOn) {
                    cancel = true;
                    result.cancelled = true;
                }
            }
        }
    }
    for (auto& t : pool)
        t.join();
    if (result.cancelled)
        return result;
    for (const Share& share : shares) {
        if (share.error) {
            result.error = share.error;
            result.blocks.clear();
            return result;
        }
    }
    // The frames a single read gives: every share up to and including the first that ended short.
    for (Share& share : shares) {
        for (auto& b : share.blocks)
            result.blocks.push_back(std::move(b));
        if (share.endedShort)
            break;
    }
    return result;
}

}  // namespace sound
