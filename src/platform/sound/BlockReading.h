// Reading a sound file into sample blocks, one block at a time, through one libsndfile handle:
// the step that the single-threaded read and each thread of the parallel read repeat.
#pragma once

#include "platform/sound/SampleBlock.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

// Frames per sample block: about 1.5 s at 44.1 kHz, a whole number of summary chunks.
inline constexpr std::int64_t kBlockFrames = 65536;

// The machine's memory in bytes (0 when unknown): a take that grows past it cannot be kept.
std::uint64_t physicalMemoryBytes();

// How a source's samples are kept: exactly for integer widths, float otherwise.
SampleStorage storageFor(int sfFormat);
int bytesPerSample(SampleStorage storage);

class BlockReader {
public:
    // With an arena, blocks take their samples from it while it lasts.
    BlockReader(SNDFILE* file, int fileChannels, SampleStorage storage, std::shared_ptr<SampleArena> arena = {});

    // The arena bytes that n blocks need.
    static std::size_t arenaBytes(std::int64_t blocks, int fileChannels, SampleStorage storage);

    // Reads up to kBlockFrames frames into a new block (stereo at most: more channels are mixed,
    // odd channels left, even right). Returns the frames read, 0 at the end of the data, and -1
    // when libsndfile reports an error.
    std::int64_t next(BlockPtr& block);

private:
    // Reads up to a block of frames into out (room for a block at the output channels).
    template <typename T>
    std::int64_t readInto(T* out);
    template <typename T>
    std::int64_t nextOf(BlockPtr& block);

    SNDFILE* m_file;
    int m_inChannels;
    int m_outChannels;
    SampleStorage m_storage;
    std::shared_ptr<SampleArena> m_arena;
    std::vector<std::int16_t> m_int16Mix;
    std::vector<std::int32_t> m_int32;
    std::vector<std::int32_t> m_int32Mix;
    std::vector<float> m_floatMix;
};

}  // namespace sound
