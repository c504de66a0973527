// An immutable run of interleaved sample frames (1 or 2 channels) with a min/max summary per
// 256 frames; shared between the sequences of a recording's undo history.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

// How a block keeps its samples: exactly as the source had them wherever that is an integer
// width (8 and 16 bits as int16, 24 bits packed in three bytes, 32 bits as int32), float otherwise.
enum class SampleStorage { Int16, Int24, Int32, Float };

// Memory for the samples of many blocks in one mapping (a parallel read gives each thread one for
// its share): one allocation instead of one per block, in large pages where the system has them,
// so that the threads do not queue for the allocator and the kernel's page faults. The blocks made
// in it keep it alive.
class SampleArena {
public:
    explicit SampleArena(std::size_t bytes);  // throws std::bad_alloc
    ~SampleArena();
    SampleArena(const SampleArena&) = delete;
    SampleArena& operator=(const SampleArena&) = delete;

    // The next `bytes` of the arena, or null once it is used up.
    void* take(std::size_t bytes);

private:
    void* m_base = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

class SampleBlock {
public:
    static constexpr int kSummaryFrames = 256;

    // Samples are interleaved. Int24 takes whole numbers from -2^23 to 2^23 - 1; float has full
    // scale 1.0.
    static std::shared_ptr<const SampleBlock> fromInt16(int channels, std::vector<std::int16_t> samples);
    static std::shared_ptr<const SampleBlock> fromInt24(int channels, const std::int32_t* samples, std::size_t count);
    static std::shared_ptr<const SampleBlock> fromInt32(int channels, std::vector<std::int32_t> samples);
    static std::shared_ptr<const SampleBlock> fromFloat(int channels, std::vector<float> samples);
    // Blocks over samples that already lie in an arena (Int24: packed from values into packed).
    static std::shared_ptr<const SampleBlock> inArena(int channels, SampleStorage storage, const void* samples,
                                                      std::size_t count, std::shared_ptr<const SampleArena> arena);
    static std::shared_ptr<const SampleBlock> int24InArena(int channels, const std::int32_t* values, std::size_t count,
                                                           std::uint8_t* packed, std::shared_ptr<const SampleArena> arena);

    int channels() const { return m_channels; }
    std::int64_t frames() const { return m_frames; }
    SampleStorage storage() const { return m_storage; }
    bool isFloat() const { return m_storage == SampleStorage::Float; }
    const std::int16_t* int16Samples() const { return static_cast<const std::int16_t*>(m_samples); }
    const std::uint8_t* int24Bytes() const { return static_cast<const std::uint8_t*>(m_samples); }  // 3 bytes, little-endian
    const std::int32_t* int32Samples() const { return static_cast<const std::int32_t*>(m_samples); }
    const float* floatSamples() const { return static_cast<const float*>(m_samples); }

    // The whole number of sample i of an Int24 block.
    std::int32_t int24At(std::int64_t i) const
    {
        const std::uint8_t* b = int24Bytes() + i * 3;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
                                         | static_cast<std::uint32_t>(static_cast<std::int8_t>(b[2])) << 16);
    }
    // Full scale of the integer storages: x / fullScale() reads as the float value.
    double fullScale() const;

    // Summary entry of chunk c (frames c*256 .. c*256+255), channel ch, normalised so that
    // int16 x reads x / 32768 (int24 x / 2^23, int32 x / 2^31, rounded outwards where a float
    // cannot hold it).
    float chunkMin(std::int64_t c, int ch) const { return m_summary[(c * m_channels + ch) * 2]; }
    float chunkMax(std::int64_t c, int ch) const { return m_summary[(c * m_channels + ch) * 2 + 1]; }
    // The largest magnitude over all channels of chunk c.
    float chunkPeak(std::int64_t c) const;

    // Sample of frame f, channel ch, normalised like the summary.
    float sample(std::int64_t f, int ch) const { return static_cast<float>(exactSample(f, ch)); }
    double exactSample(std::int64_t f, int ch) const
    {
        const std::int64_t i = f * m_channels + ch;
        switch (m_storage) {
        case SampleStorage::Int16: return int16Samples()[i] * (1.0 / 32768.0);
        case SampleStorage::Int24: return int24At(i) * (1.0 / 8388608.0);
        case SampleStorage::Int32: return int32Samples()[i] * (1.0 / 2147483648.0);
        case SampleStorage::Float: break;
        }
        return floatSamples()[i];
    }

    // Interleaved samples [first, first + frames) times gain into out, full scale 1.0.
    void render(std::int64_t first, std::int64_t frames, float gain, float* out) const;
    void render(std::int64_t first, std::int64_t frames, double gain, double* out) const;

private:
    SampleBlock() = default;
    void summarise();

    int m_channels = 1;
    std::int64_t m_frames = 0;
    SampleStorage m_storage = SampleStorage::Int16;
    const void* m_samples = nullptr;
    std::shared_ptr<const void> m_owner;  // what holds the samples: a vector of the block's own or an arena
    std::vector<float> m_summary;
};

using BlockPtr = std::shared_ptr<const SampleBlock>;

}  // namespace sound
