// How the main window reports the sound editor's loading, editing and analysis events.
#include "MainWindowFixture.h"

#include "platform/sound/SoundEditor.h"
#include "support/AudioFixtures.h"
#include "workbench/EditorMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

using sound::SoundEditor;

TEST(EditorMessages, MemoryAndOtherFailures)
{
    // -2 selects the memory message, while another code such as 7 is appended as a number to the
    // general one.
    EXPECT_EQ(workbench::EditorFailureMessage(-2),
              "Not enough memory to handle this file. Try splitting the file in 10-20 minutes segments. Specify the "
              "Excel rows corresponding to each segment in Preferences.");
    EXPECT_EQ(workbench::EditorFailureMessage(7), "Cannot complete the operation due to the following error: 7");
}

TEST_F(MainWindowTest, StartAndProgressEventsShowTheStatusAndTheBar)
{
    frmMain& main = load();
    struct Step {
        std::function<void()> raise;
        const char* status;
        int bar;
    };
    SoundEditor* edt = main.EDT;
    // The order matters: each start puts the bar at 0, so the progress after it brings a new
    // value. A progress equal to the bar's value would be ignored and leave the old status.
    const Step steps[] = {
        {[&] { emit edt->SoundLoadingStarted(); }, "Status6: Loading... 0%", 0},
        {[&] { emit edt->SoundLoadingProgress(37); }, "Status5: Loading... 37%", 37},
        {[&] { emit edt->SoundEditStarted(2); }, "Status3: Editing...  0%", 0},
        {[&] { emit edt->SoundEditProgress(2, 38); }, "Status2: Editing... 38%", 38},
        {[&] { emit edt->WaveformAnalysisStarted(); }, "Status12: Analyzing waveform...", 0},
        {[&] { emit edt->WaveformAnalysisProgress(99); }, "Status7: Analyzing waveform... 99%", 99},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        // Hidden before each event, so the bar is visible afterwards only if that event showed it.
        main.pbWAVFormBuilding->hide();
        step.raise();
        EXPECT_EQ(main.lbStatus->text(), step.status);
        EXPECT_EQ(main.pbWAVFormBuilding->value(), step.bar);
        EXPECT_TRUE(main.pbWAVFormBuilding->isVisible());
    }
    EXPECT_EQ(main.txbCalculating->text(), "Analyzing Audio File...");

    // A progress equal to the bar's value changes nothing.
    emit edt->SoundLoadingStarted();
    EXPECT_TRUE(main.txbCalculating->isVisible());
    EXPECT_EQ(main.txbCalculating->text(), "Loading Audio File...");
    // Moves the bar from 0 to 37. The status and the bar are then altered by hand, so the repeated
    // 37 would give itself away by restoring either, and 38 shows that a new value still works.
    emit edt->SoundLoadingProgress(37);
    main.lbStatus->setText("unchanged");
    main.pbWAVFormBuilding->hide();
    emit edt->SoundLoadingProgress(37);
    EXPECT_EQ(main.lbStatus->text(), "unchanged");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    emit edt->SoundLoadingProgress(38);
    EXPECT_EQ(main.lbStatus->text(), "Status5: Loading... 38%");
    EXPECT_TRUE(main.pbWAVFormBuilding->isVisible());
}

TEST_F(MainWindowTest, DoneEventsEnableTheNextStepsTimer)
{
    frmMain& main = load();
    SoundEditor* edt = main.EDT;

    // The start shows the bar, which gives the check that it is hidden after the done event
    // something to prove.
    emit edt->SoundEditStarted(2);
    emit edt->SoundEditDone(2, 1);
    EXPECT_EQ(main.lbStatus->text(), "Status1: Idle");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    // The timer is inspected before the event loop runs again, so its 100 ms cannot have elapsed
    // and it is still active.
    EXPECT_TRUE(main.TimerReload->isActive());
    EXPECT_TRUE(main.TimerReload->isSingleShot());
    EXPECT_EQ(main.TimerReload->interval(), 100);
    // Stopped so that an active timer after the failed edit could come only from that edit.
    main.TimerReload->stop();

    // A failed edit shows the message and enables nothing: the chain stops.
    boxes->answerMessage(ui::Answer::Ok);
    // A second argument of 0 reports failure, where 1 above meant success. The message is built
    // from the editor's last error, not from the signal's arguments.
    emit edt->SoundEditDone(2, 0);
    EXPECT_FALSE(main.TimerReload->isActive());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(boxes->boxes()[0].icon, ui::Icon::None);
    EXPECT_EQ(boxes->boxes()[0].text, workbench::EditorFailureMessage(edt->GetLastError()));

    emit edt->WaveformAnalysisDone(1, 0, 0, 0);
    EXPECT_EQ(main.lbStatus->text(), "Status13: Idle");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    // The end of the analysis starts the display timer and not the reload timer, and it makes the
    // transport buttons usable.
    EXPECT_TRUE(main.TimerDisplayWaveform->isActive());
    EXPECT_FALSE(main.TimerReload->isActive());
    for (QPushButton* button : {main.CommandPlay, main.CommandPause, main.CommandStop})
        EXPECT_TRUE(button->isEnabled());
}

// Waits for the editor's queued events until the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The window as its handler of the load's done event left it, noted at once: the reload step it
// enables comes 100 ms later and goes on with the chain.
struct AfterLoadDone {
    bool seen = false;
    QString status;
    bool progressShown = true;
    int duration = -1;
    bool reloadEnabled = false;

    explicit AfterLoadDone(frmMain& main)
    {
        QObject::connect(main.EDT, &SoundEditor::SoundLoadingDone, [this, &main] {
            seen = true;
            status = main.lbStatus->text();
            progressShown = main.pbWAVFormBuilding->isVisible();
            duration = main.EDT->GetSoundDuration();
            reloadEnabled = main.TimerReload->isActive();
        });
    }
};

TEST_F(MainWindowTest, ALoadThatFailsShowsTheErrorAndStillEnablesTheReload)
{
    frmMain& main = load();
    {
        QFile broken(path("take1.wav"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("RIFF\x10\0\0\0WAVEdata", 16);
    }
    AfterLoadDone done(main);
    boxes->answerMessage(ui::Answer::Ok);
    ASSERT_EQ(main.EDT->LoadSound(path("take1.wav")), 0);
    ASSERT_TRUE(waitFor([&] { return done.seen; }));
    EXPECT_EQ(done.status, "Status4: Idle");
    EXPECT_FALSE(done.progressShown);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, workbench::EditorFailureMessage(main.EDT->GetLastError()));
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith("Cannot complete the operation due to the following error: "));
    EXPECT_EQ(done.duration, 0);
    EXPECT_TRUE(done.reloadEnabled);
}

TEST_F(MainWindowTest, ALoadThatSucceedsEndsIdleWithTheReloadEnabled)
{
    frmMain& main = load();
    ASSERT_TRUE(fixtures::AudioBuilder().tone(500, 440, 0.5).silence(300).write(path("take1.wav")));
    AfterLoadDone done(main);
    ASSERT_EQ(main.EDT->LoadSound(path("take1.wav")), 0);
    EXPECT_EQ(main.lbStatus->text(), "Status: Idle") << "the events arrive later";
    ASSERT_TRUE(waitFor([&] { return done.seen; }));
    EXPECT_EQ(done.status, "Status4: Idle");
    EXPECT_EQ(done.duration, 800);
    EXPECT_TRUE(done.reloadEnabled);
    EXPECT_TRUE(boxes->boxes().empty());
}

} // namespace
