// The load chain on a real editor: load, analysis, the lead and tail pauses, the detection at its
// end, and where it stops on a failure.
#include "ChainFixture.h"

#include "support/AudioFixtures.h"
#include "workbench/EditorMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using sound::SoundEditor;

// One minute: 10 s of sound, 3 s of silence, 20 s of sound, 4 s of silence, 23 s of sound.
bool WriteMinute(const QString& path)
{
    return fixtures::AudioBuilder(8000).level(10000, 8000).silence(3000).level(20000, 8000).silence(4000)
        .level(23000, 8000).write(path);
}

TEST_F(ChainTest, ALoadIsPaddedAtBothEndsThenDetectedOnce)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    setScript(3);
    main.txbSilence->setText("1500");
    main.LabelTotalDuration->setText("00:00:00.000");

    ASSERT_TRUE(runChain("take.wav"));
    settle(300);
    EXPECT_EQ(editDurations, (std::vector<int>{61500, 63000}));
    EXPECT_EQ(editResults, (std::vector<int>{1, 1}));
    EXPECT_EQ(analyses, 3);
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(state.EditorStage, "End Silence Added");
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:01:03.000");
    int first = -1, last = -1;
    main.EDT->WaveformDisplay().GetVisibleRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 63000);

    // The lead pause, the two inner ones (shifted by the lead), the tail pause.
    const std::vector<std::pair<int, int>> pauses = {{0, 1500}, {11500, 14500}, {34500, 38500}, {61500, 63000}};
    ASSERT_EQ(silencesCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(silencesRow(i).StartAt, pauses[i].first) << i;
        EXPECT_EQ(silencesRow(i).FinishAt, pauses[i].second) << i;
        EXPECT_EQ(state.PauseTable[i].StartAt, pauses[i].first) << i;
        EXPECT_EQ(state.PauseTable[i].FinishAt, pauses[i].second) << i;
    }
    EXPECT_EQ(state.PauseTable[4].StartAt, 0);
    EXPECT_EQ(main.txbNberAudioFiles->text(), "3");
    EXPECT_EQ(main.txbNberFileNames->text(), "3");
    ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);
    EXPECT_EQ(cell(2, 3), "14500");
    EXPECT_EQ(cell(2, 5), "34500");

    EXPECT_TRUE(main.mnuBackupSourceFile->isEnabled());
    EXPECT_TRUE(QDir(path("BU_Source_Files")).exists());
    EXPECT_TRUE(main.mnuExport->isEnabled());
    EXPECT_FALSE(main.txbCalculating->isVisible());
}

TEST_F(ChainTest, EveryCompletedEditRunsTheChainAgainAndAFailedOneStopsIt)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    setScript(3);
    ASSERT_TRUE(runChain("take.wav"));

    // Undo after the padding takes the tail pause away again; the chain ends in a new detection.
    main.EDT->Undo();
    ASSERT_TRUE(waitForDetections(2));
    EXPECT_EQ(editDurations.back(), 61500);
    EXPECT_EQ(state.EditorStage, "End Silence Added");
    EXPECT_EQ(main.txbNberAudioFiles->text(), "2");
    EXPECT_EQ(silencesCount(), 3);
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);

    // An edit that fails shows its message; no detection follows and the busy box is gone.
    boxes->answerMessage(ui::Answer::Ok);
    main.txbCalculating->show();
    main.EDT->InsertSilence(1000, -5);
    ASSERT_TRUE(waitFor([&] { return editResults.size() == 4; }));
    settle(400);
    EXPECT_EQ(editResults.back(), 0);
    EXPECT_EQ(detections, 2);
    EXPECT_FALSE(main.txbCalculating->isVisible());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, workbench::EditorFailureMessage(main.EDT->GetLastError()));
}

TEST_F(ChainTest, ThePadLengthIsTheLeadingNumberOfTheMinimumPause)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    setScript(3);
    // The pads read "1500abc" as 1500; detection needs the whole text to be a number and says so.
    main.txbSilence->setText("1500abc");
    boxes->answerMessage(ui::Answer::Ok);
    state.RecordingFileName = "take.wav";
    main.LoadSourceSound();
    ASSERT_TRUE(waitFor([&] { return !boxes->boxes().empty(); }));
    settle(300);
    EXPECT_EQ(editDurations, (std::vector<int>{61500, 63000}));
    EXPECT_EQ(detections, 0);
    EXPECT_EQ(boxes->boxes()[0].text,
              "The Duration must be a number of milliseconds, such as 1500. Pause detection did not run.");
    EXPECT_FALSE(main.txbCalculating->isVisible());
    EXPECT_TRUE(idle());
}

TEST_F(ChainTest, AMinimumPauseWithoutALeadingNumberPadsNothing)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    main.txbSilence->setText("abc");
    boxes->answerMessage(ui::Answer::Ok);
    state.RecordingFileName = "take.wav";
    main.LoadSourceSound();
    ASSERT_TRUE(waitFor([&] { return !boxes->boxes().empty(); }));
    EXPECT_EQ(editDurations, (std::vector<int>{60000, 60000}));
    EXPECT_EQ(detections, 0);
}

TEST_F(ChainTest, TheSavedViewComesBackAfterEachAnalysis)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    setScript(3);
    state.SavedVisibleRange = {1000, 5000};
    ASSERT_TRUE(runChain("take.wav"));
    int first = -1, last = -1;
    main.EDT->WaveformDisplay().GetVisibleRange(first, last);
    EXPECT_EQ(first, 1000);
    EXPECT_EQ(last, 5000);
}

TEST_F(ChainTest, ProcessIsEnabledOnlyWithTheAutomaticBackup)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("take.wav")));
    setScript(3);
    for (bool backup : {false, true}) {
        SCOPED_TRACE(backup);
        main.cbProcess->setEnabled(false);
        main.chBUSource->setChecked(backup);
        ASSERT_TRUE(runChain("take.wav"));
        EXPECT_EQ(main.cbProcess->isEnabled(), backup);
    }
}

TEST_F(ChainTest, AFileThatCannotBeLoadedEndsTheChainWithItsMessage)
{
    frmMain& main = open();
    setScript(3);
    // Refused at once: the message names the file and the code; nothing else happens.
    boxes->answerMessage(ui::Answer::Ok);
    state.RecordingFileName = "missing.wav";
    main.LoadSourceSound();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, QString("Cannot load file missing.wav due to error %1").arg(main.EDT->GetLastError()));
    EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(state.EditorStage, "Initial Load");
    EXPECT_FALSE(main.mnuBackupSourceFile->isEnabled());
    EXPECT_FALSE(QDir(path("BU_Source_Files")).exists());

    // Failing while it loads: the editor's message, then the reload finds no sound and the busy
    // box goes.
    {
        QFile broken(path("broken.wav"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("RIFF\x10\0\0\0WAVEdata", 16);
    }
    boxes->answerMessage(ui::Answer::Ok);
    state.RecordingFileName = "broken.wav";
    main.LoadSourceSound();
    ASSERT_TRUE(waitFor([&] { return boxes->boxes().size() == 2 && idle(); }));
    settle(300);
    EXPECT_TRUE(boxes->boxes()[1].text.startsWith("Cannot complete the operation due to the following error: "));
    EXPECT_FALSE(main.txbCalculating->isVisible());
    EXPECT_EQ(analyses, 0);
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:00:00.000");
}

// A take whose data ends before its header says is worked on as far as it goes, and the window
// says so once, before the chain goes on.
TEST_F(ChainTest, ATakeCutShortIsToldOnceAndWorkedOnAsFarAsItGoes)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteMinute(path("whole.wav")));
    {
        QFile whole(path("whole.wav"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(path("take.wav"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(44 + 8000 * 2 * 30));  // the header and 30 s of the 60
    }
    setScript(3);
    main.txbSilence->setText("1500");
    boxes->answerMessage(ui::Answer::Ok);
    ASSERT_TRUE(runChain("take.wav"));
    settle(300);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "take.wav ends early: 30.0 s of 60.0 s could be read.");
    EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(editDurations, (std::vector<int>{31500, 33000}));
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:00:33.000");

    // An edit reloads without a new load: no second message.
    main.EDT->InsertSilence(0, 100);
    ASSERT_TRUE(waitForDetections(2));
    EXPECT_EQ(boxes->boxes().size(), 1u);
}

TEST_F(ChainTest, AnEmptyRecordingIsClosedAndNothingElseHappens)
{
    frmMain& main = open();
    ASSERT_TRUE(fixtures::AudioBuilder(8000).write(path("empty.wav")));
    main.LabelTotalDuration->setText("00:00:42.000");
    state.RecordingFileName = "empty.wav";
    main.LoadSourceSound();
    bool loaded = false;
    QObject::connect(main.EDT, &SoundEditor::SoundLoadingDone, [&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded && idle(); }));
    settle(300);
    EXPECT_EQ(main.EDT->GetSoundDuration(), 0);
    EXPECT_EQ(analyses, 0);
    EXPECT_TRUE(editResults.empty());
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:00:42.000");
    EXPECT_FALSE(main.txbCalculating->isVisible());
}

}  // namespace
