// The load chain: the recording is loaded, analysed for display, padded with one minimum pause at
// its start and one at its end (each pad an edit followed by a new analysis) and then handed to
// pause detection. Every step starts from a one-shot timer that an editor's done event enabled;
// every completed edit later re-enters the chain at the reload step.
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/files/Files.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timers.h"
#include "shell/Support.h"
#include "workbench/ChainTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

namespace {

// Watches the segment table's mouse buttons: which button the last press was, and each release
// (the table still handles both).
class ListMouseWatch : public QObject {
public:
    ListMouseWatch(QObject* parent, std::function<void()> onRelease) : QObject(parent), onRelease_(std::move(onRelease)) {}
    Qt::MouseButton pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            pressed_ = static_cast<QMouseEvent*>(event)->button();
        else if (event->type() == QEvent::MouseButtonRelease)
            onRelease_();
        return false;
    }

private:
    std::function<void()> onRelease_;
    Qt::MouseButton pressed_ = Qt::NoButton;
};

}  // namespace

void frmMain::createChainConnections()
{
    EDTTimerSilencePosDetectionDone = ui::NewOneShotTimer(this, "EDTTimerSilencePosDetectionDone");
    ProcessDelayTimer = ui::NewOneShotTimer(this, "ProcessDelayTimer", 0);
    connect(TimerReload, &QTimer::timeout, this, &frmMain::TimerReload_Timer);
    connect(TimerDisplayWaveform, &QTimer::timeout, this, &frmMain::TimerDisplayWaveform_Timer);
    connect(EDTTimerSilencePosDetectionDone, &QTimer::timeout, this, &frmMain::EDTTimerSilencePosDetectionDone_Timer);
    connect(ProcessDelayTimer, &QTimer::timeout, this, &frmMain::finishPauseDetection);
    connect(EDT, &sound::SoundEditor::SilencePosDetectionDone, this, &frmMain::EDT_SilencePosDetectionDone);
    connect(EDT, &sound::SoundEditor::SoundEditStarted, this, [this] { ++changesSinceDetection_; });
    connect(cbProcess, &QPushButton::clicked, this, &frmMain::cbProcess_Click);
    // A row sounds from the press of the left button on; the release may stop it (play mode 1).
    auto* watch = new ListMouseWatch(this, [this] { lvAudioDetails_MouseUp(); });
    lvAudioDetails->viewport()->installEventFilter(watch);
    connect(lvAudioDetails, &QTreeWidget::itemPressed, this, [this, watch](QTreeWidgetItem* item, int) {
        if (watch->pressed() == Qt::LeftButton)
            lvAudioDetails_ItemClick(item);
    });
}

void frmMain::LoadSourceSound()
{
    // Nothing of the recording held so far may show up once this one has started.
    stopWorkOfTheLoadedRecording();
    ++loadsStarted_;
    EDT->CloseSound();
    state.EditorStage = workbench::kStageInitialLoad;
    EDT->SetLoadOption(0);
    const int result = EDT->LoadSound(QDir(state.LoadedProjectFolder).filePath(state.RecordingFileName));
    if (result != 0) {
        ui::MessageBox(QStringLiteral("Cannot load file ") + state.RecordingFileName + QStringLiteral(" due to error ")
                       + QString::number(EDT->GetLastError()));
        return;
    }
    mnuBackupSourceFile->setEnabled(true);
    try {
        files::CreateFolder(state.LoadedProjectFolder + QStringLiteral("/BU_Source_Files"));
    } catch (const std::runtime_error&) {
        // An existing folder, or one that cannot be made: the load goes on either way.
    }
}

void frmMain::stopWorkOfTheLoadedRecording()
{
    for (QTimer* timer : {TimerReload, TimerDisplayWaveform, EDTTimerSilencePosDetectionDone, ProcessDelayTimer})
        timer->stop();
    detectionRunning_ = false;
    EDT->StopSound();
    txbCalculating->hide();
}

void frmMain::TimerReload_Timer()
{
    TimerReload->stop();
    const int duration = EDT->GetSoundDuration();
    if (duration == 0) {
        EDT->CloseSound();
        txbCalculating->hide();
        return;
    }
    LabelTotalDuration->setText(sound::SoundEditor::FormatPosition(duration, 0, 1));
    LabelTotalDuration->repaint();
    // The chain's next timers may come due while the pending messages are handled; they wait
    // until this step is complete.
    const quint64 load = loadsStarted_;
    ++chainStepDepth_;
    QCoreApplication::processEvents();
    if (load == loadsStarted_)
        EDT->WaveformDisplay().AnalyzeWaveform();
    QCoreApplication::processEvents();
    --chainStepDepth_;
    // A load started meanwhile runs a chain of its own.
    if (load != loadsStarted_)
        return;
    if (chBUSource->isChecked()) {
        // The backup's copy lets the window's events run: the window may be closed meanwhile.
        const QPointer<frmMain> alive(this);
        mnuBackupSourceFile_Click();
        if (alive)
            cbProcess->setEnabled(true);
    }
}

void frmMain::TimerDisplayWaveform_Timer()
{
    TimerDisplayWaveform->stop();
    if (deferInsideChainStep(TimerDisplayWaveform))
        return;
    const workbench::VisibleRange saved = state.SavedVisibleRange;
    if (saved.first != saved.last)
        EDT->WaveformDisplay().SetVisibleRange(saved.first, saved.last);
    else
        EDT->WaveformDisplay().SetVisibleRange(0, -1);

    qint32 length = 0;
    try {
        length = basic::ToInt32(basic::LeadingNumber(txbSilence->text()));
    } catch (const std::runtime_error&) {
        stopChainWithMessage(workbench::kMinimumPauseMessage);
        return;
    }

    if (state.EditorStage == workbench::kStageInitialLoad) {
        txbCalculating->setText(QStringLiteral("Adding Initial Pause..."));
        repaint();
        EDT->InsertSilence(0, length);
        state.EditorStage = workbench::kStageStartSilenceAdded;
    } else if (state.EditorStage == workbench::kStageStartSilenceAdded) {
        txbCalculating->setText(QStringLiteral("Adding Final Pause..."));
        repaint();
        EDT->InsertSilence(EDT->GetSoundDuration(), length);
        state.EditorStage = workbench::kStageEndSilenceAdded;
    } else {
        cbProcess_Click();
    }
}

bool frmMain::deferInsideChainStep(QTimer* timer)
{
    if (chainStepDepth_ == 0)
        return false;
    timer->start();
    return true;
}

void frmMain::stopChainWithMessage(const QString& message)
{
    // No new table comes for an export to wait for.
    exportWaiting_ = false;
    txbCalculating->hide();
    repaint();
    ui::MessageBox(message);
}
