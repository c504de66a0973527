// Pause detection: the threshold in dB becomes a percent and then a sample threshold through the
// two hidden boxes, the editor finds the pauses, and the timer after its done event stores them in
// the pause table and in Silences, shows the segment count and has the segment table built.
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/sound/SoundEditor.h"
#include "shell/SettingsConnection.h"
#include "workbench/ChainTexts.h"
#include "workbench/PauseTable.h"
#include "workbench/SegmentRows.h"
#include "workbench/Thresholds.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

void frmMain::cbProcess_Click()
{
    lvAudioDetails->clear();
    repaint();
    StartPauseDetection();
}

void frmMain::StartPauseDetection()
{
    // A table still waiting for the support-only delay belongs to the detection this one replaces.
    ProcessDelayTimer->stop();
    txbCalculating->show();
    repaint();
    state.PauseTable.fill({});

    const auto decibels = workbench::ReadThresholdDecibels(txbThreshold->text());
    if (!decibels) {
        stopChainWithMessage(workbench::kThresholdMessage);
        return;
    }
    const auto minimumPause = workbench::ReadMinimumPause(txbSilence->text());
    if (!minimumPause) {
        stopChainWithMessage(workbench::kMinimumPauseMessage);
        return;
    }
    txbSilencePerc->setText(workbench::ThresholdPercentText(*decibels));
    const double percent = basic::TextToNumber(txbSilencePerc->text());
    txbSilenceThreshold->setText(QString::number(workbench::SampleThreshold(percent)));
    const qint16 threshold = basic::ToInt16(basic::TextToNumber(txbSilenceThreshold->text()));
    // The detection runs after every edit asked for so far: the table it gives fits them all.
    changesSinceDetection_ = 0;
    detectionRunning_ = true;
    EDT->SilencePositionsDetect(threshold, *minimumPause, 0);
}

void frmMain::EDT_SilencePosDetectionDone(int)
{
    EDTTimerSilencePosDetectionDone->start();
}

void frmMain::EDTTimerSilencePosDetectionDone_Timer()
{
    EDTTimerSilencePosDetectionDone->stop();
    if (deferInsideChainStep(EDTTimerSilencePosDetectionDone))
        return;
    const int count = EDT->GetSilencePositionsCount();
    std::vector<workbench::SilencePosition> pauses(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        int start = 0, finish = 0;
        EDT->GetSilencePosition(i, start, finish);
        pauses[std::size_t(i)] = {start, finish};
    }
    // The table keeps the pauses the rows can use (one more than the most rows a script has);
    // Silences and the count take every pause found.
    state.PauseTable.fill({});
    std::copy_n(pauses.begin(), std::min(pauses.size(), state.PauseTable.size()), state.PauseTable.begin());
    {
        struct Closer {
            ~Closer() { ReleaseAdminObjects(); }
        } closer;
        AdminConnection().Open(ConnectionText);
        AdminConnection().ExecuteBatch(workbench::SilencesStatements(pauses));
    }
    txbNberAudioFiles->setText(QString::number(count - 1));

    if (chRecalcTimer->isChecked()) {
        const double delay = workbench::LeadingNumberOrInfinity(txbRecalcTimer->text());
        if (delay >= 1) {
            // The support-only delay keeps "Calculating..." up without holding the event loop: the
            // rest of the step runs from a one-shot timer, which a new detection or load cancels.
            ProcessDelayTimer->start(int(std::min<double>(std::round(delay), INT_MAX)));
            return;
        }
    }
    finishPauseDetection();
}

void frmMain::finishPauseDetection()
{
    ProcessDelayTimer->stop();
    txbCalculating->hide();
    repaint();
    BuildSegmentTable();
    mnuExport->setEnabled(true);
    detectionRunning_ = false;
    // An export asked for just after an edit waited for this table.
    startWaitingWork();
}
