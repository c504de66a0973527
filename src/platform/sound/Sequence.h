// A recording as an immutable sequence of spans over shared sample blocks, plus zero-cost silence
// spans. Edits build a new sequence; earlier ones stay valid, which makes undo a stack of sequences.
#pragma once

#include "platform/sound/SampleBlock.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

struct Span {
    BlockPtr block;            // null: silence
    std::int64_t offset = 0;   // first frame inside the block
    std::int64_t frames = 0;
    float gain = 1.0f;         // applied to every channel, never negative
};

struct FrameRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;      // exclusive
    std::int64_t length() const { return end - begin; }
};

class Sequence {
public:
    Sequence() = default;  // no sound at all
    Sequence(int sampleRate, int channels, std::vector<Span> spans);

    bool isNull() const { return !m_data; }
    // The same sound: one of two copies of a sequence, not merely equal content.
    bool sameAs(const Sequence& other) const { return m_data == other.m_data; }
    int sampleRate() const { return m_data ? m_data->rate : 0; }
    int channels() const { return m_data ? m_data->channels : 0; }
    std::int64_t frames() const { return m_data ? m_data->frames : 0; }

    // Index of the span that holds frame f (0 <= f < frames()).
    std::size_t spanIndexAt(std::int64_t f) const;
    // Calls f(span, at, first, count) for each piece of [begin, end) in order: the span, the
    // piece's first frame in the sequence, its first frame in the span's block, its length.
    template <typename F>
    void forEachPiece(std::int64_t begin, std::int64_t end, F&& f) const
    {
        begin = std::max<std::int64_t>(begin, 0);
        end = std::min(end, frames());
        if (begin >= end)
            return;
        for (std::size_t i = spanIndexAt(begin); i < m_data->spans.size(); ++i) {
            const std::int64_t s0 = m_data->starts[i];
            if (s0 >= end)
                break;
            const Span& s = m_data->spans[i];
            const std::int64_t a = std::max(begin, s0);
            const std::int64_t b = std::min(end, s0 + s.frames);
            if (a < b)
                f(s, a, s.offset + (a - s0), b - a);
        }
    }

    // Millisecond <-> frame conversions at this sequence's rate, rounding to the nearest; 0 for
    // negatives, saturating at the largest 64-bit number.
    std::int64_t framesFromMs(std::int64_t ms) const;
    std::int64_t msFromFrames(std::int64_t frames) const;
    std::int64_t durationMs() const { return msFromFrames(frames()); }

    // Edits; frame ranges must lie inside the sequence.
    Sequence removed(std::int64_t begin, std::int64_t end) const;
    Sequence withRangesRemoved(const std::vector<FrameRange>& sortedDisjoint) const;
    Sequence withSilenceInserted(std::int64_t at, std::int64_t frames) const;
    Sequence withSilence(std::int64_t begin, std::int64_t end) const;
    Sequence withGain(std::int64_t begin, std::int64_t end, float factor) const;
    // [begin, end) replaced by the given spans (new blocks or silence).
    Sequence withRangeReplaced(std::int64_t begin, std::int64_t end, std::vector<Span> replacement) const;

    // Interleaved frames [start, start + count) at channels(), full scale 1.0.
    void render(std::int64_t start, std::int64_t count, float* out) const;
    // The same in double precision: whole-number sources of up to 32 bits come out exact.
    void render(std::int64_t start, std::int64_t count, double* out) const;
    // Per-channel min and max over [begin, end); 0/0 for an empty or silent range.
    void peaks(std::int64_t begin, std::int64_t end, float* lo, float* hi) const;
    // The largest magnitude over [begin, end) and all channels.
    float peak(std::int64_t begin, std::int64_t end) const;

private:
    struct Data {
        int rate = 0;
        int channels = 0;
        std::vector<Span> spans;
        std::vector<std::int64_t> starts;
        std::int64_t frames = 0;
    };

    Sequence rebuilt(std::vector<Span> spans) const { return Sequence(sampleRate(), channels(), std::move(spans)); }
    void appendSlice(std::vector<Span>& out, std::int64_t begin, std::int64_t end, float factor = 1.0f) const;
    static void pushSpan(std::vector<Span>& out, Span s);

    std::shared_ptr<const Data> m_data;
};

}  // namespace sound
