#include "platform/sound/BlockReading.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <unistd.h>

namespace sound {

namespace {

// Frames read at a time from a file of more than two channels, whatever its channel count.
constexpr std::int64_t kMixFrames = 4096;

// Even source channels go left, odd ones right, each side averaged.
template <typename T>
void mixToStereo(const T* in, int inChannels, std::int64_t frames, T* out)
{
    const int left = (inChannels + 1) / 2;
    const int right = inChannels / 2;
    for (std::int64_t f = 0; f < frames; ++f) {
        const T* s = in + f * inChannels;
        double l = 0.0, r = 0.0;
        for (int c = 0; c < inChannels; c += 2)
            l += s[c];
        for (int c = 1; c < inChannels; c += 2)
            r += s[c];
        if constexpr (std::is_same_v<T, float>) {
            out[f * 2] = static_cast<float>(l / left);
            out[f * 2 + 1] = static_cast<float>(r / right);
        } else {
            out[f * 2] = static_cast<T>(std::llround(l / left));
            out[f * 2 + 1] = static_cast<T>(std::llround(r / right));
        }
    }
}

sf_count_t readFrames(SNDFILE* f, std::int16_t* dst, sf_count_t n) { return sf_readf_short(f, dst, n); }
sf_count_t readFrames(SNDFILE* f, std::int32_t* dst, sf_count_t n) { return sf_readf_int(f, dst, n); }
sf_count_t readFrames(SNDFILE* f, float* dst, sf_count_t n) { return sf_readf_float(f, dst, n); }

}  // namespace

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

SampleStorage storageFor(int sfFormat)
{
    switch (sfFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
        return SampleStorage::Int24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
        return SampleStorage::Int32;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return SampleStorage::Float;
    default:
        return SampleStorage::Int16;
    }
}

int bytesPerSample(SampleStorage storage)
{
    switch (storage) {
    case SampleStorage::Int16: return 2;
    case SampleStorage::Int24: return 3;
    case SampleStorage::Int32:
    case SampleStorage::Float: break;
    }
    return 4;
}

BlockReader::BlockReader(SNDFILE* file, int fileChannels, SampleStorage storage, std::shared_ptr<SampleArena> arena)
    : m_file(file), m_inChannels(fileChannels), m_outChannels(std::min(fileChannels, 2)), m_storage(storage),
      m_arena(std::move(arena))
{
}

std::size_t BlockReader::arenaBytes(std::int64_t blocks, int fileChannels, SampleStorage storage)
{
    const std::size_t block = static_cast<std::size_t>(kBlockFrames * std::min(fileChannels, 2) * bytesPerSample(storage));
    return static_cast<std::size_t>(blocks) * ((block + 63) & ~std::size_t(63));
}

template <typename T>
std::int64_t BlockReader::readInto(T* out)
{
    const bool mix = m_inChannels > 2;
    std::vector<T>* mixBuffer = nullptr;
    if constexpr (std::is_same_v<T, std::int16_t>)
        mixBuffer = &m_int16Mix;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        mixBuffer = &m_int32Mix;
    else
        mixBuffer = &m_floatMix;
    if (mix)
        mixBuffer->resize(static_cast<std::size_t>(kMixFrames * m_inChannels));
    // libsndfile gives 24-bit samples left-justified in 32 bits.
    const auto narrow = [this](T* data, std::int64_t samples) {
        if constexpr (std::is_same_v<T, std::int32_t>) {
            if (m_storage == SampleStorage::Int24)
                for (std::int64_t i = 0; i < samples; ++i)
                    data[i] >>= 8;
        }
    };
    sf_count_t got = 0;
    while (got < kBlockFrames) {
        sf_count_t n = 0;
        if (mix) {
            n = readFrames(m_file, mixBuffer->data(), std::min<sf_count_t>(kMixFrames, kBlockFrames - got));
            if (n > 0) {
                narrow(mixBuffer->data(), n * m_inChannels);
                mixToStereo(mixBuffer->data(), m_inChannels, n, out + got * m_outChannels);
            }
        } else {
            n = readFrames(m_file, out + got * m_outChannels, kBlockFrames - got);
            if (n > 0)
                narrow(out + got * m_outChannels, n * m_outChannels);
        }
        if (n <= 0)
            break;
        got += n;
    }
    if (sf_error(m_file) != SF_ERR_NO_ERROR)
        return -1;
    return got;
}

template <typename T>
std::int64_t BlockReader::nextOf(BlockPtr& block)
{
    const std::size_t room = static_cast<std::size_t>(kBlockFrames * m_outChannels);
    if (m_arena) {
        if (void* memory = m_arena->take(room * sizeof(T))) {
            const std::int64_t got = readInto(static_cast<T*>(memory));
            if (got > 0)
                block = SampleBlock::inArena(m_outChannels, m_storage, memory, static_cast<std::size_t>(got * m_outChannels),
                                             m_arena);
            return got;
        }
    }
    std::vector<T> samples(room);
    const std::int64_t got = readInto(samples.data());
    if (got <= 0)
        return got;
    samples.resize(static_cast<std::size_t>(got * m_outChannels));
    samples.shrink_to_fit();
    if constexpr (std::is_same_v<T, std::int16_t>)
        block = SampleBlock::fromInt16(m_outChannels, std::move(samples));
    else if constexpr (std::is_same_v<T, std::int32_t>)
        block = SampleBlock::fromInt32(m_outChannels, std::move(samples));
    else
        block = SampleBlock::fromFloat(m_outChannels, std::move(samples));
    return got;
}

std::int64_t BlockReader::next(BlockPtr& block)
{
    block.reset();
    switch (m_storage) {
    case SampleStorage::Int16:
        return nextOf<std::int16_t>(block);
    case SampleStorage::Int32:
        return nextOf<std::int32_t>(block);
    case SampleStorage::Float:
        return nextOf<float>(block);
    case SampleStorage::Int24:
        break;
    }
    const std::size_t room = static_cast<std::size_t>(kBlockFrames * m_outChannels);
    m_int32.resize(room);
    const std::int64_t got = readInto(m_int32.data());
    if (got <= 0)
        return got;
    const std::size_t count = static_cast<std::size_t>(got * m_outChannels);
    void* packed = m_arena ? m_arena->take(room * 3) : nullptr;
    block = packed ? SampleBlock::int24InArena(m_outChannels, m_int32.data(), count, static_cast<std::uint8_t*>(packed), m_arena)
                   : SampleBlock::fromInt24(m_outChannels, m_int32.data(), count);
    return got;
}

}  // namespace sound
