// Millisecond positions and ranges of the editor's calls turned into frames of a sequence.
#pragma once

#include "platform/sound/Sequence.h"
#include "platform/sound/SoundTypes.h"

#include <algorithm>

namespace sound {

// A position: -1 is the end; other negatives are the start; the sound's length in ms or beyond is
// the end. The length in whole ms may be rounded down, and a position there would otherwise leave
// the sound's last frames after it (silence added at the length would not end the sound).
inline std::int64_t framePosition(const Sequence& s, int ms)
{
    if (ms == -1 || ms >= s.durationMs())
        return s.frames();
    return std::clamp<std::int64_t>(s.framesFromMs(std::max(ms, 0)), 0, s.frames());
}

// A range [beginMs, endMs) with endMs -1 for the end, clamped to the sound. A range given with
// its end before its begin is refused.
inline int frameRange(const Sequence& s, int beginMs, int endMs, FrameRange& out)
{
    if (endMs != -1 && beginMs != -1 && endMs < beginMs)
        return err::InvalidRange;
    out.begin = framePosition(s, beginMs);
    out.end = std::max(out.begin, framePosition(s, endMs));
    return err::None;
}

}  // namespace sound
