/*
 * Checks the conversions between text and numbers, with and without a locale. LeadingNumber takes
 * what it can from the start of a text, while TextAsNumber wants the whole text to be a number in
 * the given locale. The integer conversions round halves to even and then check the range.
 * Failures come in two forms: some functions throw a runtime_error with a fixed message, others
 * give an empty optional.
 */
#include "platform/basic/Numbers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace basic;

namespace {

// Gives the message of the error so that a test can compare it. Any other exception type passes
// through and fails the test.
template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(LeadingNumber, ReadsThePeriodFormAndStopsAtTheFirstOtherCharacter)
{
    // An exponent without digits is dropped, so "1e" gives 1. Leading blanks are skipped but a tab
    // is not, and a value too small for a double becomes 0, while one too large throws.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},          {"abc", 0},      {"  42", 42},     {"42abc", 42},    {"-3.5 dB", -3.5},
        {"+7", 7},        {".5", 0.5},     {"-.25", -0.25},  {"1.2.3", 1.2},   {"1,5", 1},
        {"1e3", 1000},    {"2.5E-2x", 0.025}, {"1e", 1},     {"1e+", 1},       {"-", 0},
        {".", 0},         {"0x1A", 0},     {"inf", 0},       {"1e-400", 0},    {"\t5", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(ErrorOf([] { LeadingNumber("1e400"); }), "Overflow");
}

TEST(TextAsNumber, NeedsTheWholeTextInTheGivenLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TextAsNumber("12.5", english), 12.5);
    EXPECT_EQ(TextAsNumber(" -3 ", english), -3);
    EXPECT_EQ(TextAsNumber("1,234.5", english), 1234.5);
    EXPECT_EQ(TextAsNumber("12,5", german), 12.5);
    EXPECT_EQ(TextAsNumber("1e3", english), 1000);
    for (const char* bad : {"", " ", "12abc", "abc", "inf", "nan", "0x10", "1e999"})
        EXPECT_FALSE(TextAsNumber(bad, english).has_value()) << bad;
    // TextToNumber throws for the same text that gives TextAsNumber an empty result.
    EXPECT_EQ(ErrorOf([&] { TextToNumber("12abc", english); }), "Type mismatch");
}

TEST(ToInteger, RoundsHalvesToEvenAndThrowsOverflowOutOfRange)
{
    const struct {
        double value;
        int expected;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},     {3.5, 4},     {-0.5, 0},     {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(ToInt16(c.value), c.expected) << c.value;
    // Rounding comes before the range check: 32767.5 goes to the even 32768 and does not fit,
    // while -32768.5 goes to -32768 and does.
    EXPECT_EQ(ErrorOf([] { ToInt16(32767.5); }), "Overflow");
    EXPECT_EQ(ErrorOf([] { ToInt16(-32769); }), "Overflow");
    EXPECT_EQ(ToInt32(2147483647.4), 2147483647);
    // Written as a subtraction because 2147483648 is too large for an int literal.
    EXPECT_EQ(ToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_THROW(ToInt32(2147483647.5), std::runtime_error);
    EXPECT_THROW(ToInt32(std::nan("")), std::runtime_error);
}

TEST(TextAsInt32, IsEmptyForWhatIsNoNumberOrDoesNotFit)
{
    const QLocale english(QLocale::English);
    EXPECT_EQ(TextAsInt32(QStringLiteral("1500"), english), 1500);
    // Halves go to the even neighbour here too: 250.5 gives 250 and 251.5 gives 252.
    EXPECT_EQ(TextAsInt32(QStringLiteral(" 250.5 "), english), 250);
    EXPECT_EQ(TextAsInt32(QStringLiteral("251.5"), english), 252);
    EXPECT_EQ(TextAsInt32(QStringLiteral("1500ms"), english), std::nullopt);
    EXPECT_EQ(TextAsInt32(QStringLiteral("3000000000"), english), std::nullopt);
    EXPECT_EQ(TextAsInt32(QString(), english), std::nullopt);
    EXPECT_EQ(TryToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(TryToInt32(2147483647.5), std::nullopt);
}

TEST(FormatDecimal, WritesPeriodDecimalsWithoutGroupsOrExponent)
{
    // A German default would bring in a decimal comma if the function used the default locale. It
    // is put back at the end, as it applies to the whole process.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},         {-0.0, "0"},      {1001, "1001"},   {-0.5, "-0.5"},     {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"}, {0.000125, "0.000125"}, {1e20, "100000000000000000000"},
        {123456789012345, "123456789012345"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {1234567.891, "1234567.891"}, {-60, "-60"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimal(c.value), QString::fromUtf8(c.text)) << c.text;
    EXPECT_THROW(FormatDecimal(std::numeric_limits<double>::infinity()), std::runtime_error);
    QLocale::setDefault(QLocale::c());
}
