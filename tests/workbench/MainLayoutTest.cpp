// The layout values at scale 1 and 1.5: plain numbers, scaled numbers, labels against their boxes.
#include "workbench/MainLayout.h"

#include <gtest/gtest.h>

using namespace workbench;

namespace {

// Returns the first placement with this name. A missing one is reported by name and gives a
// default rectangle, so the caller's loop goes on to the next case.
LayoutRect rectOf(const std::vector<Placement>& placed, const QString& name)
{
    for (const Placement& p : placed)
        if (p.control == name)
            return p.rect;
    // FAIL() would not compile here, since it returns without a value; ADD_FAILURE() records the
    // failure and carries on.
    ADD_FAILURE() << "not placed: " << name.toStdString();
    return {};
}

} // namespace

TEST(MainLayout, WindowsAndPanelAtScaleOne)
{
    EXPECT_DOUBLE_EQ(FrameWindowSize(1).width, 14075);
    EXPECT_DOUBLE_EQ(FrameWindowSize(1).height, 11200);
    EXPECT_DOUBLE_EQ(MainWindowSize(1).width, 13750);
    EXPECT_DOUBLE_EQ(MainWindowSize(1).height, 10250);
    // The frame has to be the first placement, with the window itself as its container.
    const auto placed = MainPanelPlacements(1);
    EXPECT_EQ(placed.front().control, "frCadenzo");
    EXPECT_EQ(placed.front().container, "frmMain");
    EXPECT_EQ(placed.front().rect, (LayoutRect{3, 1, 900, 684}));
}

TEST(MainLayout, ControlsAtScaleOneAndOneAndAHalf)
{
    struct Case {
        double sf;
        const char* control;
        LayoutRect rect;
    };
    // Most values are plain multiples: the table's height 4215 becomes 4215 * 1.5 = 6322.5.
    // Label37 keeps its size of 615 by 255 and moves instead, so that its right edge scales: 105 +
    // 615 = 720 becomes 465 + 615 = 1080, which is where LabelTotalDuration starts.
    const Case cases[] = {
        {1, "lvAudioDetails", {120, 5880, 13200, 4215}},
        {1.5, "lvAudioDetails", {180, 8820, 19800, 6322.5}},
        {1, "Label37", {105, 260, 615, 255}},
        {1.5, "Label37", {465, 390, 615, 255}},
        {1, "Label33", {1695, 260, 615, 255}},
        {1.5, "Label33", {2175, 390, 615, 255}},
        {1.5, "LabelTotalDuration", {1080, 390, 1080, 255}},
        {1.5, "txbSilence", {1440, 360, 735, 285}},
        {1.5, "txbInsertSilence", {480, 2160, 1102.5, 285}},
        {1.5, "lbStatus", {12960, 5760, 4522.5, 292.5}},
        {1.5, "txbCalculating", {7380, 10800, 3735, 495}},
        {1.5, "cbZoomIn", {540, 0, 2100, 540}},
        {1.5, "frCadenzo", {4.5, 1.5, 1350, 1026}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " at " + std::to_string(c.sf));
        EXPECT_EQ(rectOf(MainPanelPlacements(c.sf), c.control), c.rect);
    }
}

TEST(MainLayout, BoxesComeBeforeTheirLabelsAndColumnsFollowTheTable)
{
    const auto placed = MainPanelPlacements(1);
    // Gives the position in the list, or the list's size when the name is absent; the Picture1
    // check relies on the latter.
    auto index = [&](const char* n) {
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i].control == n)
                return i;
        return placed.size();
    };
    EXPECT_LT(index("txbVariance"), index("Label16"));
    EXPECT_LT(index("txbNberAudioFiles"), index("Label42"));
    EXPECT_EQ(index("Picture1"), placed.size()) << "the picture box is sized by the window's set-up";

    const auto columns = SegmentTableColumns(1.5);
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns[0].text, "Row");
    EXPECT_DOUBLE_EQ(columns[0].width, 1125);
    EXPECT_FALSE(columns[0].centred);
    EXPECT_EQ(columns[3].text, "Start_msec");
    // Columns 3 and 5 are only 10 wide even at scale 1.5, against 1125 for the row number.
    EXPECT_DOUBLE_EQ(columns[3].width, 10);
    EXPECT_DOUBLE_EQ(columns[5].width, 10);
    EXPECT_TRUE(columns[10].centred);
    // The flag takes 1440 off the height at this scale. Without it the height equals that of
    // lvAudioDetails in the placements, 6322.5, and the two have to stay in step.
    EXPECT_DOUBLE_EQ(SegmentTableHeight(1.5, true), 4882.5);
    EXPECT_DOUBLE_EQ(SegmentTableHeight(1.5, false), 6322.5);
}
