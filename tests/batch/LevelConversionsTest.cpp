// The level pairs' conversions and display forms, with the worked values the batch window shows.
#include "batch/LevelConversions.h"

#include <gtest/gtest.h>

namespace {

// The locales are given outright so that the results do not depend on the machine's settings.
// English groups thousands with a comma, German uses the comma as decimal sign.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// Turns a failed conversion into a text of its own, so a comparison fails with a readable value
// instead of reading an empty optional.
std::string Text(const std::optional<QString>& text)
{
    return text ? text->toStdString() : std::string("(fails)");
}

struct SilenceCase {
    const char* dB;
    const char* percent;
    const char* threshold;
};

TEST(LevelConversions, SilenceDbGivesPercentAndThreshold)
{
    // For -26 dB, 10^(-26/20) is 0.0501, shown as 5.0, and 5.0% of 32767 is 1638.35, cut to 1638.
    // The -6 row shows that the rounded text counts: 50.1% gives 16416, while the exact 50.12%
    // would give 16422.
    const SilenceCase cases[] = {
        {"-26", "5.0", "1638"}, {"-40", "1.0", "327"}, {"-6", "50.1", "16416"}, {"0", "100.0", "32767"},
        {"20", "1,000.0", "327670"},
    };
    for (const auto& c : cases) {
        const auto percent = batch::SilencePercentText(QString::fromLatin1(c.dB), English);
        EXPECT_EQ(Text(percent), c.percent) << c.dB;
        // The threshold is taken from the percent box after it was updated.
        EXPECT_EQ(Text(batch::SilenceThresholdText(percent.value_or(QString()), English)), c.threshold) << c.dB;
    }
}

TEST(LevelConversions, SilencePercentGivesDbAndThreshold)
{
    EXPECT_EQ(Text(batch::SilenceDbText(QStringLiteral("10"), English)), "-20.0");
    // 10% of 32767 is 3276.7, so the fraction is cut off, not rounded. In the same way 16383.5
    // becomes 16383 below.
    EXPECT_EQ(Text(batch::SilenceThresholdText(QStringLiteral("10"), English)), "3276");
    EXPECT_EQ(Text(batch::SilenceDbText(QStringLiteral("50"), English)), "-6.0");
    EXPECT_EQ(Text(batch::SilenceThresholdText(QStringLiteral("50"), English)), "16383");
    EXPECT_EQ(Text(batch::SilenceDbText(QStringLiteral("0.001"), English)), "-100.0");
    EXPECT_EQ(Text(batch::SilenceThresholdText(QStringLiteral("0.001"), English)), "0");
    // The dB side reads the leading number, the threshold the whole text in the locale.
    EXPECT_EQ(Text(batch::SilenceDbText(QStringLiteral("5,5"), German)), Text(batch::SilenceDbText("5", German)));
    // The dB side stops at the comma and reads 5, whereas here 5.5% of 32767 gives 1802.
    EXPECT_EQ(Text(batch::SilenceThresholdText(QStringLiteral("5,5"), German)), "1802");
    EXPECT_EQ(Text(batch::SilenceDbText(QStringLiteral("12abc"), English)), "-18.4");
}

TEST(LevelConversions, FailingConversionsGiveNoText)
{
    for (const char* text : {"-", "", "abc", "1e999"})
        EXPECT_FALSE(batch::SilencePercentText(QString::fromLatin1(text), English)) << text;
    EXPECT_FALSE(batch::SilencePercentText(QStringLiteral("10000"), English));  // overflows a double
    // Zero and negative percentages have no logarithm, and "1e999" does not fit a double.
    for (const char* text : {"0", "-5", "", "abc", "1e999"})
        EXPECT_FALSE(batch::SilenceDbText(QString::fromLatin1(text), English)) << text;
    EXPECT_FALSE(batch::SilenceThresholdText(QStringLiteral("5%"), English));
    EXPECT_FALSE(batch::NormPercentText(QStringLiteral("-"), English));
    EXPECT_FALSE(batch::NormDbText(QStringLiteral("0"), English));
}

TEST(LevelConversions, NormalizationPair)
{
    EXPECT_EQ(Text(batch::NormDbText(QStringLiteral("60"), English)), "-4.4");
    EXPECT_EQ(Text(batch::NormPercentText(QStringLiteral("-1"), English)), "89.1");
    EXPECT_EQ(Text(batch::NormPercentText(QStringLiteral("0.0"), English)), "100.0");
    EXPECT_EQ(Text(batch::NormDbText(QStringLiteral("100.0"), English)), "0.0");  // no "-0.0"
    // The silence pair writes the same value as "1,000.0".
    EXPECT_EQ(Text(batch::NormPercentText(QStringLiteral("20"), English)), "1000.0");  // no grouping
    EXPECT_EQ(Text(batch::NormPercentText(QStringLiteral("-1"), German)), "89,1");
}

TEST(LevelConversions, LeavingTheBoxes)
{
    // A percent box left empty, at zero or without a number gets 0.001, which still has a level,
    // -100 dB.
    EXPECT_EQ(batch::PercentTextOnLeaving(QStringLiteral(""), English), "0.001");
    EXPECT_EQ(batch::PercentTextOnLeaving(QStringLiteral("0"), English), "0.001");
    EXPECT_EQ(batch::PercentTextOnLeaving(QStringLiteral("abc"), English), "0.001");
    EXPECT_EQ(batch::PercentTextOnLeaving(QStringLiteral("0"), German), "0,001");
    EXPECT_EQ(batch::PercentTextOnLeaving(QStringLiteral("0.5"), English), "0.5");
    EXPECT_EQ(batch::NormDbTextOnLeaving(QStringLiteral("-1"), English), "-1.0");
    // The double nearest to -0.35 lies slightly closer to zero, so one decimal gives -0.3.
    EXPECT_EQ(batch::NormDbTextOnLeaving(QStringLiteral("-0.35"), English), "-0.3");
    // Unlike the percent box, the dB box keeps a text that is no number.
    EXPECT_EQ(batch::NormDbTextOnLeaving(QStringLiteral("abc"), English), "abc");
}

}  // namespace
