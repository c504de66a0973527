#include "platform/basic/Text.h"

#include <gtest/gtest.h>

using namespace basic;

TEST(Trim, RemovesBlanksOnly)
{
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim(" \r\n"), "\r\n");
}

TEST(LogForms, TimeIsTwentyFourHourAndDateUsesTheLocaleMonth)
{
    EXPECT_EQ(FormatLogTime(QTime(9, 5, 59)), "09:05");
    EXPECT_EQ(FormatLogTime(QTime(21, 40)), "21:40");
    EXPECT_EQ(FormatLogTime(QTime(0, 0)), "00:00");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(FormatLogDate(QDate(2024, 3, 12), english), "12-Mar-2024");
    EXPECT_EQ(FormatLogDate(QDate(2024, 12, 1), english), "01-Dec-2024");
    const QLocale french(QLocale::French, QLocale::France);
    // The expected month is asked from QLocale itself, because the French abbreviation can differ
    // between Qt releases.
    EXPECT_EQ(FormatLogDate(QDate(2024, 2, 5), french), "05-" + french.monthName(2, QLocale::ShortFormat) + "-2024");
}

TEST(ListedLines, ShowsTheFirstTwentyThenHowManyMore)
{
    QStringList lines;
    for (int i = 1; i <= 22; ++i)
        lines << QString::number(i);
    EXPECT_EQ(ListedLines({}), QStringList());
    EXPECT_EQ(ListedLines(lines.mid(0, 20), "."), lines.mid(0, 20));
    EXPECT_EQ(ListedLines(lines.mid(0, 21)), lines.mid(0, 20) << "... and 1 more");
    EXPECT_EQ(ListedLines(lines, "."), lines.mid(0, 20) << "... and 2 more.");
}
