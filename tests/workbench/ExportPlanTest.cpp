// The export plan: per-row files and ranges, the refusals made before anything is written, the
// stop messages and the numbered backup names.
#include "platform/sound/SoundTypes.h"
#include "support/QtPrinters.h"
#include "workbench/ExportPlan.h"

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// Cells are passed as the table holds them: name, start and end, all as text. PlanExport does the
// parsing, which is why a case below can hand it "x" as a start.
std::vector<SegmentRowCells> rows(std::initializer_list<SegmentRowCells> list)
{
    return std::vector<SegmentRowCells>(list);
}

} // namespace

// File names are the row names with ".wav" added, and paths are the folder, a slash and that name.
// Rows count from 1, while the items vector counts from 0.
TEST(ExportPlan, GivesEachRowItsFileAndRangeInTableOrder)
{
    const ExportPlan plan = PlanExport(QStringLiteral("/takes/job12"), QStringLiteral("take1.wav"),
                                       QStringLiteral("script.xlsx"),
                                       rows({{"Intro_01", "1500", "4200"}, {"Intro_02", "5100", "5100"}}));
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    // Both checks are ASSERTs because the lines below index into the items; a refused plan would
    // have none.
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].row, 1);
    EXPECT_EQ(plan.items[0].fileName, "Intro_01.wav");
    EXPECT_EQ(plan.items[0].path, "/takes/job12/Intro_01.wav");
    EXPECT_EQ(plan.items[0].from, 1500);
    EXPECT_EQ(plan.items[0].to, 4200);
    EXPECT_EQ(plan.items[1].row, 2);
    EXPECT_EQ(plan.items[1].path, "/takes/job12/Intro_02.wav");
    EXPECT_EQ(plan.items[1].from, 5100);
    EXPECT_EQ(plan.items[1].to, 5100); // an empty segment is still a file
}

// One bad row refuses the whole plan: a valid row "A" in front of the bad one leaves the items
// empty too, so an export never starts halfway.
TEST(ExportPlan, RefusesBeforeAnyFileIsWritten)
{
    struct Case {
        const char* what;
        std::vector<SegmentRowCells> rows;
        QString expected; // a part of the refusal
    };
    // Some expected texts are whole refusals and others just the telling fragment, so the loop
    // searches for them instead of comparing. The pairs TAKE1/take1 and A/a pin that names are
    // compared without regard to case, since both would be one file on a case-insensitive disk.
    const std::vector<Case> cases = {
        {"empty table", {}, "There is nothing to export: the segment table is empty."},
        {"empty name", {{"A", "0", "10"}, {"", "10", "20"}}, "Row 2 cannot be exported: its file name \"\" cannot be used (the name is empty)."},
        {"name with a folder", {{"../outside", "0", "10"}}, "Row 1 cannot be exported: its file name \"../outside\" cannot be used (the name contains \"/\")."},
        {"backslash", {{"a\\b", "0", "10"}}, "the name contains \"\\\""},
        {"dot dot", {{"..", "0", "10"}}, "Row 1 cannot be exported"},
        {"control character", {{"a\tb", "0", "10"}}, "a control character"},
        {"the recording", {{"A", "0", "10"}, {"take1", "10", "20"}}, "Row 2 (take1.wav) cannot be exported: its file would replace the recording."},
        {"the recording in other case", {{"TAKE1", "0", "10"}}, "Row 1 (TAKE1.wav) cannot be exported: its file would replace the recording."},
        {"the script", {{"notes", "0", "10"}}, "Row 1 (notes.wav) cannot be exported: its file would replace the script."},
        {"duplicate", {{"A", "0", "10"}, {"B", "10", "20"}, {"a", "20", "30"}}, "Rows 1 and 3 would both be exported to the same file (A.wav and a.wav)."},
        {"end before start", {{"A", "0", "10"}, {"B", "61500", "0"}}, "Row 2 (B.wav) cannot be exported: its end (0 ms) lies before its start (61500 ms)."},
        {"not a number", {{"A", "x", "10"}}, "Row 1 (A.wav) cannot be exported: its start \"x\" or its end \"10\" is not a whole number of milliseconds."},
    };
    for (const Case& c : cases) {
        // The script is called notes.wav here because a row's file ends in .wav; a script.xlsx
        // could not collide with any row.
        const ExportPlan plan = PlanExport(QStringLiteral("/p"), QStringLiteral("take1.wav"), QStringLiteral("notes.wav"), c.rows);
        EXPECT_TRUE(plan.items.empty()) << c.what;
        EXPECT_TRUE(plan.refusal.contains(c.expected)) << c.what << ": " << plan.refusal.toStdString() << "\n  wanted: " << c.expected.toStdString();
        // The empty-table refusal is complete as it stands and lacks the closing sentence that the
        // refusals about rows carry.
        if (!c.rows.empty()) {
            EXPECT_TRUE(plan.refusal.endsWith("Nothing has been exported.")) << c.what;
        }
    }
}

// QString::arg fills the lowest-numbered marker it finds, also one that came in with an earlier
// argument. Chained calls would therefore put a later value into a name such as "50%1 off.wav", so
// the names here contain markers on purpose.
TEST(ExportPlan, MessagesKeepPercentSignsOfNamesAsTheyAre)
{
    ExportItem item;
    item.row = 3;
    item.fileName = QStringLiteral("50%1 off.wav");
    item.path = QStringLiteral("/p/%4/50%1 off.wav");
    // The last two arguments are the files written so far and the total, giving "2 of 12"; the
    // error code selects the reason in the middle.
    EXPECT_EQ(RowNotWrittenMessage(item, sound::err::WriteFailed, 2, 12),
              "Row 3 could not be exported to /p/%4/50%1 off.wav: the file could not be written (is the folder "
              "writable, is there room on the disk?).\n\nThe export has stopped; 2 of 12 files were written. The "
              "recording and the script stay in the project folder.");
    // Only the recording's message warns about the batch, because a recording left in the folder
    // would be processed along with the exported files.
    EXPECT_EQ(SourceNotMovedMessage(QStringLiteral("recording"), QStringLiteral("%2.wav"), QStringLiteral("File already exists")),
              "The recording %2.wav could not be moved into \"BU_Source_Files\": File already exists. It stays in the "
              "project folder. Move it out before processing the batch, or it is processed with the exported files.");
    EXPECT_EQ(SourceNotMovedMessage(QStringLiteral("script"), QStringLiteral("script.xlsx"), QStringLiteral("File not found")),
              "The script script.xlsx could not be moved into \"BU_Source_Files\": File not found. It stays in the "
              "project folder.");
    const ExportPlan plan = PlanExport(QStringLiteral("/p"), {}, {}, rows({{"%1", "5", "1"}}));
    EXPECT_TRUE(plan.refusal.startsWith("Row 1 (%1.wav) cannot be exported: its end (1 ms)")) << plan.refusal.toStdString();
}

// The last four characters of the recording's name are replaced by "_", 100 plus the counter, and
// ".wav". So take1.mp3 with 0 gives take1_100.wav, and take1.aiff keeps its dot and gives
// take1._100.wav. The number simply grows a digit: 900 gives 1000.
TEST(ExportPlan, NumberedBackupNames)
{
    struct Case {
        const char* recording;
        int counter;
        const char* name;
    };
    const Case cases[] = {
        {"take1.wav", 0, "take1_100.wav"},  {"take1.wav", 1, "take1_101.wav"},
        {"take1.mp3", 0, "take1_100.wav"},  {"take1.aiff", 0, "take1._100.wav"},
        {"take1.aif", 5, "take1_105.wav"},  {"take1.WAV", 900, "take1_1000.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberedBackupName(QString::fromLatin1(c.recording), c.counter), c.name) << c.recording;
    EXPECT_EQ(BackupFolder(QStringLiteral("/takes/job12")), "/takes/job12/BU_Source_Files/");
    // Counter 2 becomes 102, and the name is put behind the backup folder, whose path already ends
    // in a slash.
    EXPECT_EQ(NumberedBackupPath(QStringLiteral("/takes/job12"), QStringLiteral("take1.wav"), 2),
              "/takes/job12/BU_Source_Files/take1_102.wav");
}

TEST(ExportPlan, RowsPastTheSegmentsFoundAreRefusedWithBothCounts)
{
    const std::vector<SegmentRowCells> three = rows({{"A", "0", "10"}, {"B", "20", "30"}, {"C", "40", "50"}});
    const std::vector<SegmentRowCells> one = rows({{"A", "0", "10"}});
    const struct {
        const std::vector<SegmentRowCells>& rows;
        std::optional<int> segments;
        QString refusal; // empty: planned
    } cases[] = {
        {three, 3, {}},
        {three, 4, {}},
        {three, std::nullopt, {}},
        {three, 2, "Row 3 has no segment to export: the script has 3 rows but only 2 segments were found in the "
                   "recording. Nothing has been exported."},
        {three, 1, "Rows 2 and 3 have no segment to export: the script has 3 rows but only 1 segment was found in "
                   "the recording. Nothing has been exported."},
        {three, -1, "Rows 1 to 3 have no segment to export: the script has 3 rows but no segment was found in the "
                    "recording. Nothing has been exported."},
        {one, 0, "Row 1 has no segment to export: the script has 1 row but no segment was found in the recording. "
                 "Nothing has been exported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments ? *c.segments : 999);
        const ExportPlan plan = PlanExport("/takes", "take1.wav", "script.xlsx", c.rows, c.segments);
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_EQ(plan.items.size(), c.refusal.isEmpty() ? c.rows.size() : 0u);
    }
}
