// The statements that save settings rows 17 to 19, and the number readings of the save.
#include "workbench/PreferenceRows.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace workbench;

TEST(PreferenceRows, StatementsWithTheDesignValues)
{
    // The whole text is compared, so the two blanks after SET count, and the eight values must
    // land in F2 to F9 in the order given.
    EXPECT_EQ(DetectionRowStatement({1500, -35, 150, 50, 32000, 8, 1, 96}),
              "UPDATE Admin SET  F2 = 1500, F3 = -35, F4 = 150, F5 = 50, F6 = 32000, F7 = 8, F8 = 1, F9 = 96"
              " WHERE F1 = 17");
    OptionsRow options;
    options.importSpecifiedRows = 0;
    options.importStartRow = 101;
    options.importEndRow = 195;
    // Numeric flags such as this one are written as 0 or 1, bool members as False or True: F5 = 1
    // stands next to F6 = False.
    options.backupSource = 1;
    options.playContinuously = false;
    options.promptSheet = 0;
    options.ignoreFirstRow = 1;
    options.recalcTimer = 1;
    options.recalcTimerLength = 1000;
    options.scriptInWord = false;
    options.onePromptPerRow = true;
    options.scalePercent = 100;
    EXPECT_EQ(OptionsRowStatement(options),
              "UPDATE Admin SET  F2 = 0, F3 = 101, F4 = 195, F5 = 1, F6 = False, F7 = 0, F8 = 1, F9 = 1,"
              " F10 = 1000, F11 = False, F12 = True, F13 = 100 WHERE F1 = 18");
    EXPECT_EQ(NamingRowStatement({true, "ACME_", 1000, 5, "", 1}),
              "UPDATE Admin SET  F2 = True, F3 = 'ACME_', F4 = 1000, F5 = 5, F6 = '', F7 = 1 WHERE F1 = 19");
}

TEST(PreferenceRows, TextsAreQuotedAndDecimalsUseAPeriodInAnyLocale)
{
    // A default-constructed QLocale copies the current process-wide default, which the last line
    // of the test puts back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A quote within a text is doubled, so a lone quote becomes four: two delimiters around the
    // doubled one.
    EXPECT_EQ(NamingRowStatement({false, "Day's_", 1, 1, "'", 3}),
              "UPDATE Admin SET  F2 = False, F3 = 'Day''s_', F4 = 1, F5 = 1, F6 = '''', F7 = 3 WHERE F1 = 19");
    // German writes 35,5, and in the statement that comma would separate two assignments.
    EXPECT_EQ(DetectionRowStatement({1500, -35.5, 150, 12.25, 44100, 16, 2, 320}),
              "UPDATE Admin SET  F2 = 1500, F3 = -35.5, F4 = 150, F5 = 12.25, F6 = 44100, F7 = 16, F8 = 2,"
              " F9 = 320 WHERE F1 = 17");
    QLocale::setDefault(previous);
}

TEST(PreferenceRows, SavableNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> want;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "1,5" gives 1. No digits, a blank after the sign, or overflow (1e400) gives no number.
    const Case cases[] = {
        {"-35.5", -35.5}, {"150 wpm", 150}, {"  .5", 0.5}, {"-.5x", -0.5}, {"1,5", 1}, {"0", 0},
        {"", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        {" - 5", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SavableNumber(c.text), c.want);
    }
}

TEST(PreferenceRows, UsableScalePercent)
{
    EXPECT_EQ(UsableScalePercent(100), 100);
    EXPECT_EQ(UsableScalePercent(153), 153);
    EXPECT_EQ(UsableScalePercent(200), 200);
    // Out of range falls back to 100 and is not clamped: 201 gives 100, not 200.
    EXPECT_EQ(UsableScalePercent(99), 100);
    EXPECT_EQ(UsableScalePercent(201), 100);
    EXPECT_EQ(UsableScalePercent(0), 100);
    // NaN compares false with both bounds, so a test for "below 100 or above 200" alone would let
    // it through.
    EXPECT_EQ(UsableScalePercent(std::nan("")), 100);
}
