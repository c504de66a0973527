#include "platform/sound/Sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sound {

// Passing the spans through pushSpan drops empty ones and merges neighbours. starts then holds the
// first frame of each remaining span, in ascending order, as the binary search in spanIndexAt
// needs.
Sequence::Sequence(int sampleRate, int channels, std::vector<Span> spans)
{
    auto d = std::make_shared<Data>();
    d->rate = sampleRate;
    d->channels = channels;
    d->spans.reserve(spans.size());
    for (auto& s : spans)
        pushSpan(d->spans, std::move(s));
    d->starts.reserve(d->spans.size());
    std::int64_t pos = 0;
    for (const auto& s : d->spans) {
        d->starts.push_back(pos);
        pos += s.frames;
    }
    d->frames = pos;
    m_data = std::move(d);
}

void Sequence::pushSpan(std::vector<Span>& out, Span s)
{
    if (s.frames <= 0)
        return;
    // A gain of exactly 0 turns into plain silence, which releases the block and can merge with
    // silence beside it.
    if (s.block && s.gain == 0.0f)
        s = Span{nullptr, 0, s.frames, 1.0f};
    if (!out.empty()) {
        Span& last = out.back();
        if (!last.block && !s.block) {
            last.frames += s.frames;
            return;
        }
        // Rejoins pieces that follow each other in the same block at the same gain, such as offset
        // 0 with 100 frames and then offset 100. Without this, repeated edits would split the list
        // further and further.
        if (last.block && last.block == s.block && last.gain == s.gain && last.offset + last.frames == s.offset) {
            last.frames += s.frames;
            return;
        }
    }
    out.push_back(std::move(s));
}

// Finds the last span starting at or before f: with starts 0, 100, 250, frame 100 gives index 1. A
// frame before the start gives 0, one past the end gives the last span.
std::size_t Sequence::spanIndexAt(std::int64_t f) const
{
    const auto& starts = m_data->starts;
    auto it = std::upper_bound(starts.begin(), starts.end(), f);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
}

namespace {

// round(value * numerator / denominator) for value >= 0 and small positive factors, saturating
// instead of overflowing: a length a header makes up may be any 64-bit number.
std::int64_t scaledRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t whole = value / denominator;
    const std::int64_t rest = value % denominator;
    if (whole > (kMax - numerator) / numerator)
        return kMax;
    return whole * numerator + (rest * numerator + denominator / 2) / denominator;
}

}  // namespace

std::int64_t Sequence::framesFromMs(std::int64_t ms) const
{
    const std::int64_t rate = sampleRate();
    if (ms <= 0 || rate <= 0)
        return 0;
    return scaledRounded(ms, rate, 1000);
}

std::int64_t Sequence::msFromFrames(std::int64_t f) const
{
    const std::int64_t rate = sampleRate();
    if (f <= 0 || rate <= 0)
        return 0;
    return scaledRounded(f, 1000, rate);
}

void Sequence::appendSlice(std::vector<Span>& out, std::int64_t begin, std::int64_t end, float factor) const
{
    forEachPiece(begin, end, [&](const Span& s, std::int64_t, std::int64_t first, std::int64_t count) {
        // The piece's first block frame becomes the new span's offset. Gains multiply, so halving
        // twice leaves 0.25 of the original level.
        pushSpan(out, Span{s.block, first, count, s.gain * factor});
    });
}

Sequence Sequence::removed(std::int64_t begin, std::int64_t end) const
{
    std::vector<Span> spans;
    appendSlice(spans, 0, begin);
    appendSlice(spans, end, frames());
    return rebuilt(std::move(spans));
}

// Expects the ranges in ascending order, since each step copies what lies between the previous end
// and the next begin.
Sequence Sequence::withRangesRemoved(const std::vector<FrameRange>& ranges) const
{
    std::vector<Span> spans;
    std::int64_t pos = 0;
    for (const auto& r : ranges) {
        appendSlice(spans, pos, r.begin);
        // A range lying inside an earlier one must not move pos back: after 10 to 40, the range 20
        // to 30 leaves it at 40, or frames 30 to 39 would return.
        pos = std::max(pos, r.end);
    }
    appendSlice(spans, pos, frames());
    return rebuilt(std::move(spans));
}

Sequence Sequence::withSilenceInserted(std::int64_t at, std::int64_t n) const
{
    std::vector<Span> spans;
    appendSlice(spans, 0, at);
    // pushSpan ignores a length of zero or less, so nothing is inserted then.
    pushSpan(spans, Span{nullptr, 0, n, 1.0f});
    appendSlice(spans, at, frames());
    return rebuilt(std::move(spans));
}

Sequence Sequence::withSilence(std::int64_t begin, std::int64_t end) const
{
    std::vector<Span> spans;
    appendSlice(spans, 0, begin);
    // The silence is as long as the range it replaces, so later frames keep their positions.
    pushSpan(spans, Span{nullptr, 0, end - begin, 1.0f});
    appendSlice(spans, end, frames());
    return rebuilt(std::move(spans));
}

// With factor 0 the range becomes silence without a block, so a later gain on the result cannot
// bring it back.
Sequence Sequence::withGain(std::int64_t begin, std::int64_t end, float factor) const
{
    std::vector<Span> spans;
    appendSlice(spans, 0, begin);
    appendSlice(spans, begin, end, factor);
    appendSlice(spans, end, frames());
    return rebuilt(std::move(spans));
}

// The replacement may differ in length from the range, which shifts the frames behind it.
Sequence Sequence::withRangeReplaced(std::int64_t begin, std::int64_t end, std::vector<Span> replacement) const
{
    std::vector<Span> spans;
    appendSlice(spans, 0, begin);
    for (auto& s : replacement)
        pushSpan(spans, std::move(s));
    appendSlice(spans, end, frames());
    return rebuilt(std::move(spans));
}

namespace {

template <typename Out>
void renderSequence(const Sequence& seq, std::int64_t start, std::int64_t count, Out* out)
{
    const int ch = std::max(seq.channels(), 1);
    Out* dst = out;
    if (!seq.isNull()) {
        seq.forEachPiece(start, start + count, [&](const Span& s, std::int64_t, std::int64_t first, std::int64_t frames) {
            const std::int64_t n = frames * ch;
            if (!s.block)
                std::fill(dst, dst + n, Out(0));
            else
                s.block->render(first, frames, static_cast<Out>(s.gain), dst);
            dst += n;
        });
    }
    std::fill(dst, out + std::max<std::int64_t>(0, count) * ch, Out(0));
}

}  // namespace

void Sequence::render(std::int64_t start, std::int64_t count, float* out) const
{
    renderSequence(*this, start, count, out);
}

void Sequence::render(std::int64_t start, std::int64_t count, double* out) const
{
    renderSequence(*this, start, count, out);
}

// lo and hi need room for one value per channel.
void Sequence::peaks(std::int64_t begin, std::int64_t end, float* lo, float* hi) const
{
    const int ch = channels();
    // Starting at infinity lets the first value win whatever its sign, and marks a channel that
    // saw no frame.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    for (int c = 0; c < ch; ++c) {
        lo[c] = kNone;
        hi[c] = -kNone;
    }
    if (m_data) {
        forEachPiece(begin, end, [&](const Span& s, std::int64_t, std::int64_t f, std::int64_t count) {
            if (!s.block) {
                for (int c = 0; c < ch; ++c) {
                    // Silence counts as samples of value 0.
                    lo[c] = std::min(lo[c], 0.0f);
                    hi[c] = std::max(hi[c], 0.0f);
                }
                return;
            }
            const SampleBlock& blk = *s.block;
            const float g = s.gain;
            const std::int64_t fEnd = f + count;
            constexpr std::int64_t K = SampleBlock::kSummaryFrames;
            while (f < fEnd) {
                const std::int64_t chunk = f / K;
                // Limited to the block's length, so a short last chunk can still be answered by
                // its summary.
                const std::int64_t chunkEnd = std::min((chunk + 1) * K, blk.frames());
                if (f == chunk * K && chunkEnd <= fEnd) {
                    // A whole chunk: its summary.
                    for (int c = 0; c < ch; ++c) {
                        lo[c] = std::min(lo[c], blk.chunkMin(chunk, c) * g);
                        hi[c] = std::max(hi[c], blk.chunkMax(chunk, c) * g);
                    }
                    f = chunkEnd;
                    continue;
                }
                // Reads single frames up to the next chunk border or the end of the piece. In a
                // block of 600 frames, the range 100 to 600 reads frames 100 to 255 here and takes
                // the other two chunks from the summary.
                for (const std::int64_t stop = std::min(chunkEnd, fEnd); f < stop; ++f) {
                    for (int c = 0; c < ch; ++c) {
                        const float v = blk.sample(f, c) * g;
                        lo[c] = std::min(lo[c], v);
                        hi[c] = std::max(hi[c], v);
                    }
                }
            }
        });
    }
    for (int c = 0; c < ch; ++c) {
        // An empty range reports 0 rather than infinity.
        if (lo[c] == kNone) {
            lo[c] = 0.0f;
            hi[c] = 0.0f;
        }
    }
}

float Sequence::peak(std::int64_t begin, std::int64_t end) const
{
    const int ch = channels();
    // Sized for at least one channel so that the buffers are never empty.
    std::vector<float> lo(std::max(ch, 1)), hi(std::max(ch, 1));
    peaks(begin, end, lo.data(), hi.data());
    float p = 0.0f;
    for (int c = 0; c < ch; ++c)
        p = std::max({p, -lo[c], hi[c]});
    return p;
}

}  // namespace sound
