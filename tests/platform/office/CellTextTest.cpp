/*
 * Runs tables of cases through the functions that turn spreadsheet cell values into text. One
 * covers plain numbers, one decides from a number format whether a value is a date or a time, and
 * one writes date serials in ISO form.
 */
#include "platform/office/CellText.h"

#include <gtest/gtest.h>

using namespace office;

TEST(CellText, NumbersHaveFifteenSignificantDigitsAndAPeriod)
{
    // 0.30000000000000004 differs from 0.3 only past the fifteenth digit, so it prints as 0.3.
    // Exponents appear from 1E+15 upwards and below 0.0001.
    const std::pair<double, const char*> cases[] = {
        {1001, "1001"},
        {0.30000000000000004, "0.3"},
        {-0.5, "-0.5"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {3.141592653589793, "3.14159265358979"},
        {2.5, "2.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), QString::fromLatin1(text)) << value;
}

TEST(CellText, NumberFormatsTellDatesAndTimes)
{
    // With an empty code the id alone decides; with 164 the code does. The letter m means months
    // in "mmm" but minutes beside h or s. Letters in quotes, in colour brackets or after a
    // backslash do not count, and a format with both date and time is a Date.
    const std::tuple<int, const char*, DateKind> cases[] = {
        {0, "", DateKind::None},
        {2, "", DateKind::None},
        {14, "", DateKind::Date},
        {22, "", DateKind::Date},
        {20, "", DateKind::Time},
        {46, "", DateKind::Time},
        {164, "yyyy\\-mm\\-dd\\ hh:mm", DateKind::Date},
        {164, "[$-409]mmmm d, yyyy;@", DateKind::Date},
        {164, "mmm", DateKind::Date},
        {164, "h:mm AM/PM", DateKind::Time},
        {164, "mm:ss", DateKind::Time},
        {164, "[h]:mm", DateKind::Time},
        {164, "General", DateKind::None},
        {164, "0.00E+00", DateKind::None},
        {164, "#,##0\" days\"", DateKind::None},
        {164, "[Red]0.00;[Blue]-0.00", DateKind::None},
        {164, "\\d0_m", DateKind::None},
    };
    for (const auto& [id, code, kind] : cases)
        EXPECT_EQ(dateKindOf(id, QString::fromLatin1(code)), kind) << id << " " << code;
}

TEST(CellText, DateSerialsBecomeIsoDates)
{
    // Serial 60 is the 29 February 1900 that spreadsheets count although it never existed, so 61
    // is 1 March. 43831.9999999999 is about 9 microseconds short of midnight and rounds to the
    // next day. Serials outside the range are written as plain numbers.
    const std::tuple<double, DateKind, bool, const char*> cases[] = {
        {43831, DateKind::Date, false, "2020-01-01"},
        {43831.5, DateKind::Date, false, "2020-01-01 12:00:00"},
        {43831.9999999999, DateKind::Date, false, "2020-01-02"},
        {0.75, DateKind::Time, false, "18:00:00"},
        {1.25, DateKind::Time, false, "1900-01-01 06:00:00"},
        {1, DateKind::Date, false, "1900-01-01"},
        {59, DateKind::Date, false, "1900-02-28"},
        {60, DateKind::Date, false, "1900-02-29"},
        {61, DateKind::Date, false, "1900-03-01"},
        {0, DateKind::Date, true, "1904-01-01"},
        {2958465, DateKind::Date, false, "9999-12-31"},
        {2958466, DateKind::Date, false, "2958466"},
        {-1, DateKind::Date, false, "-1"},
    };
    for (const auto& [serial, kind, epoch1904, text] : cases)
        EXPECT_EQ(dateText(serial, kind, epoch1904), QString::fromLatin1(text)) << serial;
}
