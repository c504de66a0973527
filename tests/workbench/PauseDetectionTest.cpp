// Pause detection in the main window: the threshold through the hidden boxes, the pause table,
// the Silences rows, the count box, bad preferences, many pauses and the support-only delay.
#include "ChainFixture.h"

#include "support/AudioFixtures.h"

#include <QAction>

namespace {

using sound::SoundEditor;

TEST_F(ChainTest, TheThresholdGoesThroughThePercentShown)
{
    frmMain& main = open();
    const struct {
        const char* decibels;
        const char* percent;
        const char* samples;
    } cases[] = {{"-35", "1.8", "589"}, {"-30", "3.2", "1048"}, {"-67", "0.0", "0"}, {"0", "100.0", "32767"}};
    // The sample value comes from the rounded percent, not from the decibels. For -35 dB the ratio
    // is 0.01778, shown as 1.8, and 0.018 × 32767 = 589.8 is cut to 589; straight from the
    // decibels it would be about 582. At -67 dB the percent shows 0.0, so the threshold is 0.
    for (const auto& c : cases) {
        main.txbThreshold->setText(c.decibels);
        main.cbProcess_Click();
        EXPECT_EQ(main.txbSilencePerc->text(), c.percent) << c.decibels;
        EXPECT_EQ(main.txbSilenceThreshold->text(), c.samples) << c.decibels;
        EXPECT_TRUE(main.txbCalculating->isVisible());
        // Each detection is awaited before the next case, so that its end is not counted for the
        // following one.
        ASSERT_TRUE(waitForDetections(detections + 1));
    }
}

TEST_F(ChainTest, AThresholdOrMinimumPauseThatCannotBeUsedGivesAMessageAndNoDetection)
{
    frmMain& main = open();
    setScript(2);
    // A row planted by hand, so that the first refusal can be seen to empty the list.
    main.lvAudioDetails->addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    const struct {
        const char* threshold;
        const char* minimum;
        const char* message;
    } cases[] = {
        {"abc", "1500", "The Threshold must be a number of dB not above 0, such as -35. Pause detection did not run."},
        {"", "1500", "The Threshold must be a number of dB not above 0, such as -35. Pause detection did not run."},
        {"6", "1500", "The Threshold must be a number of dB not above 0, such as -35. Pause detection did not run."},
        {"-35", "1.5 s", "The Duration must be a number of milliseconds, such as 1500. Pause detection did not run."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        // Forgets the boxes of the case before, so that exactly one box is expected for each case.
        boxes->clear();
        boxes->answerMessage(ui::Answer::Ok);
        main.txbThreshold->setText(c.threshold);
        main.txbSilence->setText(c.minimum);
        main.cbProcess_Click();
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->boxes()[0].text, c.message);
        EXPECT_FALSE(main.txbCalculating->isVisible());
        EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 0);
    }
    // Gives a detection started by mistake the time to finish and be counted.
    settle(300);
    EXPECT_EQ(detections, 0);
    EXPECT_FALSE(main.mnuExport->isEnabled());
}

// 5 s of sound, then 2.5 s of silence: with the pads, a lead pause of 1500 and a tail of 4000.
bool WriteSoundThenSilence(const QString& path)
{
    // The pads are 1500 ms each: the sound lies from 1500 to 6500, and the tail pause runs from
    // 6500 to 10500, the recorded 2500 and the pad together.
    return fixtures::AudioBuilder(8000).level(5000, 8000).silence(2500).write(path);
}

TEST_F(ChainTest, NoPauseFound)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteSoundThenSilence(path("take.wav")));
    setScript(3);
    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_EQ(silencesCount(), 2);

    // Longer than both the lead pause of 1500 and the tail of 4000, so neither counts any more.
    main.txbSilence->setText("5000");
    main.cbProcess_Click();
    ASSERT_TRUE(waitForDetections(2));
    EXPECT_EQ(silencesCount(), 0);
    // The box shows the pauses less one, the number of sounds between them: 2 pauses give 1, and
    // none gives -1.
    EXPECT_EQ(main.txbNberAudioFiles->text(), "-1");
    // The first detection had filled two entries, so this proves that the table is wiped and not
    // just left alone.
    for (const auto& pause : state.PauseTable)
        ASSERT_TRUE(pause.StartAt == 0 && pause.FinishAt == 0);
    // The script's three rows stay in the list without pauses; their times fall back to 0.
    ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);
    EXPECT_EQ(cell(1, 3), "0");
    EXPECT_EQ(cell(1, 5), "0");
}

TEST_F(ChainTest, OnePauseFoundReplacesTheRowsOfTheDetectionBefore)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteSoundThenSilence(path("take.wav")));
    setScript(1);
    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_EQ(silencesCount(), 2);
    EXPECT_EQ(main.txbNberAudioFiles->text(), "1");

    // Lies between the two pauses, so the lead of 1500 drops out and the tail of 4000 remains.
    main.txbSilence->setText("2000");
    main.cbProcess_Click();
    ASSERT_TRUE(waitForDetections(2));
    ASSERT_EQ(silencesCount(), 1);
    EXPECT_EQ(silencesRow(0).StartAt, 6500);
    EXPECT_EQ(silencesRow(0).FinishAt, 10500);
    EXPECT_EQ(main.txbNberAudioFiles->text(), "0");
    EXPECT_EQ(state.PauseTable[0].StartAt, 6500);
    // This entry held the tail pause after the first detection, when the lead took entry 0. It
    // must not survive the shorter result.
    EXPECT_EQ(state.PauseTable[1].StartAt, 0);
    EXPECT_EQ(state.PauseTable[1].FinishAt, 0);
}

TEST_F(ChainTest, MorePausesThanTheTableHoldsAreAllStoredAndTheRowsGetTheirs)
{
    frmMain& main = open();
    // 600 short sounds 150 ms apart; with 100 ms pads and a 100 ms minimum pause: 601 pauses. A
    // low rate keeps the file small.
    fixtures::AudioBuilder take(2000);
    // The pauses are a lead of 100 ms, 599 gaps of 150 and a tail of 250, so all 601 reach the
    // minimum of 100.
    for (int i = 0; i < 600; ++i)
        take.level(60, 8000).silence(150);
    ASSERT_TRUE(take.write(path("take.wav")));
    setScript(500);
    main.txbSilence->setText("100");
    ASSERT_TRUE(runChain("take.wav"));

    ASSERT_EQ(silencesCount(), 601);
    EXPECT_EQ(silencesRow(600).FinishAt, main.EDT->GetSoundDuration());
    EXPECT_EQ(main.txbNberAudioFiles->text(), "600");
    EXPECT_EQ(state.PauseTable[500].StartAt, silencesRow(500).StartAt);
    ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), 500);
    // Rows count from 1 here and pauses from 0: row 500 starts where pause 499 ends and finishes
    // where pause 500 begins.
    EXPECT_EQ(cell(500, 3), QString::number(silencesRow(499).FinishAt));
    EXPECT_EQ(cell(500, 5), QString::number(silencesRow(500).StartAt));
    // State 0 is a closed connection.
    EXPECT_EQ(AdminConnection().State(), 0);
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(ChainTest, TheConnectionIsClosedWhenStoringThePausesFails)
{
    frmMain& main = open();
    execute("DROP TABLE Silences");
    // The handler is called directly, so that the exception of the missing table reaches the test
    // and does not pass through the event loop.
    EXPECT_THROW(main.EDTTimerSilencePosDetectionDone_Timer(), std::runtime_error);
    EXPECT_EQ(AdminConnection().State(), 0);
}

TEST_F(ChainTest, TheSupportOnlyDelayKeepsTheWindowResponsive)
{
    frmMain& main = open();
    ASSERT_TRUE(WriteSoundThenSilence(path("take.wav")));
    setScript(1);
    ASSERT_TRUE(runChain("take.wav"));

    main.chRecalcTimer->setChecked(true);
    main.txbRecalcTimer->setText("1000");
    // Emptied so that its refilling marks the end of the new detection; the old count would end
    // the wait at once.
    main.txbNberAudioFiles->clear();
    main.cbProcess_Click();
    ASSERT_TRUE(waitFor([&] { return !main.txbNberAudioFiles->text().isEmpty(); }));
    // The count is there, "Calculating..." stays, the table waits; other timers still run.
    bool otherTimerRan = false;
    // Fires within the 500 ms below only if the delay leaves the event loop running.
    QTimer::singleShot(50, [&] { otherTimerRan = true; });
    // Half of the 1000 ms delay, so the table must still be empty afterwards.
    settle(500);
    EXPECT_TRUE(otherTimerRan);
    EXPECT_TRUE(main.txbCalculating->isVisible());
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 0);
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 1);

    // A new detection during the delay drops the table of the one before.
    main.cbProcess_Click();
    // An active timer means that the detection is done and its table is waiting, which is the
    // moment the next click must interrupt.
    ASSERT_TRUE(waitFor([&] { return main.ProcessDelayTimer->isActive(); }));
    main.chRecalcTimer->setChecked(false);
    main.cbProcess_Click();
    // Checked before the event loop runs again, so the click itself must have stopped the timer.
    EXPECT_FALSE(main.ProcessDelayTimer->isActive());
    ASSERT_TRUE(waitForDetections(detections + 1));
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 1);
}

}  // namespace
