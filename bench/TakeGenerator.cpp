#include "TakeGenerator.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace bench {

namespace {

// A fast generator for the sample noise; std::mt19937 picks the structure.
struct XorShift {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    double next()  // uniform in [-1, 1)
    {
        // The state must never be zero, because xorshift would then return zero forever.
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The shift leaves 53 bits; dividing by 2^52 gives [0, 2), and subtracting 1 centres it on
        // zero.
        return static_cast<double>(s >> 11) / 4503599627370496.0 - 1.0;
    }
};

// Takes frames as levels in 16-bit units, one value per channel drawn by the caller, and writes them
// at the take's width (left-justified 32-bit integers for libsndfile).
class Writer {
public:
    Writer(SNDFILE* f, int channels, int bits) : m_file(f), m_channels(channels), m_bits(bits) {}
    template <typename Sample>
    void push(Sample&& sample)
    {
        for (int c = 0; c < m_channels; ++c) {
            const double full = std::ldexp(1.0, m_bits - 1);
            const double v = std::clamp(std::trunc(sample() * (full / 32768.0)), -full, full - 1);
            m_buffer.push_back(static_cast<int>(static_cast<unsigned>(static_cast<int>(v)) << (32 - m_bits)));
        }
        ++m_frames;
        if (m_buffer.size() >= 65536)
            flush();
    }
    bool flush()
    {
        const bool ok = sf_write_int(m_file, m_buffer.data(), static_cast<sf_count_t>(m_buffer.size()))
            == static_cast<sf_count_t>(m_buffer.size());
        m_buffer.clear();
        m_ok = m_ok && ok;
        return m_ok;
    }
    std::int64_t frames() const { return m_frames; }

private:
    SNDFILE* m_file;
    int m_channels;
    int m_bits;
    std::vector<int> m_buffer;
    std::int64_t m_frames = 0;
    bool m_ok = true;
};

}  // namespace

std::vector<TakePause> writeTake(const std::string& path, int seconds, const TakeFormat& format)
{
    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | (format.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return {};
    std::mt19937 shape(2024);
    XorShift noise;
    Writer w(f, format.channels, format.bits);
    const int rate = format.rate;
    const std::int64_t total = static_cast<std::int64_t>(seconds) * rate;
    auto ms = [rate](double v) { return static_cast<std::int64_t>(v * rate / 1000.0); };
    auto floor = [&](std::int64_t frames) {
        for (std::int64_t i = 0; i < frames; ++i)
            w.push([&] { return 40.0 * noise.next(); });
    };
    auto word = [&](std::int64_t frames, double amplitude) {
        const double attack = static_cast<double>(ms(3)), release = static_cast<double>(ms(12));
        for (std::int64_t i = 0; i < frames; ++i) {
            const double env = std::min({1.0, (i + 1) / attack, (frames - i) / release});
            w.push([&] { return amplitude * env * noise.next(); });
        }
    };
    std::uniform_real_distribution<double> segmentMs(2500, 7000), wordMs(150, 650), gapMs(60, 450),
        pauseMs(1600, 2600), amplitude(4000, 14000);
    std::vector<TakePause> pauses;
    floor(ms(300));
    while (w.frames() < total - ms(12000)) {
        const std::int64_t segmentEnd = w.frames() + ms(segmentMs(shape));
        for (;;) {
            word(ms(wordMs(shape)), amplitude(shape));
            const std::int64_t gap = ms(gapMs(shape));
            if (w.frames() + gap >= segmentEnd)
                break;
            floor(gap);
        }
        const std::int64_t begin = w.frames();
        floor(ms(pauseMs(shape)));
        pauses.push_back({begin, w.frames()});
    }
    while (w.frames() < total - ms(300))
        word(std::min(ms(wordMs(shape)), total - ms(300) - w.frames()), amplitude(shape));
    floor(total - w.frames());
    const bool ok = w.flush();
    sf_close(f);
    if (!ok)
        return {};
    return pauses;
}

namespace {

std::string takeInBuildFolder(const char* name, int seconds, const TakeFormat& format)
{
    const std::filesystem::path folder = std::filesystem::path(CADENZO_BENCH_DATA);
    const std::filesystem::path take = folder / name;
    if (!std::filesystem::exists(take)) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path partial = folder / (std::string(name) + ".partial");
        if (writeTake(partial.string(), seconds, format).empty())
            return {};
        std::filesystem::rename(partial, take);
    }
    return take.string();
}

}  // namespace

std::string oneHourTake()
{
    return takeInBuildFolder("take-1h.wav", 3600, TakeFormat{});
}

std::string fourHourTake()
{
    return takeInBuildFolder("take-4h.wav", 4 * 3600, kFourHourFormat);
}

}  // namespace bench
