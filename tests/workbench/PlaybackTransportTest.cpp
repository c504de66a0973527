// The transport buttons, the playback events and the position timer with the real editor on its
// silent sink: captions, status texts, the percent and the automatic scrolling.
#include "EditorWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

#include <cmath>
#include <map>

namespace {

using sound::SoundEditor;

// What the window showed after each tick of the position timer.
struct Tick {
    // The label and the bar are copied at each tick, because both have moved on by the time a test
    // looks at them.
    QString status;
    int bar;
};

// What the window showed as its handler of a playback event left it. The position timer's next
// tick changes the status within 100 ms, so the tests look at what was noted at the event.
struct Seen {
    QString status;
    int position = 0;
    bool barShown = false;
    bool timerActive = false;
};

class PlaybackTest : public EditorWindowTest {
protected:
    void record(frmMain& main)
    {
        // Connected after the window's own handlers, so they see the tick's and the event's result.
        QObject::connect(main.TimerPlaybackPos, &QTimer::timeout, &main, [this, &main] {
            ticks.push_back({main.lbStatus->text(), main.pbWAVFormBuilding->value()});
        });
        using S = SoundEditor;
        const auto note = [this, &main](const char* event) {
            return [this, &main, event] {
                events << event;
                seen[event] = {main.lbStatus->text(), main.EDT->GetPlaybackPosition(), main.pbWAVFormBuilding->isVisible(),
                               main.TimerPlaybackPos->isActive()};
            };
        };
        QObject::connect(main.EDT, &S::SoundPlaybackStarted, &main, note("started"));
        QObject::connect(main.EDT, &S::SoundPlaybackPaused, &main, note("paused"));
        QObject::connect(main.EDT, &S::SoundPlaybackStopped, &main, note("stopped"));
        QObject::connect(main.EDT, &S::SoundPlaybackDone, &main, note("done"));
    }
    bool waitForEvent(const char* event) { return waitFor([&] { return events.contains(event); }); }

    // Starts playback at a position and pauses it as soon as it has started; returns where it
    // paused (a little after from: the clock runs until the pause).
    int pausedAt(frmMain& main, int from)
    {
        events.clear();
        main.EDT->PlayRange(from, -1);
        EXPECT_TRUE(waitForEvent("started"));
        main.CommandPause->click();
        EXPECT_TRUE(waitForEvent("paused"));
        const int at = main.EDT->GetPlaybackPosition();
        EXPECT_GE(at, from);
        return at;
    }

    static QString timeText(int ms) { return SoundEditor::FormatPosition(ms, 0, 1); }

    // The start's status names the position the window read, between from and where the clock
    // stood when the test noted it (the times have one width, so they compare as texts).
    static void expectPlayingFrom(const Seen& started, int from)
    {
        const QString prefix = QStringLiteral("Status10: Playing...");
        ASSERT_TRUE(started.status.startsWith(prefix)) << started.status.toStdString();
        const QString shown = started.status.mid(prefix.size());
        EXPECT_GE(shown, timeText(from));
        EXPECT_LE(shown, timeText(started.position));
    }

    std::vector<Tick> ticks;
    QStringList events;
    std::map<QString, Seen> seen;
};

TEST_F(PlaybackTest, PlayWithoutSelectionPlaysTheWholeRecordingAndEndsIdle)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(700, 440, 0.3));
    record(main);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    expectPlayingFrom(seen["started"], 0);
    EXPECT_TRUE(seen["started"].barShown);
    EXPECT_EQ(main.CommandPause->text(), "Pause");
    EXPECT_TRUE(seen["started"].timerActive);
    EXPECT_FALSE(main.TimerPlaybackPos->isSingleShot());
    EXPECT_EQ(main.TimerPlaybackPos->interval(), 100);

    ASSERT_TRUE(waitForEvent("done"));
    EXPECT_EQ(events, QStringList({"started", "done"}));
    EXPECT_EQ(main.lbStatus->text(), "Status11: Idle");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
    EXPECT_EQ(main.CommandPause->text(), "Pause");

    ASSERT_FALSE(ticks.empty());
    int previous = 0;
    for (const Tick& tick : ticks) {
        EXPECT_TRUE(tick.status.startsWith("Status15: Playing...00:00:00.")) << tick.status.toStdString();
        EXPECT_GE(tick.bar, previous);
        EXPECT_LE(tick.bar, 100);
        previous = tick.bar;
    }
}

TEST_F(PlaybackTest, ACursorPlaysToTheEndWithTheBarFull)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(800, 440, 0.3));
    record(main);
    select(1, 300, 300);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    expectPlayingFrom(seen["started"], 300);
    ASSERT_TRUE(waitForEvent("done"));
    ASSERT_FALSE(ticks.empty());
    for (const Tick& tick : ticks)
        EXPECT_EQ(tick.bar, 100) << tick.status.toStdString();
    EXPECT_EQ(main.lbStatus->text(), "Status11: Idle");
}

TEST_F(PlaybackTest, ASelectionPlaysAndTheBarMeasuresAgainstItsEnd)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).silence(70000));
    record(main);
    select(1, 60000, 70000);
    main.CommandPlay->click();
    ASSERT_TRUE(waitForEvent("started"));
    expectPlayingFrom(seen["started"], 60000);

    // Played on from 65000 ms and paused just after: the bar measures against the selection's end.
    const int paused = pausedAt(main, 65000);
    EXPECT_EQ(seen["paused"].status, "Status9: Playback paused");
    EXPECT_EQ(main.CommandPause->text(), "Resume");
    EXPECT_TRUE(main.TimerPlaybackPos->isActive()) << "the timer runs on while paused";
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(main.pbWAVFormBuilding->value(), std::lround(paused * 100.0 / 70000)); // 92.86 at 65000
    EXPECT_GE(main.pbWAVFormBuilding->value(), 93);
    EXPECT_EQ(main.lbStatus->text(), "Status14: Paused at " + timeText(paused));

    // Resume is answered by a new start from where it paused, which sets the caption back.
    events.clear();
    main.CommandPause->click();
    ASSERT_TRUE(waitForEvent("started"));
    EXPECT_EQ(main.CommandPause->text(), "Pause");
    expectPlayingFrom(seen["started"], paused);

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
    // W = 20000: no scroll before 28000 ms (the boundary itself is the arithmetic's own test).
    main.EDT->WaveformDisplay().SetVisibleRange(10000, 30000);
    pausedAt(main, 25000);
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(view().first, 10000);
    EXPECT_EQ(view().last, 30000);

    main.CommandStop->click();
    pausedAt(main, 28000);
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(view().first, 26000);
    EXPECT_EQ(view().last, 46000);

    // A position left of the view never scrolls it.
    main.CommandStop->click();
    pausedAt(main, 5000);
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(view().first, 26000);
    EXPECT_EQ(view().last, 46000);
}

// Beyond 21474836 ms the position × 100 no longer fits in 32 bits.
TEST_F(PlaybackTest, ThePercentIsRightOnTakesLongerThanSixHours)
{
    frmMain& main = loadedWith(fixtures::AudioBuilder(8000).tone(1000, 440, 0.3));
    const int sevenHours = 7 * 3600 * 1000;
    main.EDT->InsertSilence(0, sevenHours); // silence costs no samples
    ASSERT_EQ(waitForEdit(), 1);
    const int total = duration();
    ASSERT_EQ(total, sevenHours + 1000);
    record(main);
    const int paused = pausedAt(main, 23400000); // 6 h 30 min: 92.85 % of the take
    main.TimerPlaybackPos_Timer();
    EXPECT_EQ(main.pbWAVFormBuilding->value(), std::lround(paused * 100.0 / total));
    EXPECT_GE(main.pbWAVFormBuilding->value(), 93);
    EXPECT_EQ(main.lbStatus->text(), "Status14: Paused at " + timeText(paused));
    EXPECT_TRUE(main.lbStatus->text().startsWith("Status14: Paused at 06:30:")) << main.lbStatus->text().toStdString();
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
