// The hiss filter: a fourth-order Butterworth low-pass at 8 kHz, which takes away the broadband
// hiss above the voice band and leaves the voice below it as it was. The filtered range is
// written into new sample blocks (int16 where the source was, float where it was or where the
// filtered samples would not fit), so the sequence before it stays intact for undo.
#pragma once

#include "platform/sound/Sequence.h"

#include <functional>

namespace sound {

inline constexpr double kHissCutoffHz = 8000.0;

struct FilterResult {
    Sequence sound;
    bool changed = false;    // false: the rate leaves no band above the cut-off, or the range is empty
    bool cancelled = false;  // progress returned false
};

// Filters frames [begin, end) of seq; progress(percent) returning false cancels.
FilterResult hissFiltered(const Sequence& seq, std::int64_t begin, std::int64_t end,
                          const std::function<bool(int)>& progress = {});

}  // namespace sound
