// A coarse min/max summary of a whole sequence (one entry per 4096 frames, gains applied), made by
// the waveform analysis so that zoomed-out drawing reads a flat array instead of the spans.
#pragma once

#include "platform/sound/Sequence.h"

#include <functional>
#include <memory>
#include <vector>

namespace sound {

struct WaveformOverview {
    static constexpr std::int64_t kFramesPerEntry = 4096;
    Sequence source;
    int channels = 0;
    std::vector<float> lo;  // [entry * channels + channel]
    std::vector<float> hi;

    std::int64_t entries() const { return channels ? static_cast<std::int64_t>(lo.size()) / channels : 0; }
};

// progress(percent) returning false cancels; the result is then null.
std::shared_ptr<const WaveformOverview> buildOverview(const Sequence& seq, const std::function<bool(int)>& progress = {});

// Per-channel min and max over frames [begin, end) of seq, from the overview when it describes
// seq and the range spans several of its entries, from the block summaries otherwise.
void rangePeaks(const Sequence& seq, const WaveformOverview* overview, std::int64_t begin, std::int64_t end,
                float* lo, float* hi);

}  // namespace sound
