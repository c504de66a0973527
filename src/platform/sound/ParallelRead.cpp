#include "platform/sound/ParallelRead.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace sound {

namespace {

constexpr int kMaxThreads = 8;

}  // namespace

bool isUncompressed(int format)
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

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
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
    if (!info.seekable || !isUncompressed(info.format) || info.frames <= 0 || info.frames >= SF_COUNT_MAX)
        return 1;
    const std::int64_t blocks = (info.frames + kBlockFrames - 1) / kBlockFrames;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Two blocks a thread at least: below that a thread costs more than it reads.
    return static_cast<int>(std::clamp<std::int64_t>(blocks / 2, 1, std::min(kMaxThreads, cores)));
}

BlockRead readBlocksInParallel(const QString& absolutePath, const struct stat& file, const SF_INFO& info,
                               SampleStorage storage, int threads, const std::function<bool(int)>& progress)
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
    std::int64_t blocksRead = 0;  // under mutex
    std::mutex mutex;
    std::condition_variable finished;

    auto readShare = [&](Share& share) {
        try {
            // Without blocking, and only the file the caller opened (not a FIFO put in its place).
            const Descriptor fd{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
            struct stat st {};
            if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != file.st_dev
                || st.st_ino != file.st_ino) {
                share.error = err::ReadFailed;
                return;
            }
            ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
            SF_INFO mine{};
            // Declared after the descriptor: closed before it.
            std::unique_ptr<SNDFILE, SndFileCloser> sound(sf_open_fd(fd.fd, SFM_READ, &mine, SF_FALSE));
            const std::int64_t start = share.firstBlock * kBlockFrames;
            if (!sound || mine.frames != info.frames || mine.channels != info.channels || mine.format != info.format
                || sf_seek(sound.get(), start, SEEK_SET) != start) {
                share.error = err::ReadFailed;
                return;
            }
            // One arena for the share's blocks (the last share's up to the frames the header tells).
            const std::int64_t blocks = share.blockCount >= 0 ? share.blockCount : totalBlocks - share.firstBlock;
            auto arena = std::make_shared<SampleArena>(BlockReader::arenaBytes(blocks, info.channels, storage));
            BlockReader reader(sound.get(), info.channels, storage, std::move(arena));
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
                {
                    std::lock_guard lock(mutex);
                    ++blocksRead;
                }
                finished.notify_all();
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
        try {
            pool.emplace_back([&, i] {
                readShare(shares[i]);
                if (shares[i].error)
                    cancel = true;  // the read fails as a whole: the others stop too
                std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread for this share and the ones after it: the read fails, the started ones stop.
            shares[i].error = err::Internal;
            cancel = true;
            std::lock_guard lock(mutex);
            running -= threads - i;
            break;
        }
    }
    // One progress call per block read, as a single read makes them.
    {
        std::int64_t reported = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            finished.wait(lock, [&] { return running == 0 || blocksRead > reported; });
            if (!progress || result.cancelled)
                reported = blocksRead;
            while (reported < blocksRead) {
                ++reported;
                const std::int64_t frames = std::min<std::int64_t>(reported * kBlockFrames, framesRead);
                const int percent = static_cast<int>(std::min<std::int64_t>(100, frames * 100 / info.frames));
                lock.unlock();
                const bool goOn = progress(percent);
                lock.lock();
                if (!goOn) {
                    cancel = true;
                    result.cancelled = true;
                    reported = blocksRead;
                }
            }
            if (running == 0 && reported >= blocksRead)
                break;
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
