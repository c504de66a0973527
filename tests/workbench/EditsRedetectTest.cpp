// Every edit the user makes in the main window ends in a new pause detection and a rebuilt segment
// table, with the view that was saved before the edit.
#include "EditorWindowFixture.h"

#include "support/AudioFixtures.h"

#include <QAction>
#include <QPushButton>

namespace {

using sound::SoundEditor;

using EditsRedetectTest = EditorWindowTest;

TEST_F(EditsRedetectTest, EachEditIsFollowedByANewDetectionAndTable)
{
    frmMain& main = open();
    // 10 s of sound, 3 s of silence, 20 s of sound, 4 s of silence, 23 s of sound; padded with
    // 1500 ms at both ends by the load.
    ASSERT_TRUE(fixtures::AudioBuilder(8000).level(10000, 8000).silence(3000).level(20000, 8000).silence(4000)
                    .level(23000, 8000).write(path("take.wav")));
    setScript(3);
    main.txbSilence->setText("1500");
    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_EQ(main.txbNberAudioFiles->text(), "3");
    ASSERT_EQ(cell(2, 3), "14500");

    struct Step {
        const char* what;
        std::function<void()> edit;
        int duration;
        const char* audioFiles;
        const char* row2Start;
    };
    const Step steps[] = {
        {"delete across the 4 s pause",
         [&] {
             select(1, 34000, 39000);
             main.cbDeleteSelection->click();
         },
         58000, "2", "14500"},
        {"insert 2 s at a cursor at 5 s",
         [&] {
             select(1, 5000, 5000);
             main.txbInsertSilence->setText("2000");
             main.cbInsertSilence->click();
         },
         60000, "3", "7000"},
        {"flatten 3 s inside the long segment",
         [&] {
             select(1, 20000, 23000);
             main.cbFlattenSelection->click();
         },
         60000, "4", "7000"},
        {"undo the flattening", [&] { main.cbUndo->click(); }, 60000, "3", "7000"},
        {"undo the insert from the menu", [&] { main.mnuUndo->trigger(); }, 58000, "2", "14500"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        main.EDT->WaveformDisplay().SetVisibleRange(2000, 12000);
        const int before = detections;
        step.edit();
        ASSERT_TRUE(waitForDetections(before + 1));
        settle(150);
        EXPECT_EQ(detections, before + 1) << "one detection per edit";
        EXPECT_EQ(main.EDT->GetSoundDuration(), step.duration);
        EXPECT_EQ(main.txbNberAudioFiles->text(), step.audioFiles);
        ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);
        EXPECT_EQ(cell(2, 3), step.row2Start);
        EXPECT_EQ(view().first, 2000) << "the view saved before the edit comes back";
        EXPECT_EQ(view().last, 12000);
    }
    EXPECT_TRUE(boxes->boxes().empty());
}

} // namespace
