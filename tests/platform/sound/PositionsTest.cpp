// Millisecond positions of the editor's calls as frames: the ends of the sound.
#include "platform/sound/Positions.h"

#include <gtest/gtest.h>

using namespace sound;

namespace {

Sequence Silence(std::int64_t frames)
{
    return Sequence(44100, 1, {Span{nullptr, 0, frames, 1.0f}});
}

}  // namespace

TEST(Positions, TheLengthInMsOrBeyondIsTheLastFrame)
{
    struct Case {
        std::int64_t frames;  // 28358 frames last 643.04 ms (643 ms), 28380 frames 643.54 ms (644 ms)
        int ms;
        std::int64_t frame;
    };
    const Case cases[] = {
        {28358, -1, 28358},   {28358, 643, 28358},    {28358, 644, 28358}, {28358, 100000, 28358},
        {28358, 642, 28312},  {28358, 0, 0},          {28358, -5, 0},      {28380, 644, 28380},
        {28380, 643, 28356},  {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(framePosition(Silence(c.frames), c.ms), c.frame) << c.frames << " frames at " << c.ms << " ms";

    // The batch takes the trailing silence off from its length less the surplus to the end.
    FrameRange range;
    ASSERT_EQ(frameRange(Silence(28358), 143, 643, range), err::None);
    EXPECT_EQ(range.begin, 6306);
    EXPECT_EQ(range.end, 28358);
}
