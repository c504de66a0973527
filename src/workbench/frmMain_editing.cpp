// The selection in the waveform view and the commands on it: Delete, Flatten and Insert Silence,
// Undo, the four zoom commands and the vertical scale. An edit only starts here; its SoundEditDone
// runs the reload chain, which analyses the recording again, restores the view saved before the
// edit, detects the pauses again and rebuilds the segment table.
#include "workbench/frmMain.h"

#include "platform/sound/SoundEditor.h"
#include "platform/ui/Dialogs.h"
#include "workbench/InsertLength.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

#include <cstring>

namespace {

QString timeText(int ms)
{
    return sound::SoundEditor::FormatPosition(ms, 0, 1);
}

struct Selection {
    int available = 0;
    int begin = 0;
    int end = 0;
};

// What Delete, Flatten and Insert Silence do first: stop playback, keep the view for the reload
// after the edit, and read the selection.
Selection stopAndSaveView(frmMain& window)
{
    window.EDT->StopSound();
    sound::WaveformDisplay& display = window.EDT->WaveformDisplay();
    display.GetVisibleRange(window.state.SavedVisibleRange.first, window.state.SavedVisibleRange.last);
    Selection s;
    display.GetSelection(s.available, s.begin, s.end);
    return s;
}

} // namespace

void frmMain::connectEditing()
{
    using sound::SoundEditor;
    connect(EDT, &SoundEditor::SelectionChanged, this, &frmMain::EDT_SelectionChanged);
    connect(EDT, &SoundEditor::WaveformNotification, this, &frmMain::EDT_WaveformNotification);

    connect(cbDeleteSelection, &QPushButton::clicked, this, &frmMain::cbDeleteSelection_Click);
    connect(cbFlattenSelection, &QPushButton::clicked, this, &frmMain::cbFlattenSelection_Click);
    connect(cbInsertSilence, &QPushButton::clicked, this, &frmMain::cbInsertSilence_Click);
    connect(cbUndo, &QPushButton::clicked, this, &frmMain::cbUndo_Click);
    connect(mnuUndo, &QAction::triggered, this, &frmMain::mnuUndo_Click);
    connect(cbZoomIn, &QPushButton::clicked, this, &frmMain::cbZoomIn_Click);
    connect(mnuZoomIn, &QAction::triggered, this, &frmMain::mnuZoomIn_Click);
    connect(cbZoomOut, &QPushButton::clicked, this, &frmMain::cbZoomOut_Click);
    connect(mnuZoomOut, &QAction::triggered, this, &frmMain::mnuZoomOut_Click);
    connect(cbZoomFull, &QPushButton::clicked, this, &frmMain::cbZoomFull_Click);
    connect(cbZoomSelection, &QPushButton::clicked, this, &frmMain::cbZoomSelection_Click);
    // Also when the program sets the value: the one value it sets, 450, gives the design 100 %.
    connect(slWAVFormScale, &QSlider::valueChanged, this, &frmMain::slWAVFormScale_Scroll);

    TimerMenuEnabler = new QTimer(this);
    TimerMenuEnabler->setObjectName(QStringLiteral("TimerMenuEnabler"));
    TimerMenuEnabler->setInterval(100);
    connect(TimerMenuEnabler, &QTimer::timeout, this, &frmMain::TimerMenuEnabler_Timer);
    TimerMenuEnabler->start();
}

// A range of 1 ms or more enables Delete and Flatten. A new cursor proposes a pause of the minimum
// pause length for Insert Silence, a marked range its own length.
void frmMain::EDT_SelectionChanged(int available, int begin, int end)
{
    if (available != 1) {
        cbDeleteSelection->setEnabled(false);
        cbFlattenSelection->setEnabled(false);
        return;
    }
    const int length = end - begin;
    const bool range = length >= 1;
    cbDeleteSelection->setEnabled(range);
    cbFlattenSelection->setEnabled(range);
    LabelSelectionBegin->setText(timeText(begin));
    LabelSelectionEnd->setText(timeText(end));
    LabelSelectionDuration->setText(timeText(length));
    if (end == begin)
        txbInsertSilence->setText(txbSilence->text());
    else
        txbInsertSilence->setText(QString::number(length));
}

// Code 3 (Escape in the view): the user drops the selection.
void frmMain::EDT_WaveformNotification(int code, int, int, int, int, int)
{
    int available = 0, begin = 0, end = 0;
    EDT->WaveformDisplay().GetSelection(available, begin, end);
    if (available == 1 && code == sound::notify::ClearRequested)
        EDT->WaveformDisplay().SetSelection(0, 0, 0);
}

// An edit is asked for. Its started event comes later, once the editor gets to it, but every call
// after this one works on the edited sound: an export waiting for the backup's save would cut it at
// the places of the table from before the edit, so it does not start.
void frmMain::editAsked()
{
    exportWaiting_ = false;
}

void frmMain::cbDeleteSelection_Click()
{
    const Selection s = stopAndSaveView(*this);
    if (s.available != 0) {
        editAsked();
        EDT->DeleteRange(s.begin, s.end);
        EDT->WaveformDisplay().SetSelection(0, 0, 0);
    }
}

// Flattening keeps the selection.
void frmMain::cbFlattenSelection_Click()
{
    const Selection s = stopAndSaveView(*this);
    if (s.available != 0) {
        editAsked();
        EDT->Effects().ChangeLevel(s.begin, s.end, 0, 0.0f, 0);
    }
}

// The silence goes to the cursor (or the start of a marked range), without one to the start of
// the recording. A length of nothing, below 1 ms or beyond what the recording can take is refused
// with a message before anything changes: playback, view, selection and recording stay as they are.
void frmMain::cbInsertSilence_Click()
{
    const workbench::InsertLength length = workbench::ReadInsertLength(txbInsertSilence->text(), EDT->GetSoundDuration());
    if (!length.refusal.isEmpty()) {
        ui::MessageBox(length.refusal);
        return;
    }
    const Selection s = stopAndSaveView(*this);
    EDT->WaveformDisplay().SetSelection(0, 0, 0);
    editAsked();
    EDT->InsertSilence(s.available == 1 ? s.begin : 0, length.length);
}

// Undo keeps the saved view: the reload after it shows the range saved by the last edit or row click.
void frmMain::cbUndo_Click()
{
    editAsked();
    EDT->Undo();
}

void frmMain::mnuUndo_Click()
{
    editAsked();
    EDT->Undo();
}

void frmMain::cbZoomIn_Click()
{
    EDT->WaveformDisplay().ZoomIn();
}

void frmMain::mnuZoomIn_Click()
{
    EDT->WaveformDisplay().ZoomIn();
}

void frmMain::cbZoomOut_Click()
{
    EDT->WaveformDisplay().ZoomOut();
}

void frmMain::mnuZoomOut_Click()
{
    EDT->WaveformDisplay().ZoomOut();
}

void frmMain::cbZoomFull_Click()
{
    EDT->WaveformDisplay().ZoomFull();
}

void frmMain::cbZoomSelection_Click()
{
    EDT->WaveformDisplay().ZoomToSelection(1);
}

// 550 − the slider's value is the vertical scale percent (450 gives 100 %). Only the scale field
// of the display settings changes.
void frmMain::slWAVFormScale_Scroll()
{
    sound::DisplaySettings settings{};
    EDT->WaveformDisplay().GetSettings(settings);
    state.VerticalScalePercent = qint16(550 - slWAVFormScale->value());
    slWAVFormScale->setToolTip(QString::number(state.VerticalScalePercent));
    const float scale = float(double(state.VerticalScalePercent) / 100.0);
    std::memcpy(settings.data() + sound::kVerticalScaleOffset, &scale, sizeof scale);
    EDT->WaveformDisplay().SetSettings(settings);
}

// mnuUndo stays enabled whatever the editor says.
void frmMain::TimerMenuEnabler_Timer()
{
    cbUndo->setEnabled(EDT->IsUndoAvailable());
    int available = 0, begin = 0, end = 0;
    EDT->WaveformDisplay().GetSelection(available, begin, end);
    cbZoomSelection->setEnabled(available == 1);
}
