// Reads an uncompressed sound file on several threads, each with its own libsndfile handle on its
// own range of whole blocks; the blocks and their summaries are the same as one handle's read.
#pragma once

#include "platform/sound/SampleBlock.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace sound {

// Whether a libsndfile format holds plain samples (PCM or float in WAV, RF64, W64, AIFF or CAF):
// its frame count then comes from the bytes present.
bool isUncompressed(int format);

// Whether a file of this format and size is read in parallel: uncompressed samples, exact seeks,
// and enough blocks to share out. Returns the number of threads, 1 for a single-threaded read.
int parallelReadThreads(const SF_INFO& info);

struct BlockRead {
    std::vector<BlockPtr> blocks;
    int error = 0;           // err:: code
    bool cancelled = false;
};

// Reads the file's frames as blocks of kBlockFrames frames (the last one shorter) on `threads`
// threads. Like a single read it stops at the first short block. progress(percent) is called
// from this thread every few milliseconds while the others read (with the same percent again
// while it stands still); returning false cancels the read within a block.
// Each thread opens the path again and reads only when it finds the same regular file as `file`.
BlockRead readBlocksInParallel(const QString& absolutePath, const struct stat& file, const SF_INFO& info,
                               SampleStorage storage, int threads, const std::function<bool(int)>& progress);

}  // namespace sound
