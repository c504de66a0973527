/*
 * Builds sample blocks and the min/max summary that lets level scans and peak searches skip over
 * raw samples. Either factory stores the samples, has summarise fill the table and only then hands
 * the block out as const, so samples and summary cannot drift apart. chunkPeak reads the table
 * back.
 */
#include "platform/sound/SampleBlock.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

template <typename T>
void summariseSamples(const T* data, std::int64_t frames, int channels, float scale, std::vector<float>& out)
{
    // Rounds up so that a short tail gets its own entry: 600 frames make 3 chunks, the last with
    // 88 frames.
    const std::int64_t chunks = (frames + SampleBlock::kSummaryFrames - 1) / SampleBlock::kSummaryFrames;
    out.assign(static_cast<std::size_t>(chunks * channels * 2), 0.0f);
    for (std::int64_t c = 0; c < chunks; ++c) {
        const std::int64_t f0 = c * SampleBlock::kSummaryFrames;
        const std::int64_t f1 = std::min<std::int64_t>(frames, f0 + SampleBlock::kSummaryFrames);
        for (int ch = 0; ch < channels; ++ch) {
            // Starting from a real sample rather than 0 keeps the minimum of an all-positive chunk
            // positive. Each chunk has at least one frame, so this read is in range.
            T lo = data[f0 * channels + ch];
            T hi = lo;
            if (channels == 1) {
                for (std::int64_t f = f0 + 1; f < f1; ++f) {
                    const T v = data[f];
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            } else {
                for (std::int64_t f = f0 + 1; f < f1; ++f) {
                    const T v = data[f * channels + ch];
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            out[(c * channels + ch) * 2] = static_cast<float>(lo) * scale;
            out[(c * channels + ch) * 2 + 1] = static_cast<float>(hi) * scale;
        }
    }
}

}  // namespace

std::shared_ptr<const SampleBlock> SampleBlock::fromInt16(int channels, std::vector<std::int16_t> samples)
{
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    // Counted before the move empties samples. channels must not be 0; an incomplete last frame is
    // not counted, so 5 stereo samples give 2 frames.
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_int16 = std::move(samples);
    b->summarise();
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromFloat(int channels, std::vector<float> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_isFloat = true;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_float = std::move(samples);
    b->summarise();
    return b;
}

void SampleBlock::summarise()
{
    // An empty block has no summary entries, so no chunk of it may be queried.
    if (m_frames == 0)
        return;
    if (m_isFloat)
        summariseSamples(m_float.data(), m_frames, m_channels, 1.0f, m_summary);
    else
        summariseSamples(m_int16.data(), m_frames, m_channels, 1.0f / 32768.0f, m_summary);
}

float SampleBlock::chunkPeak(std::int64_t c) const
{
    // A minimum of -0.8 and a maximum of 0.3 give 0.8; 16-bit -32768 gives exactly 1.0.
    float peak = 0.0f;
    for (int ch = 0; ch < m_channels; ++ch)
        peak = std::max({peak, -chunkMin(c, ch), chunkMax(c, ch)});
    return peak;
}

}  // namespace sound
