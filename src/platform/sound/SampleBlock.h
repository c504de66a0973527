// An immutable run of interleaved sample frames (1 or 2 channels) with a min/max summary per
// 256 frames; shared between the sequences of a recording's undo history.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

class SampleBlock {
public:
    static constexpr int kSummaryFrames = 256;

    // Samples are interleaved; int16 for sources of 16 bits or less, float (full scale 1.0) otherwise.
    static std::shared_ptr<const SampleBlock> fromInt16(int channels, std::vector<std::int16_t> samples);
    static std::shared_ptr<const SampleBlock> fromFloat(int channels, std::vector<float> samples);

    int channels() const { return m_channels; }
    std::int64_t frames() const { return m_frames; }
    bool isFloat() const { return m_isFloat; }
    const std::int16_t* int16Samples() const { return m_int16.data(); }
    const float* floatSamples() const { return m_float.data(); }

    // Summary entry of chunk c (frames c*256 .. c*256+255), channel ch, normalised so that
    // int16 x reads x / 32768.
    float chunkMin(std::int64_t c, int ch) const { return m_summary[(c * m_channels + ch) * 2]; }
    float chunkMax(std::int64_t c, int ch) const { return m_summary[(c * m_channels + ch) * 2 + 1]; }
    // The largest magnitude over all channels of chunk c.
    float chunkPeak(std::int64_t c) const;

    // Sample of frame f, channel ch, normalised like the summary.
    float sample(std::int64_t f, int ch) const
    {
        const std::int64_t i = f * m_channels + ch;
        return m_isFloat ? m_float[i] : m_int16[i] * (1.0f / 32768.0f);
    }

private:
    SampleBlock() = default;
    void summarise();

    int m_channels = 1;
    std::int64_t m_frames = 0;
    bool m_isFloat = false;
    std::vector<std::int16_t> m_int16;
    std::vector<float> m_float;
    std::vector<float> m_summary;
};

using BlockPtr = std::shared_ptr<const SampleBlock>;

}  // namespace sound
