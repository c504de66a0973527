#include "platform/sound/LevelScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sound {

namespace {

constexpr std::int64_t K = SampleBlock::kSummaryFrames;

// Follows the quiet runs in sequence order. A loud stretch may be reported as its first and last
// loud frame only; quiet runs inside it are shorter than one summary chunk.
struct RunTracker {
    std::int64_t minRun;
    LevelScan& out;
    // Start of the open quiet run in sequence frames, -1 while none is open.
    std::int64_t runStart = -1;

    // Repeated calls leave the start alone, so neighbouring quiet chunks grow into one run.
    void quiet(std::int64_t at)
    {
        if (runStart < 0)
            runStart = at;
    }
    void loud(std::int64_t first, std::int64_t last)
    {
        // The run ends just before the loud frame: opened at 50 with first = 150 it is 100 frames
        // long and is kept for a minRun of 100, but not for 101.
        if (runStart >= 0 && first - runStart >= minRun)
            out.quietRuns.push_back({runStart, first});
        runStart = -1;
        if (out.firstLoud < 0)
            out.firstLoud = first;
        out.lastLoud = last;
    }
    void finish(std::int64_t end)
    {
        if (runStart >= 0 && end - runStart >= minRun)
            out.quietRuns.push_back({runStart, end});
        runStart = -1;
    }
};

// Scans block frames [p0, p1) of one span; toSeq maps a block frame to the sequence frame and
// frameLoud(f) tells whether block frame f reaches the threshold.
template <typename FrameLoud>
void scanPiece(FrameLoud frameLoud, std::int64_t p0, std::int64_t p1, bool everyRun, std::int64_t toSeq, RunTracker& t)
{
    if (everyRun) {
        std::int64_t f = p0;
        while (f < p1) {
            if (frameLoud(f)) {
                std::int64_t l = f;
                while (l + 1 < p1 && frameLoud(l + 1))
                    ++l;
                t.loud(f + toSeq, l + toSeq);
                f = l + 1;
            } else {
                t.quiet(f + toSeq);
                ++f;
                while (f < p1 && !frameLoud(f))
                    ++f;
            }
        }
        return;
    }
    std::int64_t first = p0;
    while (first < p1 && !frameLoud(first))
        ++first;
    if (first == p1) {
        t.quiet(p0 + toSeq);
        return;
    }
    std::int64_t last = p1 - 1;
    while (last > first && !frameLoud(last))
        --last;
    if (first > p0)
        t.quiet(p0 + toSeq);
    t.loud(first + toSeq, last + toSeq);
    if (last + 1 < p1)
        t.quiet(last + 1 + toSeq);
}

// A frame test over the channels of one block: sampleLoud(i) for sample index i.
template <typename SampleLoud>
auto frameTest(int ch, SampleLoud sampleLoud)
{
    return [ch, sampleLoud](std::int64_t f) {
        for (int c = 0; c < ch; ++c)
            if (sampleLoud(f * ch + c))
                return true;
        return false;
    };
}

}  // namespace

LevelScan scanLevels(const Sequence& seq, std::int64_t begin, std::int64_t end, int threshold,
                     std::int64_t minRunFrames, const std::function<bool(int)>& progress)
{
    LevelScan result;
    begin = std::max<std::int64_t>(0, begin);
    end = std::min(end, seq.frames());
    if (seq.isNull() || begin >= end)
        return result;

    const std::int64_t minRun = std::max<std::int64_t>(1, minRunFrames);
    // Runs inside one loud chunk are shorter than a chunk; only short minimums need every run.
    const bool everyRun = minRun < K;
    RunTracker t{minRun, result};
    const int ch = seq.channels();
    const double T = threshold;

    std::size_t counter = 0;
    int lastPercent = -1;
    seq.forEachPiece(begin, end, [&](const Span& s, std::int64_t a, std::int64_t fa, std::int64_t count) {
        if (result.cancelled)
            return;
        if (progress && (++counter % 64) == 0) {
            const int percent = static_cast<int>((a - begin) * 100 / (end - begin));
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    result.cancelled = true;
                    return;
                }
            }
        }
        if (!s.block || s.gain <= 0.0f || threshold <= 0) {
            // Silence is quiet unless nothing can be; with a threshold of 0 everything is loud.
            if (threshold > 0)
                t.quiet(a);
            else
                t.loud(a, a + count - 1);
            return;
        }
        const SampleBlock& blk = *s.block;
        const std::int64_t toSeq = a - fa;
        const std::int64_t fb = fa + count;

        // Walks the chunks of the piece: a chunk whose summary stays below the threshold is quiet
        // as a whole, the others are read frame by frame.
        auto walk = [&](auto chunkQuiet, auto frameLoud) {
            for (std::int64_t f = fa; f < fb;) {
                const std::int64_t chunk = f / K;
                const std::int64_t stop = std::min((chunk + 1) * K, fb);
                if (chunkQuiet(chunk))
                    t.quiet(f + toSeq);
                else
                    scanPiece(frameLoud, f, stop, everyRun, toSeq, t);
                f = stop;
            }
        };
        if (blk.isFloat()) {
            const float tf = static_cast<float>(T / (32768.0 * s.gain));
            const float* data = blk.floatSamples();
            walk([&](std::int64_t c) { return blk.chunkPeak(c) < tf; },
                 frameTest(ch, [data, tf](std::int64_t i) { return std::fabs(data[i]) >= tf; }));
            return;
        }
        // |x| * gain / fullScale * 32768 < T  <=>  |x| < ceil(T * fullScale / 32768 / gain) for whole x.
        const double fullScale = blk.fullScale();
        const double kd = std::ceil(T * (fullScale / 32768.0) / s.gain);
        if (kd > fullScale) {
            t.quiet(a);
            return;
        }
        const auto k = static_cast<std::int64_t>(kd);
        // The summary is exact for 16 and 24 bits and rounded outwards for 32 bits.
        auto chunkQuiet = [&](std::int64_t c) { return static_cast<double>(blk.chunkPeak(c)) * fullScale < kd; };
        switch (blk.storage()) {
        case SampleStorage::Int16: {
            const std::int16_t* data = blk.int16Samples();
            walk(chunkQuiet, frameTest(ch, [data, k](std::int64_t i) { return std::abs(static_cast<int>(data[i])) >= k; }));
            break;
        }
        case SampleStorage::Int24:
            walk(chunkQuiet, frameTest(ch, [&blk, k](std::int64_t i) { return std::abs(blk.int24At(i)) >= k; }));
            break;
        case SampleStorage::Int32: {
            const std::int32_t* data = blk.int32Samples();
            walk(chunkQuiet,
                 frameTest(ch, [data, k](std::int64_t i) { return std::llabs(static_cast<std::int64_t>(data[i])) >= k; }));
            break;
        }
        case SampleStorage::Float:
            break;
        }
    });
    if (result.cancelled)
        return result;
    t.finish(end);
    return result;
}

}  // namespace sound
