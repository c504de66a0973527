// Playback of the recording: the transport buttons, the editor's four playback events and the
// 100 ms position timer (progress percent, status text, automatic scrolling of the view), and the
// menu command that switches how a click on a segment row plays. The caption of CommandPause is
// the playback state: "Resume" while paused, "Pause" otherwise; only the events change it.
#include "workbench/frmMain.h"

#include "platform/sound/SoundEditor.h"
#include "shell/frmFrame.h"
#include "workbench/PlaybackPosition.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

using workbench::PlaybackPercent;
using workbench::ScrolledViewRange;

namespace {

const QString kPause = QStringLiteral("Pause");
const QString kResume = QStringLiteral("Resume");

QString timeText(int ms)
{
    return sound::SoundEditor::FormatPosition(ms, 0, 1);
}

// A stop and an end differ only in their status text.
void showPlaybackEnded(frmMain& window, const QString& status)
{
    window.TimerPlaybackPos->stop();
    window.lbStatus->setText(status);
    window.CommandPause->setText(kPause);
    window.pbWAVFormBuilding->hide();
    window.lbStatus->repaint();
}

} // namespace

void frmMain::connectPlayback()
{
    TimerPlaybackPos = new QTimer(this);
    TimerPlaybackPos->setObjectName(QStringLiteral("TimerPlaybackPos"));
    TimerPlaybackPos->setInterval(100);
    connect(TimerPlaybackPos, &QTimer::timeout, this, &frmMain::TimerPlaybackPos_Timer);

    connect(CommandPlay, &QPushButton::clicked, this, &frmMain::CommandPlay_Click);
    connect(CommandPause, &QPushButton::clicked, this, &frmMain::CommandPause_Click);
    connect(CommandStop, &QPushButton::clicked, this, &frmMain::CommandStop_Click);
    connect(mnuPlayfromListView, &QAction::triggered, this, &frmMain::mnuPlayfromListView_Click);

    using sound::SoundEditor;
    connect(EDT, &SoundEditor::SoundPlaybackStarted, this, &frmMain::EDT_SoundPlaybackStarted);
    connect(EDT, &SoundEditor::SoundPlaybackPaused, this, &frmMain::EDT_SoundPlaybackPaused);
    connect(EDT, &SoundEditor::SoundPlaybackStopped, this, &frmMain::EDT_SoundPlaybackStopped);
    connect(EDT, &SoundEditor::SoundPlaybackDone, this, &frmMain::EDT_SoundPlaybackDone);
    connect(EDT, &SoundEditor::AudioOutputUnavailable, this, &frmMain::EDT_AudioOutputUnavailable);
}

// Raised once, at the first playback without an output device: the playback still runs on a
// silent clock, so the user is told why nothing is heard, without a box in the way.
void frmMain::EDT_AudioOutputUnavailable()
{
    if (frmFrame* frame = Frame())
        frame->statusBar()->showMessage(
            QStringLiteral("No audio output is available: playback runs silently."));
}

// No selection: the whole recording; a range: that range; a cursor: from it to the end.
void frmMain::CommandPlay_Click()
{
    int available = 0, begin = 0, end = 0;
    EDT->WaveformDisplay().GetSelection(available, begin, end);
    if (available != 1)
        EDT->PlaySound();
    else if (begin < end)
        EDT->PlayRange(begin, end);
    else
        EDT->PlayRange(begin, -1);
}

void frmMain::CommandPause_Click()
{
    if (CommandPause->text() == kPause)
        EDT->PauseSound();
    else
        EDT->ResumeSound();
}

void frmMain::CommandStop_Click()
{
    EDT->StopSound();
}

void frmMain::EDT_SoundPlaybackStarted()
{
    const int position = EDT->GetPlaybackPosition();
    lbStatus->setText(QStringLiteral("Status10: Playing...") + timeText(position));
    pbWAVFormBuilding->setValue(0);
    pbWAVFormBuilding->show();
    CommandPause->setText(kPause);
    lbStatus->repaint();
    TimerPlaybackPos->start();
}

// The timer keeps running while paused.
void frmMain::EDT_SoundPlaybackPaused()
{
    lbStatus->setText(QStringLiteral("Status9: Playback paused"));
    CommandPause->setText(kResume);
    lbStatus->repaint();
}

void frmMain::EDT_SoundPlaybackStopped()
{
    showPlaybackEnded(*this, QStringLiteral("Status8: Idle"));
}

void frmMain::EDT_SoundPlaybackDone()
{
    showPlaybackEnded(*this, QStringLiteral("Status11: Idle"));
}

// The bar measures the position against the selection's end (with a bare cursor, the cursor;
// without a selection, the whole recording).
void frmMain::TimerPlaybackPos_Timer()
{
    const int position = EDT->GetPlaybackPosition();
    int available = 0, begin = 0, end = 0;
    EDT->WaveformDisplay().GetSelection(available, begin, end);
    const int total = available == 1 ? end : EDT->GetSoundDuration();
    if (total == 0)
        return;

    pbWAVFormBuilding->setValue(PlaybackPercent(position, total));
    if (CommandPause->text() == kResume)
        lbStatus->setText(QStringLiteral("Status14: Paused at ") + timeText(position));
    else
        lbStatus->setText(QStringLiteral("Status15: Playing...") + timeText(position));

    int first = 0, last = 0;
    EDT->WaveformDisplay().GetVisibleRange(first, last);
    if (const auto scrolled = ScrolledViewRange(position, first, last))
        EDT->WaveformDisplay().SetVisibleRange(scrolled->first, scrolled->last);

    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

// Switches the play mode of a row click; the caption names the mode that the next use selects.
// The preferences panel saves the option with its other settings.
void frmMain::mnuPlayfromListView_Click()
{
    if (opPlayfromlistview[0]->isChecked()) {
        SelectOption(opPlayfromlistview[1]);
        mnuPlayfromListView->setText(QStringLiteral("Play Continously on Mouse Click"));
    } else {
        SelectOption(opPlayfromlistview[0]);
        mnuPlayfromListView->setText(QStringLiteral("Play/Stop on Mouse Click"));
    }
}
