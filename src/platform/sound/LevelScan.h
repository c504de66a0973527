// Level scanning of a sequence: the runs of frames below a sample threshold (pauses) and the first
// and last frame at or above it (the audible range). A frame's level is the largest |x| over its
// channels in 16-bit units (float samples count x * 32768); "quiet" means level < threshold.
#pragma once

#include "platform/sound/Sequence.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sound {

struct LevelScan {
    std::vector<FrameRange> quietRuns;  // maximal quiet runs of at least the minimum length, in order
    std::int64_t firstLoud = -1;        // -1 when no frame reaches the threshold
    std::int64_t lastLoud = -1;
    bool cancelled = false;
};

// Scans frames [begin, end). The block summaries let whole quiet or loud chunks pass unread;
// progress (percent) returning false stops the scan and marks it cancelled.
LevelScan scanLevels(const Sequence& seq, std::int64_t begin, std::int64_t end, int threshold,
                     std::int64_t minRunFrames, const std::function<bool(int)>& progress = {});

}  // namespace sound
