// The playback-position arithmetic and the insert length, without a window.
#include "workbench/InsertLength.h"
#include "workbench/PlaybackPosition.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace workbench;

TEST(PlaybackPercent, RoundsHalvesToEvenAndStopsAt100)
{
    struct Case {
        qint32 position, total;
        int percent;
    };
    // The percent is position × 100 / total. Rounding halves up would turn 0.5 into 1 and 2.5 into
    // 3, so the cases of 1 and 5 of 200 tell the two rules apart.
    const Case cases[] = {
        {65000, 70000, 93},   // 92.86
        {0, 70000, 0},
        {1, 200, 0},          // 0.5 -> 0
        {3, 200, 2},          // 1.5 -> 2
        {5, 200, 2},          // 2.5 -> 2
        {7, 200, 4},          // 3.5 -> 4
        {12001, 12000, 100},  // playing on beyond a cursor
        {70000, 70000, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.total);
        EXPECT_EQ(PlaybackPercent(c.position, c.total), c.percent);
    }
}

TEST(PlaybackPercent, TakesLongerThanSixHoursDoNotOverflow)
{
    // Beyond 21474836 ms, position × 100 no longer fits in 32 bits.
    const qint32 sevenHours = 7 * 3600 * 1000;
    EXPECT_EQ(PlaybackPercent(sevenHours / 2, sevenHours), 50);
    // 25199999 × 100 is about 2.52 billion, past the 32-bit limit; the quotient of 99.999996
    // rounds to 100.
    EXPECT_EQ(PlaybackPercent(sevenHours - 1, sevenHours), 100);
    // The first position whose product overflows, 2147483700 against a limit of 2147483647, and
    // exactly half of the total.
    EXPECT_EQ(PlaybackPercent(21474837, 42949674), 50);
    const qint32 longest = std::numeric_limits<qint32>::max();
    EXPECT_EQ(PlaybackPercent(longest, longest), 100);
    EXPECT_EQ(PlaybackPercent(longest / 4, longest), 25);
}

TEST(ScrolledViewRange, MovesFourFifthsOnceWithinATenthOfTheRightEdge)
{
    // The view is 20000 wide, so its last tenth begins at 30000 - 2000 = 28000, and 27999 is still
    // outside.
    EXPECT_FALSE(ScrolledViewRange(27999, 10000, 30000));
    const auto moved = ScrolledViewRange(28000, 10000, 30000);
    ASSERT_TRUE(moved);
    // Both ends move by 0.8 × 20000 = 16000, which keeps the width.
    EXPECT_EQ(moved->first, 26000);
    EXPECT_EQ(moved->last, 46000);

    // A position left of the view never scrolls it; one beyond the right edge does.
    EXPECT_FALSE(ScrolledViewRange(0, 10000, 30000));
    EXPECT_TRUE(ScrolledViewRange(40000, 10000, 30000));

    // W = 1234: 0.8 × W = 987.2 -> 987.
    const auto rounded = ScrolledViewRange(1200, 0, 1234);
    // The shift is rounded once and added to both ends, 0 + 987 and 1234 + 987, so the width stays
    // 1234.
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->first, 987);
    EXPECT_EQ(rounded->last, 2221);
}

TEST(ScrolledViewRange, ClampsAtTheEndOfThe32BitRange)
{
    const qint32 longest = std::numeric_limits<qint32>::max();
    const auto moved = ScrolledViewRange(longest, longest - 1000, longest);
    ASSERT_TRUE(moved);
    // The shift is 800 for a width of 1000. The start moves fully, but the end would pass the
    // largest qint32 and stays there, so the view shrinks to 200.
    EXPECT_EQ(moved->first, longest - 200);
    EXPECT_EQ(moved->last, longest);
}

TEST(InsertLength, LeadingNumberRoundedHalfToEven)
{
    struct Case {
        const char* text;
        qint32 length;
    };
    // Text after the number is ignored, and 0.6 is accepted because it rounds up to the minimum of
    // 1.
    const Case cases[] = {
        {"1500", 1500}, {"250.5", 250}, {"251.5", 252}, {"300 ms", 300}, {"  42abc", 42},
        {"1.5", 2},     {"1e3", 1000},  {"0.6", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is the length of the recording that the silence goes into.
        const InsertLength read = ReadInsertLength(QString::fromLatin1(c.text), 60000);
        EXPECT_TRUE(read.refusal.isEmpty()) << read.refusal.toStdString();
        EXPECT_EQ(read.length, c.length);
    }
}

TEST(InsertLength, RefusesNothingNegativeAndBeyond32Bits)
{
    // 0.5 rounds to the even 0 and is refused. A negative number of any size counts as too short,
    // not as too long.
    const char* tooShort[] = {"", "abc", "0", "0.5", "0.4", "-1", "-500", "-1e400", "-3000000000"};
    for (const char* text : tooShort) {
        SCOPED_TRACE(text);
        const InsertLength read = ReadInsertLength(QString::fromLatin1(text), 60000);
        EXPECT_EQ(read.refusal, "Enter the length of silence to insert in milliseconds, at least 1.");
    }
    const QString tooLongText = "The silence to insert is too long: a recording can last at most 2147483647 ms.";
    // The limit holds for recording and silence together: 2147483647 - 60000 = 2147423647, so the
    // last value is too long by one.
    const char* tooLong[] = {"2147483648", "3000000000", "1e400", "2147423648"};
    for (const char* text : tooLong) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadInsertLength(QString::fromLatin1(text), 60000).refusal, tooLongText);
    }
    // The longest silence that still fits beside the recording.
    const InsertLength fits = ReadInsertLength("2147423647", 60000);
    EXPECT_TRUE(fits.refusal.isEmpty());
    EXPECT_EQ(fits.length, 2147423647);
    // With an empty recording the silence may take the whole range.
    EXPECT_TRUE(ReadInsertLength("2147483647", 0).refusal.isEmpty());
}

} // namespace
