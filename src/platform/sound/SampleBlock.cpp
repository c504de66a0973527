#include "platform/sound/SampleBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sound {

namespace {

// Min and max of each channel over each chunk; get(i) gives sample i as a number of the storage.
template <typename Get>
void summariseSamples(Get get, std::int64_t frames, int channels, double scale, std::vector<float>& out)
{
    const std::int64_t chunks = (frames + SampleBlock::kSummaryFrames - 1) / SampleBlock::kSummaryFrames;
    out.assign(static_cast<std::size_t>(chunks * channels * 2), 0.0f);
    for (std::int64_t c = 0; c < chunks; ++c) {
        const std::int64_t f0 = c * SampleBlock::kSummaryFrames;
        const std::int64_t f1 = std::min<std::int64_t>(frames, f0 + SampleBlock::kSummaryFrames);
        for (int ch = 0; ch < channels; ++ch) {
            auto lo = get(f0 * channels + ch);
            auto hi = lo;
            for (std::int64_t f = f0 + 1; f < f1; ++f) {
                const auto v = get(f * channels + ch);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            // Rounded outwards, so that a summary never hides a sample beyond it.
            float l = static_cast<float>(lo * scale);
            float h = static_cast<float>(hi * scale);
            if (l > lo * scale)
                l = std::nextafter(l, -std::numeric_limits<float>::infinity());
            if (h < hi * scale)
                h = std::nextafter(h, std::numeric_limits<float>::infinity());
            out[(c * channels + ch) * 2] = l;
            out[(c * channels + ch) * 2 + 1] = h;
        }
    }
}

}  // namespace

std::shared_ptr<const SampleBlock> SampleBlock::fromInt16(int channels, std::vector<std::int16_t> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_int16 = std::move(samples);
    b->summarise();
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromInt24(int channels, const std::int32_t* samples, std::size_t count)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Int24;
    b->m_frames = static_cast<std::int64_t>(count) / channels;
    b->m_int24.resize(count * 3);
    std::uint8_t* out = b->m_int24.data();
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint32_t>(samples[i]);
        out[i * 3] = static_cast<std::uint8_t>(v);
        out[i * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
        out[i * 3 + 2] = static_cast<std::uint8_t>(v >> 16);
    }
    if (b->m_frames > 0)
        summariseSamples([samples](std::int64_t i) { return samples[i]; }, b->m_frames, channels, 1.0 / 8388608.0,
                         b->m_summary);
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromInt32(int channels, std::vector<std::int32_t> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Int32;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_int32 = std::move(samples);
    b->summarise();
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromFloat(int channels, std::vector<float> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Float;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_float = std::move(samples);
    b->summarise();
    return b;
}

double SampleBlock::fullScale() const
{
    switch (m_storage) {
    case SampleStorage::Int16: return 32768.0;
    case SampleStorage::Int24: return 8388608.0;
    case SampleStorage::Int32: return 2147483648.0;
    case SampleStorage::Float: break;
    }
    return 1.0;
}

void SampleBlock::summarise()
{
    if (m_frames == 0)
        return;
    const double scale = 1.0 / fullScale();
    switch (m_storage) {
    case SampleStorage::Int16:
        summariseSamples([this](std::int64_t i) { return static_cast<int>(m_int16[i]); }, m_frames, m_channels, scale, m_summary);
        break;
    case SampleStorage::Int24:
        summariseSamples([this](std::int64_t i) { return int24At(i); }, m_frames, m_channels, scale, m_summary);
        break;
    case SampleStorage::Int32:
        summariseSamples([this](std::int64_t i) { return static_cast<std::int64_t>(m_int32[i]); }, m_frames, m_channels,
                         scale, m_summary);
        break;
    case SampleStorage::Float:
        summariseSamples([this](std::int64_t i) { return static_cast<double>(m_float[i]); }, m_frames, m_channels, 1.0,
                         m_summary);
        break;
    }
}

float SampleBlock::chunkPeak(std::int64_t c) const
{
    float peak = 0.0f;
    for (int ch = 0; ch < m_channels; ++ch)
        peak = std::max({peak, -chunkMin(c, ch), chunkMax(c, ch)});
    return peak;
}

namespace {

template <typename Out>
void renderSamples(const SampleBlock& b, std::int64_t first, std::int64_t frames, Out gain, Out* out)
{
    const std::int64_t i0 = first * b.channels();
    const std::int64_t n = frames * b.channels();
    switch (b.storage()) {
    case SampleStorage::Int16: {
        const std::int16_t* src = b.int16Samples() + i0;
        const Out g = gain / Out(32768);
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = static_cast<Out>(src[k]) * g;
        break;
    }
    case SampleStorage::Int24: {
        const Out g = gain / Out(8388608);
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = static_cast<Out>(b.int24At(i0 + k)) * g;
        break;
    }
    case SampleStorage::Int32: {
        const std::int32_t* src = b.int32Samples() + i0;
        const Out g = gain / Out(2147483648.0);
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = static_cast<Out>(src[k]) * g;
        break;
    }
    case SampleStorage::Float: {
        const float* src = b.floatSamples() + i0;
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = static_cast<Out>(src[k]) * gain;
        break;
    }
    }
}

}  // namespace

void SampleBlock::render(std::int64_t first, std::int64_t frames, float gain, float* out) const
{
    renderSamples(*this, first, frames, gain, out);
}

void SampleBlock::render(std::int64_t first, std::int64_t frames, double gain, double* out) const
{
    renderSamples(*this, first, frames, gain, out);
}

}  // namespace sound
