// Without an output device the first playback tells the user, once, in the frame's status bar
// (no box: playback goes on on the silent clock).
#include "MainWindowFixture.h"

#include "platform/sound/SoundEditor.h"
#include "shell/frmFrame.h"

#include <QStatusBar>

namespace {

using AudioOutputNoticeTest = MainWindowTest;

TEST_F(AudioOutputNoticeTest, TheFrameSaysThatPlaybackRunsSilently)
{
    InstallMainWindowInFrame();
    auto* frame = new frmFrame;
    frame->MDIForm_Load();
    frmMain& main = MainWindow();
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());

    emit main.EDT->AudioOutputUnavailable();
    EXPECT_EQ(frame->statusBar()->currentMessage(), "No audio output is available: playback runs silently.");
    EXPECT_TRUE(boxes->boxes().empty());

    delete frame;
    SetFrameHooks({});
}

} // namespace
