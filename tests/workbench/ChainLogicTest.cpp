// The pure logic of pause detection and the segment table: threshold conversions, the pause
// table and its statements, segment rows, variance text and flags, and the row-click view.
#include "platform/basic/Numbers.h"
#include "workbench/PauseTable.h"
#include "workbench/SegmentRows.h"
#include "workbench/Thresholds.h"

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// Checks the calculations behind pause detection and the segment table with worked numbers,
// without a window, a sound or a database. A threshold goes from decibels through the displayed
// percentage to a sample value; detected pauses become a zero-filled table and SQL statements;
// rows are then built from neighbouring pauses, a word count and a pace. Rounding differs from
// step to step (cut off, down, or halves to even), and many cases sit right on such an edge. The
// locale is passed in, so results do not depend on the machine's settings.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

using PauseTable = std::array<SilencePosition, kPauseTableSize>;

// Entries after the given pauses stay 0 to 0, which is how a missing pause reads. The list must
// not be longer than the table, as the copy checks no bound.
PauseTable Pauses(std::initializer_list<SilencePosition> detected)
{
    PauseTable table{};
    std::size_t i = 0;
    for (const auto& pause : detected)
        table[i++] = pause;
    return table;
}

// Turns the view into a pair, which has the comparison that the expectations need; an empty result
// means that the view stays where it is.
std::optional<std::pair<qint32, qint32>> View(qint32 rowStart, qint32 first, qint32 last)
{
    const auto view = RowClickView(rowStart, first, last);
    if (!view)
        return std::nullopt;
    return std::pair{view->first, view->last};
}

}  // namespace

// The percentage is rounded to one decimal and the sample value is cut off: -35 dB is 1.778 %,
// shown as 1.8, and 32767 * 0.018 = 589.8 gives 589. Between -66 and -67 dB the text drops from
// 0.1 to 0.0, and the threshold with it from 32 to 0.
TEST(Thresholds, WorkedValuesGoThroughTheDisplayedPercent)
{
    const struct {
        double decibels;
        const char* percent;
        qint32 samples;
    } cases[] = {
        {-20, "10.0", 3276}, {-26, "5.0", 1638}, {-30, "3.2", 1048}, {-35, "1.8", 589}, {-40, "1.0", 327},
        {-60, "0.1", 32},    {-66, "0.1", 32},   {-67, "0.0", 0},    {0, "100.0", 32767},
    };
    for (const auto& c : cases) {
        const QString percent = ThresholdPercentText(c.decibels, english);
        EXPECT_EQ(percent, QString::fromLatin1(c.percent)) << c.decibels;
        EXPECT_EQ(SampleThreshold(basic::TextToNumber(percent, english)), c.samples) << c.decibels;
    }
    // -30 dB is 3.162...%: from the exact value the threshold would be 1036, not 1048.
    EXPECT_EQ(SampleThreshold(3.16227766), 1036);
}

TEST(Thresholds, PercentTextUsesTheLocaleDecimalSeparator)
{
    EXPECT_EQ(ThresholdPercentText(-35, german), "1,8");
    EXPECT_EQ(ThresholdPercentText(0, german), "100,0");
    EXPECT_EQ(ThresholdPercentText(-200, english), "0.0");
}

// Blanks around the number are accepted, a unit after it is not. 0 is the highest value allowed,
// so 0.01 already fails, as do infinity and NaN although they are floating-point values.
TEST(Thresholds, ThresholdMustBeANumberNotAboveZeroDecibels)
{
    EXPECT_EQ(ReadThresholdDecibels("-35", english), -35);
    EXPECT_EQ(ReadThresholdDecibels(" -35 ", english), -35);
    EXPECT_EQ(ReadThresholdDecibels("0", english), 0);
    EXPECT_EQ(ReadThresholdDecibels("-3,5", german), -3.5);
    for (const char* bad : {"", "abc", "-35dB", "0.01", "6", "inf", "nan"})
        EXPECT_FALSE(ReadThresholdDecibels(QString::fromLatin1(bad), english)) << bad;
}

// Halves go to the even neighbour: 1500.5 becomes 1500 and 1501.5 becomes 1502. 1e12 is a number
// but too large to be accepted.
TEST(Thresholds, MinimumPauseIsAWholeNumberOfMilliseconds)
{
    EXPECT_EQ(ReadMinimumPause("1500", english), 1500);
    EXPECT_EQ(ReadMinimumPause("1500.5", english), 1500);
    EXPECT_EQ(ReadMinimumPause("1501.5", english), 1502);
    EXPECT_EQ(ReadMinimumPause("1,5", german), 2);
    EXPECT_EQ(ReadMinimumPause("2,5", german), 2);
    for (const char* bad : {"", "1500 ms", "abc", "1e12"})
        EXPECT_FALSE(ReadMinimumPause(QString::fromLatin1(bad), english)) << bad;
}

// Indexes count from 0. Reading outside the table on either side gives zeros, so a caller may ask
// for a pause that was not found.
TEST(PauseTable, EntriesBeyondTheTableReadZero)
{
    const auto table = Pauses({{10, 20}});
    EXPECT_EQ(PauseAt(table, 0).FinishAt, 20);
    EXPECT_EQ(PauseAt(table, 501).FinishAt, 0);
    EXPECT_EQ(PauseAt(table, -1).FinishAt, 0);
}

// The delete comes first and is there even for an empty list, so rows of an earlier detection do
// not survive. Numbering starts at 0, and a negative finish is written as it is.
TEST(PauseTable, StatementsReplaceEveryRowOfSilences)
{
    EXPECT_EQ(SilencesStatements({}), QStringList{"DELETE * FROM Silences"});
    EXPECT_EQ(SilencesStatements({{0, 1620}, {3900, -5}}),
              (QStringList{"DELETE * FROM Silences", "INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (0,0,1620)",
                           "INSERT INTO Silences(Nber, StartAt, FinishAt)VALUES (1,3900,-5)"}));
}

// Rounds towards minus infinity, so -12.3 gives -13 and -0.2 gives -1. Values from zero up,
// negative zero included, carry a blank where the minus sign would stand.
TEST(SegmentRows, VarianceTextTakesTheWholeNumberBelow)
{
    const struct {
        double percent;
        const char* text;
    } cases[] = {
        {12.7, " 12 %"}, {0, " 0 %"},   {-0.0, " 0 %"},     {-12.3, "-13 %"}, {-100, "-100 %"},
        {50.4, " 50 %"}, {-50.4, "-51 %"}, {-0.2, "-1 %"}, {3600000, " 3600000 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarianceText(c.percent), QString::fromLatin1(c.text)) << c.percent;
}

// Words * 60000 / pace in milliseconds: 12 * 60000 / 150 = 4800. There is no result for a pace of
// zero or below, for text that is no number, or for a length out of range, such as a million words
// at 0.001 per minute.
TEST(SegmentRows, ProjectedLengthFromWordsAndPace)
{
    EXPECT_EQ(ProjectedLength("12", 150, english), 4800);
    EXPECT_EQ(ProjectedLength("1", 1.5, english), 40000);
    EXPECT_EQ(ProjectedLength("0", 150, english), 0);
    // 1 word at 120000 words per minute is 0.5 ms: halves go to the even neighbour.
    EXPECT_EQ(ProjectedLength("1", 120000, english), 0);
    EXPECT_EQ(ProjectedLength("3", 120000, english), 2);
    EXPECT_FALSE(ProjectedLength("12", 0, english));
    EXPECT_FALSE(ProjectedLength("12", -150, english));
    EXPECT_FALSE(ProjectedLength("", 150, english));
    EXPECT_FALSE(ProjectedLength("1000000", 1e-3, english));
}

// Row n runs from the finish of pause n - 1 to the start of pause n, counted from 0, so n rows
// need n + 1 pauses. Row 3 takes 13500 from pause 2 and 16000 from pause 3.
TEST(SegmentRows, RowSpansFromThePauseBeforeToThePauseAfter)
{
    // Three rows, four pauses: lead pause, two inner ones, tail pause.
    const auto pauses = Pauses({{0, 1500}, {5000, 7000}, {11800, 13500}, {16000, 17500}});
    const auto row1 = MakeSegmentRow(pauses, 1, "12", 150, 50, english);
    EXPECT_EQ(row1.start, 1500);
    EXPECT_EQ(row1.end, 5000);
    EXPECT_EQ(row1.actual, 3500);
    EXPECT_EQ(row1.projected, 4800);
    EXPECT_EQ(row1.varianceText, "-28 %");  // -27.08...
    EXPECT_FALSE(row1.flagged);
    const auto row3 = MakeSegmentRow(pauses, 3, "6", 150, 50, english);
    EXPECT_EQ(row3.start, 13500);
    EXPECT_EQ(row3.end, 16000);
    EXPECT_EQ(row3.varianceText, " 4 %");  // 2500 against 2400
}

TEST(SegmentRows, MissingPausesGiveZeroOrNegativeSpans)
{
    // Three pauses for three rows: row 3's end is 0, its length negative.
    const auto three = Pauses({{0, 1500}, {5000, 7000}, {11800, 13500}});
    const auto row3 = MakeSegmentRow(three, 3, "6", 150, 50, english);
    EXPECT_EQ(row3.end, 0);
    // The missing fourth pause reads 0, so the length is 0 - 13500. The row is kept and flagged
    // instead of being dropped.
    EXPECT_EQ(row3.actual, -13500);
    EXPECT_TRUE(row3.flagged);

    // One pause: rows 2 and 3 are 0 to 0, -100 %, red below a tolerance of 100.
    const auto one = Pauses({{0, 1500}});
    for (int row : {2, 3}) {
        const auto r = MakeSegmentRow(one, row, "6", 150, 99.9, english);
        EXPECT_EQ(r.start, 0);
        EXPECT_EQ(r.end, 0);
        EXPECT_EQ(r.actual, 0);
        EXPECT_EQ(r.varianceText, "-100 %");
        EXPECT_TRUE(r.flagged);
        // The deviation is exactly 100 %, and a tolerance equal to it does not flag.
        EXPECT_FALSE(MakeSegmentRow(one, row, "6", 150, 100, english).flagged);
    }

    // No pause at all: every row is 0 to 0.
    const PauseTable none{};
    EXPECT_EQ(MakeSegmentRow(none, 1, "6", 150, 50, english).actual, 0);
}

// The flag compares the exact percentage, not the text: 7219 ms is 2419 over 4800, or 50.39 %,
// which is shown as 50 and still flagged at a tolerance of 50.
TEST(SegmentRows, FlagOnlyAboveTheTolerance)
{
    // 4800 ms projected (12 words at 150 per minute) against these lengths.
    const struct {
        qint32 actual;
        const char* text;
        bool flagged;
    } cases[] = {
        {7219, " 50 %", true},   // 50.39...
        {7200, " 50 %", false},  // exactly 50
        {2381, "-51 %", true},   // -50.39...
        {2400, "-50 %", false},  // exactly -50
        {4800, " 0 %", false},
    };
    for (const auto& c : cases) {
        // The first pause ends at 1000, so starting the second at 1000 + actual makes the row
        // exactly that long.
        const auto pauses = Pauses({{0, 1000}, {1000 + c.actual, 9000}});
        const auto row = MakeSegmentRow(pauses, 1, "12", 150, 50, english);
        EXPECT_EQ(row.varianceText, QString::fromLatin1(c.text)) << c.actual;
        EXPECT_EQ(row.flagged, c.flagged) << c.actual;
    }
}

// A projected length that is missing or zero cannot be divided by, so the text stays empty and the
// flag off while the actual length is still given. One word at 120000 per minute belongs here
// because its 0.5 ms rounds to 0.
TEST(SegmentRows, NoVarianceWithoutAProjectedLength)
{
    const auto pauses = Pauses({{0, 1000}, {4000, 6000}});
    for (const auto& [words, pace] : {std::pair<QString, double>{"12", 0}, {"0", 150}, {"1", 120000}, {"x", 150}}) {
        const auto row = MakeSegmentRow(pauses, 1, words, pace, 50, english);
        EXPECT_EQ(row.actual, 3000);
        EXPECT_TRUE(row.varianceText.isEmpty()) << words.toStdString() << " " << pace;
        EXPECT_FALSE(row.flagged);
    }
}

// Only the width of the old view counts, not its position: 20000 wide with the row at 60000 gives
// 60000 - 5000 to 60000 + 15000. A new start at or below 0 gives no view, so 5000 is refused and
// 5001 yields 1.
TEST(SegmentRows, RowClickKeepsTheViewWidthWithTheStartAtAQuarter)
{
    using Range = std::pair<qint32, qint32>;
    EXPECT_EQ(View(60000, 0, 20000), Range(55000, 75000));
    EXPECT_EQ(View(60000, 40000, 60000), Range(55000, 75000));
    // 10001 wide: 2500.25 and 7500.75 from the start, rounded to the nearest.
    EXPECT_EQ(View(60000, 0, 10001), Range(57500, 67501));
    // Halves go to the even neighbour: 2500.5 and 7501.5 from the start.
    EXPECT_EQ(View(60001, 0, 10002), Range(57500, 67502));
    EXPECT_FALSE(View(5000, 0, 20000));  // exactly at 0: the view stays
    EXPECT_FALSE(View(1000, 0, 20000));
    EXPECT_EQ(View(5001, 0, 20000), Range(1, 20001));
}
