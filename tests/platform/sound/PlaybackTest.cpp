// Playback on the silent sink (no output device in the test environment): the position advances,
// pause, resume, stop and done arrive once each and in order, and a range ends where it should.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include "platform/sound/WaveformView.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;

namespace {

// The members are built in declared order, so log comes after the editor it is built from and is
// destroyed before it.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        // The ASSERTs in SetUp are fatal, so a test body does not run on a take that was not
        // written or loaded.
        ASSERT_TRUE(AudioBuilder(8000).tone(10000, 300, 8000).write(path));
        ASSERT_EQ(loadAndWait(editor, log, path), 1);
        // Drops what the load logged, so that a test can count events from zero and look at the
        // first one.
        log.events.clear();
        // Read from the machine, so the tests also run where an output exists; the NoAudioOutput
        // checks then fall away.
        noDevice = QMediaDevices::audioOutputs().isEmpty();
    }
    // Keeps the entries that start with "Play" in order of arrival, so NoAudioOutput, EditDone and
    // the like do not disturb a comparison of the playback sequence.
    QStringList playbackEvents() const
    {
        QStringList out;
        for (const auto& e : log.events)
            if (e.startsWith("Play"))
                out << e;
        return out;
    }

    QTemporaryDir dir;
    SoundEditor editor;
    EventLog log{editor};
    bool noDevice = true;
};

}  // namespace

TEST_F(PlaybackTest, PositionPauseResumeStop)
{
    ASSERT_EQ(editor.PlayRange(2000, -1), 0);
    ASSERT_TRUE(log.waitFor("PlayStarted"));
    ASSERT_TRUE(EventLog::waitUntil([&] { return editor.GetPlaybackPosition() > 2000; })) << "the position stays";
    EXPECT_LT(editor.GetPlaybackPosition(), 10000);

    ASSERT_EQ(editor.PauseSound(), 0);
    ASSERT_TRUE(log.waitFor("PlayPaused"));
    const int paused = editor.GetPlaybackPosition();
    EventLog::settle(150);
    EXPECT_EQ(editor.GetPlaybackPosition(), paused);
    EXPECT_EQ(editor.PauseSound(), sound::err::NotPlaying);

    ASSERT_EQ(editor.ResumeSound(), 0);
    ASSERT_TRUE(log.waitFor("PlayStarted", 2));
    EXPECT_TRUE(EventLog::waitUntil([&] { return editor.GetPlaybackPosition() > paused; }));
    editor.StopSound();
    ASSERT_TRUE(log.waitFor("PlayStopped"));
    const int stoppedAt = editor.GetPlaybackPosition();
    editor.StopSound();  // nothing plays: no further event
    EXPECT_EQ(editor.ResumeSound(), sound::err::NotPlaying);
    EventLog::settle(60);
    EXPECT_EQ(playbackEvents(), (QStringList{"PlayStarted", "PlayPaused", "PlayStarted", "PlayStopped"}));
    EXPECT_EQ(editor.GetPlaybackPosition(), stoppedAt);
    if (noDevice) {
        EXPECT_EQ(log.count("NoAudioOutput"), 1);
        EXPECT_EQ(log.events.first(), QStringLiteral("NoAudioOutput"));
    }
}

TEST_F(PlaybackTest, ARangeEndsWithDoneAtItsEnd)
{
    editor.PlayRange(1000, 1300);
    ASSERT_TRUE(log.waitFor("PlayDone"));
    EXPECT_EQ(playbackEvents(), (QStringList{"PlayStarted", "PlayDone"}));
    EXPECT_EQ(editor.GetPlaybackPosition(), 1300);
    // An empty range starts and ends at once; a reversed one or no sound starts nothing.
    editor.PlayRange(5000, 5000);
    ASSERT_TRUE(log.waitFor("PlayDone", 2));
    EXPECT_EQ(editor.PlayRange(3000, 2000), sound::err::InvalidRange);
    editor.CloseSound();
    EXPECT_EQ(editor.PlaySound(), sound::err::NoSound);
    EventLog::settle(60);
    EXPECT_EQ(playbackEvents(), (QStringList{"PlayStarted", "PlayDone", "PlayStarted", "PlayDone"}));
    // The missing output is told once per editor, not per playback.
    if (noDevice) {
        EXPECT_EQ(log.count("NoAudioOutput"), 1);
    }
}

TEST_F(PlaybackTest, ANewPlaybackAnEditOrALoadStopsTheRunningOne)
{
    editor.PlaySound();
    // Replaces a running playback: its PlayStopped must come before the new PlayStarted.
    editor.PlayRange(4000, -1);
    ASSERT_TRUE(log.waitFor("PlayStarted", 2));
    EXPECT_EQ(playbackEvents(), (QStringList{"PlayStarted", "PlayStopped", "PlayStarted"}));
    EXPECT_GE(editor.GetPlaybackPosition(), 4000);

    // An edit that changes the sound stops playback after its done; a detection does not.
    editor.SilencePositionsDetect(589, 1500, 0);
    ASSERT_TRUE(log.waitFor("DetectDone"));
    EventLog::settle(30);
    // The one stop counted here belongs to the playback replaced above, so the detection has added
    // none.
    EXPECT_EQ(log.count("PlayStopped"), 1);
    editor.DeleteRange(0, 500);
    ASSERT_TRUE(log.waitFor("PlayStopped", 2));
    EXPECT_LT(log.events.indexOf("EditDone 1 1"), log.events.lastIndexOf("PlayStopped"));

    editor.PlaySound();
    ASSERT_TRUE(log.waitFor("PlayStarted", 3));
    editor.LoadSound(dir.filePath(QStringLiteral("take.wav")));
    ASSERT_TRUE(log.waitFor("LoadDone"));
    EventLog::settle(60);
    EXPECT_EQ(playbackEvents(), (QStringList{"PlayStarted", "PlayStopped", "PlayStarted", "PlayStopped", "PlayStarted",
                                             "PlayStopped"}));
}

TEST_F(PlaybackTest, TheViewShowsThePlayPosition)
{
    QWidget host;
    host.resize(400, 100);
    editor.WaveformDisplay().Create(&host, 0, 0, 400, 100);
    host.show();
    editor.PlayRange(5000, -1);
    ASSERT_TRUE(log.waitFor("PlayStarted"));
    // Pausing holds the position still between reading it and grabbing the picture.
    editor.PauseSound();
    ASSERT_TRUE(log.waitFor("PlayPaused"));
    EventLog::settle(50);
    // 400 pixels show 10000 ms, 25 ms each: position 5100 gives x 204.
    const int x = static_cast<int>(editor.GetPlaybackPosition() * 400 / 10000);
    const QImage img = editor.WaveformDisplay().widget()->grab().toImage();
    bool found = false;
    // One pixel to either side is accepted for rounding. Row 90 is near the bottom edge, away from
    // the tone around the middle.
    for (int dx = -1; dx <= 1; ++dx)
        found = found || img.pixelColor(x + dx, 90) == sound::WaveformView::playColor();
    EXPECT_TRUE(found) << "no play line near x " << x;
    editor.StopSound();
}
