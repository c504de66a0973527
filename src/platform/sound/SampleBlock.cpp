#include "platform/sound/SampleBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace sound {

namespace {

// Min and max of one channel over frames [f0, f1); a fixed channel count lets the loop vectorise.
template <int Channels, typename T>
void chunkRange(const T* data, std::int64_t f0, std::int64_t f1, int ch, T& lo, T& hi)
{
    lo = hi = data[f0 * Channels + ch];
    for (std::int64_t f = f0 + 1; f < f1; ++f) {
        const T v = data[f * Channels + ch];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Min and max of each channel over each chunk of interleaved samples, times scale, rounded
// outwards so that a summary never hides a sample beyond it.
template <typename T>
void summariseSamples(const T* data, std::int64_t frames, int channels, double scale, std::vector<float>& out)
{
    const std::int64_t chunks = (frames + SampleBlock::kSummaryFrames - 1) / SampleBlock::kSummaryFrames;
    out.assign(static_cast<std::size_t>(chunks * channels * 2), 0.0f);
    for (std::int64_t c = 0; c < chunks; ++c) {
        const std::int64_t f0 = c * SampleBlock::kSummaryFrames;
        const std::int64_t f1 = std::min<std::int64_t>(frames, f0 + SampleBlock::kSummaryFrames);
        for (int ch = 0; ch < channels; ++ch) {
            T lo, hi;
            if (channels == 1)
                chunkRange<1>(data, f0, f1, ch, lo, hi);
            else
                chunkRange<2>(data, f0, f1, ch, lo, hi);
            const double dl = static_cast<double>(lo) * scale, dh = static_cast<double>(hi) * scale;
            float l = static_cast<float>(dl);
            float h = static_cast<float>(dh);
            if (l > dl)
                l = std::nextafter(l, -std::numeric_limits<float>::infinity());
            if (h < dh)
                h = std::nextafter(h, std::numeric_limits<float>::infinity());
            out[(c * channels + ch) * 2] = l;
            out[(c * channels + ch) * 2 + 1] = h;
        }
    }
}

}  // namespace

SampleArena::SampleArena(std::size_t bytes) : m_size(bytes)
{
    if (bytes == 0)
        return;
    m_base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_base == MAP_FAILED) {
        m_base = nullptr;
        throw std::bad_alloc();
    }
    // Large pages: a few hundred times fewer page faults while the threads fill the arena.
    ::madvise(m_base, bytes, MADV_HUGEPAGE);
}

SampleArena::~SampleArena()
{
    if (m_base)
        ::munmap(m_base, m_size);
}

void* SampleArena::take(std::size_t bytes)
{
    const std::size_t start = (m_used + 63) & ~std::size_t(63);
    if (!m_base || start > m_size || bytes > m_size - start)
        return nullptr;
    m_used = start + bytes;
    return static_cast<char*>(m_base) + start;
}

namespace {

// A block's own samples: the vector lives as long as the block.
template <typename T>
std::shared_ptr<const void> own(std::vector<T> samples, const void*& data)
{
    auto held = std::make_shared<const std::vector<T>>(std::move(samples));
    data = held->data();
    return held;
}

}  // namespace

std::shared_ptr<const SampleBlock> SampleBlock::fromInt16(int channels, std::vector<std::int16_t> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_owner = own(std::move(samples), b->m_samples);
    b->summarise();
    return b;
}

namespace {

void packInt24(const std::int32_t* samples, std::size_t count, std::uint8_t* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint32_t>(samples[i]);
        out[i * 3] = static_cast<std::uint8_t>(v);
        out[i * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
        out[i * 3 + 2] = static_cast<std::uint8_t>(v >> 16);
    }
}

}  // namespace

std::shared_ptr<const SampleBlock> SampleBlock::fromInt24(int channels, const std::int32_t* samples, std::size_t count)
{
    std::vector<std::uint8_t> packed(count * 3);
    packInt24(samples, count, packed.data());
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Int24;
    b->m_frames = static_cast<std::int64_t>(count) / channels;
    b->m_owner = own(std::move(packed), b->m_samples);
    if (b->m_frames > 0)
        summariseSamples(samples, b->m_frames, channels, 1.0 / 8388608.0, b->m_summary);
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::int24InArena(int channels, const std::int32_t* values, std::size_t count,
                                                             std::uint8_t* packed, std::shared_ptr<const SampleArena> arena)
{
    packInt24(values, count, packed);
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Int24;
    b->m_frames = static_cast<std::int64_t>(count) / channels;
    b->m_samples = packed;
    b->m_owner = std::move(arena);
    if (b->m_frames > 0)
        summariseSamples(values, b->m_frames, channels, 1.0 / 8388608.0, b->m_summary);
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::inArena(int channels, SampleStorage storage, const void* samples,
                                                        std::size_t count, std::shared_ptr<const SampleArena> arena)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = storage;
    b->m_frames = static_cast<std::int64_t>(count) / channels;
    b->m_samples = samples;
    b->m_owner = std::move(arena);
    b->summarise();
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromInt32(int channels, std::vector<std::int32_t> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Int32;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_owner = own(std::move(samples), b->m_samples);
    b->summarise();
    return b;
}

std::shared_ptr<const SampleBlock> SampleBlock::fromFloat(int channels, std::vector<float> samples)
{
    std::shared_ptr<SampleBlock> b(new SampleBlock);
    b->m_channels = channels;
    b->m_storage = SampleStorage::Float;
    b->m_frames = static_cast<std::int64_t>(samples.size()) / channels;
    b->m_owner = own(std::move(samples), b->m_samples);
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
    switch (m_storage) {
    case SampleStorage::Int16:
        summariseSamples(int16Samples(), m_frames, m_channels, 1.0 / 32768.0, m_summary);
        break;
    case SampleStorage::Int24:
        break;  // summarised from its whole numbers in fromInt24
    case SampleStorage::Int32:
        summariseSamples(int32Samples(), m_frames, m_channels, 1.0 / 2147483648.0, m_summary);
        break;
    case SampleStorage::Float:
        summariseSamples(floatSamples(), m_frames, m_channels, 1.0, m_summary);
        break;
    }
}

float SampleBlock::chunkPeak(std::int64_t c) const
{
    // A minimum of -0.8 and a maximum of 0.3 give 0.8; 16-bit -32768 gives exactly 1.0.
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
