#include "platform/sound/HissFilter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sound {

namespace {

// Frames per new block, as the reader makes them.
constexpr std::int64_t kBlockFrames = 65536;

// One second-order low-pass section (bilinear transform, prewarped at the cut-off), transposed
// direct form II with a state per channel.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::array<double, 2> z1{}, z2{};

    Biquad(double cutoff, double rate, double q)
    {
        const double w0 = 2.0 * std::numbers::pi * cutoff / rate;
        const double alpha = std::sin(w0) / (2.0 * q);
        const double c = std::cos(w0);
        // The coefficients are divided by a0 so that step() needs no division. b0 + b1 + b2 equals
        // 1 + a1 + a2, which gives a steady signal a gain of exactly 1.
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - c) / 2.0 / a0;
        b1 = (1.0 - c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double step(double x, int ch)
    {
        // The order matters: the output uses the old z1, and the new z1 uses the old z2, so z2 is
        // updated last. ch must be 0 or 1, the size of the state arrays.
        const double y = b0 * x + z1[ch];
        z1[ch] = b1 * x - a1 * y + z2[ch];
        z2[ch] = b2 * x - a2 * y;
        return y;
    }
};

// Whether the frames [begin, end) come only from 16-bit blocks or silence.
bool int16Source(const Sequence& seq, std::int64_t begin, std::int64_t end)
{
    bool int16 = true;
    seq.forEachPiece(begin, end, [&](const Span& s, std::int64_t, std::int64_t, std::int64_t) {
        if (s.block && s.block->storage() != SampleStorage::Int16)
            int16 = false;
    });
    return int16;
}

// A filtered chunk as a span: silence when it rounds to nothing, 16-bit when the source was and
// every sample fits, float otherwise.
Span chunkSpan(const std::vector<float>& filtered, int channels, std::int64_t frames, bool int16)
{
    if (int16) {
        std::vector<std::int16_t> samples(filtered.size());
        bool fits = true;
        bool silent = true;
        for (std::size_t i = 0; i < filtered.size(); ++i) {
            // 0.5 becomes 16384, while 1.0 becomes 32768 and does not fit. A filter can overshoot
            // its input's peak, and one such sample sends the whole chunk to float instead of
            // clipping it.
            const long v = std::lround(filtered[i] * 32768.0f);
            if (v < -32768 || v > 32767) {
                fits = false;
                break;
            }
            samples[i] = static_cast<std::int16_t>(v);
            silent = silent && v == 0;
        }
        if (fits) {
            if (silent)
                return Span{nullptr, 0, frames, 1.0f};
            return Span{SampleBlock::fromInt16(channels, std::move(samples)), 0, frames, 1.0f};
        }
    }
    return Span{SampleBlock::fromFloat(channels, filtered), 0, frames, 1.0f};
}

}  // namespace

FilterResult hissFiltered(const Sequence& seq, std::int64_t begin, std::int64_t end,
                          const std::function<bool(int)>& progress)
{
    FilterResult result{seq, false, false};
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min(end, seq.frames());
    const double rate = seq.sampleRate();
    // The cut-off has to stay clear of half the sample rate. At 16000 Hz the bound is 7200, so the
    // sound is left as it is; at 22050 Hz it is 9922.5 and the filter runs.
    if (begin >= end || kHissCutoffHz >= 0.45 * rate)
        return result;

    // The two sections of a fourth-order Butterworth response.
    Biquad first(kHissCutoffHz, rate, 0.54119610014619698);
    Biquad second(kHissCutoffHz, rate, 1.3065629648763766);
    const int channels = seq.channels();
    std::vector<Span> replacement;
    std::vector<float> chunk;
    int lastPercent = -1;
    for (std::int64_t pos = begin; pos < end; pos += kBlockFrames) {
        const std::int64_t n = std::min(kBlockFrames, end - pos);
        chunk.resize(static_cast<std::size_t>(n * channels));
        seq.render(pos, n, chunk.data());
        for (std::int64_t f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c) {
                float& v = chunk[static_cast<std::size_t>(f * channels + c)];
                v = static_cast<float>(second.step(first.step(v, c), c));
            }
        }
        // The sample format is decided per chunk, so a float stretch in the source does not turn
        // the 16-bit chunks elsewhere into float.
        replacement.push_back(chunkSpan(chunk, channels, n, int16Source(seq, pos, pos + n)));
        if (progress) {
            // Three full blocks report 33, 66 and 100. On long ranges several blocks share a
            // percentage, and progress is called only when it changes, so cancelling takes effect
            // at those points.
            const int percent = static_cast<int>((pos + n - begin) * 100 / (end - begin));
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    result.cancelled = true;
                    return result;
                }
            }
        }
    }
    result.sound = seq.withRangeReplaced(begin, end, std::move(replacement));
    result.changed = true;
    return result;
}

}  // namespace sound
