// The transport buttons, the playback events and the position timer with the real editor on its
// silent sink: captions, status texts, the percent and the automatic scrolling.
#include "EditorWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

namespace {

using sound::SoundEditor;

// What the window showed after each tick of the position timer.
struct Tick {
    // The label and the bar are copied at each tick, because both have moved on by the time a test
    // looks at them.
    QString status;
    int bar;
};

class PlaybackTest : public EditorWindowTest {
protected:
    // Call it after loading and before playing, or the first events are missed. The connections
    // hang on the window, so they end with it and the captured reference does not outlive it.
    void record(frmMain& main)
    {
        // Connected after the window's own handler, so it sees the tick's result.
        QObject::connect(main.TimerPlaybackPos, &QTimer::timeout, &main, [this, &main] {
            ticks.push_back({main.lbStatus->text(), main.pbWAVFormBuilding->value()});
        });
        using S = SoundEditor;
        QObject::connect(main.EDT, &S::SoundPlaybackStarted, &main, [this] { events << "started"; });
        QObject::connect(main.EDT, &S::SoundPlaybackPaused, &main, [this] { events << "paused"; });
        QObject::connect(main.EDT, &S::SoundPlaybackStopped, &main, [this] { events << "stopped"; });
        QObject::connect(main.EDT, &S::SoundPlaybackDone, &main, [this] { events << "done"; });
    }
    // Looks through the whole list, so an event of an earlier playback satisfies it at once. Clear
    // events first when waiting for a second one of the same name.
    bool waitForEvent(const char* event) { return waitFor([&] { return events.contains(event); }); }

    // Starts playback at a position and pauses it there at once, so that a tick sees a known place.
    void pausedAt(frmMain& main, int from)
    {
        // Drops an earlier start or pause, which would otherwise end the waits below too soon.
        events.clear();
        main.EDT->PlayRange(from, -1);
        ASSERT_TRUE(waitForEvent("started"));
        main.CommandPause->click();
        ASSERT_TRUE(waitForEvent("paused"));
    }

    std::vector<Tick> ticks;
    QStringList events;
};

TEST_F(PlaybackTest, PlayWithoutSelectionPlaysTheWholeRecordingAndEndsIdle)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(700, 440, 0.3));
    record(main);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    // The number in a status text tells which handler wrote it: 10 comes from the start of
    // playback, 15 from a tick while playing. Only the beginning is compared, since the last
    // digits depend on timing.
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status10: Playing...00:00:00."));
    EXPECT_TRUE(main.pbWAVFormBuilding->isVisible());
    EXPECT_EQ(main.CommandPause->text(), "Pause");
    EXPECT_TRUE(main.TimerPlaybackPos->isActive());
    EXPECT_FALSE(main.TimerPlaybackPos->isSingleShot());
    EXPECT_EQ(main.TimerPlaybackPos->interval(), 100);

    ASSERT_TRUE(waitForEvent("done"));
    // A recording that runs out reports done and not stopped, and leads to Status11 where the Stop
    // button leads to Status8.
    EXPECT_EQ(events, QStringList({"started", "done"}));
    EXPECT_EQ(main.lbStatus->text(), "Status11: Idle");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
    EXPECT_EQ(main.CommandPause->text(), "Pause");

    // Without this check the loop below would pass on an empty list; 700 ms of sound leaves room
    // for several ticks of 100 ms.
    ASSERT_FALSE(ticks.empty());
    int previous = 0;
    for (const Tick& tick : ticks) {
        EXPECT_TRUE(tick.status.startsWith("Status15: Playing...00:00:00.")) << tick.status.toStdString();
        // The bar may stand still between two ticks but must not go back.
        EXPECT_GE(tick.bar, previous);
        EXPECT_LE(tick.bar, 100);
        previous = tick.bar;
    }
}

TEST_F(PlaybackTest, ACursorPlaysToTheEndWithTheBarFull)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(800, 440, 0.3));
    record(main);
    // Equal ends make a cursor, not a selection. The bar measures against that end of 300 ms, so
    // positions from there on give 100 or more and are held at 100.
    select(1, 300, 300);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status10: Playing...00:00:00.3")) << main.lbStatus->text().toStdString();
    ASSERT_TRUE(waitForEvent("done"));
    ASSERT_FALSE(ticks.empty());
    for (const Tick& tick : ticks)
        EXPECT_EQ(tick.bar, 100) << tick.status.toStdString();
    EXPECT_EQ(main.lbStatus->text(), "Status11: Idle");
}

// The Play button, the jump to a known place, Resume and Stop follow in one run, because each step
// starts from the state the one before leaves.
TEST_F(PlaybackTest, ASelectionPlaysAndTheBarMeasuresAgainstItsEnd)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).silence(70000));
    record(main);
    select(1, 60000, 70000);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status10: Playing...00:01:00.")) << main.lbStatus->text().toStdString();

    // Played on from 65000 ms and paused there: 65000 × 100 / 70000 = 92.86.
    pausedAt(main, 65000);
    EXPECT_EQ(main.lbStatus->text(), "Status9: Playback paused");
    EXPECT_EQ(main.CommandPause->text(), "Resume");
    EXPECT_TRUE(main.TimerPlaybackPos->isActive()) << "the timer runs on while paused";
    // Called directly, so the test need not wait for a tick; the position stands still while
    // paused.
    main.TimerPlaybackPos_Timer();
    // The percent counts from the start of the recording, not of the selection; within the
    // selection 65000 would be only 50.
    EXPECT_EQ(main.pbWAVFormBuilding->value(), 93);
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status14: Paused at 00:01:05.")) << main.lbStatus->text().toStdString();

    // Resume is answered by a new start, which sets the caption back.
    events.clear();
    main.CommandPause->click();
    ASSERT_TRUE(waitForEvent("started"));
    EXPECT_EQ(main.CommandPause->text(), "Pause");
    // The time shows that Resume goes on from the paused place and not from the selection's start
    // at 00:01:00.
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status10: Playing...00:01:05.")) << main.lbStatus->text().toStdString();

    main.CommandStop->click();
    ASSERT_TRUE(waitForEvent("stopped"));
    EXPECT_EQ(main.lbStatus->text(), "Status8: Idle");
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    EXPECT_EQ(main.CommandPause->text(), "Pause");
}

TEST_F(PlaybackTest, StopWhilePausedEndsStopped)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).silence(5000));
    record(main);
    pausedAt(main, 1000);
    // There is no resume in between, so the stop itself has to set the caption back from Resume to
    // Pause.
    main.CommandStop->click();
    ASSERT_TRUE(waitForEvent("stopped"));
    EXPECT_EQ(main.lbStatus->text(), "Status8: Idle");
    EXPECT_EQ(main.CommandPause->text(), "Pause");
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
}

TEST_F(PlaybackTest, TheViewScrollsOnceThePositionIsWithinATenthOfItsRightEdge)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).silence(60000));
    record(main);
    // W = 20000: no scroll before 28000 ms.
    main.EDT->WaveformDisplay().SetVisibleRange(10000, 30000);
    // 1000 ms short of the scrolling point, so the pause must take hold within that second for the
    // view to stay.
    pausedAt(main, 27000);
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(view().first, 10000);
    EXPECT_EQ(view().last, 30000);

    // The paused playback is ended before the next one begins at another place.
    main.CommandStop->click();
    pausedAt(main, 28000);
    main.TimerPlaybackPos_Timer();
    // The view moved by four fifths of its width, 16000 ms, so the position of 28000 now lies near
    // its left edge.
    EXPECT_EQ(view().first, 26000);
    EXPECT_EQ(view().last, 46000);

    // A position left of the view never scrolls it.
    main.CommandStop->click();
    pausedAt(main, 5000);
    main.TimerPlaybackPos_Timer();
    // 5000 is far left of the view, which keeps its place from the scroll before.
    EXPECT_EQ(view().first, 26000);
    EXPECT_EQ(view().last, 46000);
}

// Beyond 21474836 ms the position × 100 no longer fits in 32 bits.
TEST_F(PlaybackTest, ThePercentIsRightOnTakesLongerThanSixHours)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(1000, 440, 0.3));
    const int sevenHours = 7 * 3600 * 1000;
    main.EDT->InsertSilence(0, sevenHours); // silence costs no samples
    // The length is read only after the edit has ended, since the total below counts the inserted
    // silence.
    ASSERT_EQ(waitForEdit(), 1);
    const int total = duration();
    ASSERT_EQ(total, sevenHours + 1000);
    record(main);
    // The product 23400000 × 100 = 2340000000 exceeds 2147483647, and the total is 25201000 with
    // the second of tone.
    pausedAt(main, 23400000); // 6 h 30 min: 92.85 % of the take
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(main.pbWAVFormBuilding->value(), 93);
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status14: Paused at 06:30:00.")) << main.lbStatus->text().toStdString();
    main.CommandStop->click();
    ASSERT_TRUE(waitForEvent("stopped"));
}

TEST_F(PlaybackTest, WithoutASoundPlayStartsNothing)
{
    frmMain& main = load();
    record(main);
    // A click on a disabled button does nothing in Qt, so the button is enabled by hand to make
    // sure that the handler itself is tested without a sound.
    main.CommandPlay->setEnabled(true);
    main.CommandPlay->click();
    // Playback events arrive through the event loop, so it runs for a while before their absence
    // means anything.
    settle(300);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
    // The text without a number is the one from before any playback, so no playback handler has
    // written to the label.
    EXPECT_EQ(main.lbStatus->text(), "Status: Idle");
}

TEST_F(MainWindowTest, ThePlayModeMenuUsedTwiceReturnsToItsMode)
{
    frmMain& main = load();
    EXPECT_EQ(main.mnuPlayfromListView->text(), "Play Continuously on Mouse Click");
    // The starting mode is read and not assumed, and the expectations below follow from it in
    // either case.
    const bool continuous = main.opPlayfromlistview[0]->isChecked();

    main.mnuPlayfromListView->trigger();
    EXPECT_EQ(main.opPlayfromlistview[0]->isChecked(), !continuous);
    EXPECT_EQ(main.opPlayfromlistview[1]->isChecked(), continuous);
    // After a use, the menu names the mode that the next use will switch to, not the one now
    // chosen.
    EXPECT_EQ(main.mnuPlayfromListView->text(), continuous ? "Play Continously on Mouse Click" : "Play/Stop on Mouse Click");

    main.mnuPlayfromListView->trigger();
    // Two uses cancel out, so both the option and the caption must follow the mode read at the
    // start.
    EXPECT_EQ(main.opPlayfromlistview[0]->isChecked(), continuous);
    EXPECT_EQ(main.mnuPlayfromListView->text(), continuous ? "Play/Stop on Mouse Click" : "Play Continously on Mouse Click");
}

} // namespace
