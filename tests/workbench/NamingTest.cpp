// The naming scheme's numbers and names, with the cases the preview shows.
#include "workbench/Naming.h"

#include <gtest/gtest.h>

using namespace workbench;

TEST(Naming, NumbersAreLeadingNumbersRoundedHalfToEven)
{
    struct Case {
        const char* start;
        const char* increment;
        qint32 wantStart;
        qint16 wantIncrement;
    };
    // Leading blanks are skipped, an exponent counts (1e1 is 10), and text without a leading
    // number gives 0 and is not refused.
    const Case cases[] = {
        {"1000", "5", 1000, 5}, {"1,000", "5", 1, 5}, {"2.5", "", 2, 0},   {"3.5", "abc", 4, 0},
        {"12abc", "-5", 12, -5}, {"  7", "1e1", 7, 10}, {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.increment);
        const auto numbers = ReadNamingNumbers(c.start, c.increment);
        // The result is empty on refusal, so it is checked before it is dereferenced.
        ASSERT_TRUE(numbers);
        EXPECT_EQ(numbers->start, c.wantStart);
        EXPECT_EQ(numbers->increment, c.wantIncrement);
    }
}

TEST(Naming, NumbersOutOfTheirRangeAreRefused)
{
    // Both values are the largest their types hold; one more in either place refuses the pair.
    EXPECT_TRUE(ReadNamingNumbers("2147483647", "32767"));
    EXPECT_FALSE(ReadNamingNumbers("2147483648", "5"));
    EXPECT_FALSE(ReadNamingNumbers("1", "32768"));
    EXPECT_FALSE(ReadNamingNumbers("1e400", "1"));
}

TEST(Naming, NamesJoinPrefixNumberAndSuffix)
{
    // The number is start + increment × index, so index 2 gives 1000 + 5 × 2 = 1010.
    EXPECT_EQ(GeneratedName("ACME_", {1000, 5}, 0, ""), "ACME_1000");
    EXPECT_EQ(GeneratedName("ACME_", {1000, 5}, 2, ""), "ACME_1010");
    EXPECT_EQ(GeneratedName("", {10, -5}, 2, ""), "0");
    EXPECT_EQ(GeneratedName("", {0, -5}, 2, "_x "), "-10_x ");
    EXPECT_EQ(GeneratedName(" p ", {7, 0}, 2, "s"), " p 7s");
    // 2147483647 + 1 needs more than 32 bits, so the sum must be formed in a wider type.
    EXPECT_EQ(GeneratedName("n", {2147483647, 1}, 1, ""), "n2147483648") << "no wrap-around";
}
