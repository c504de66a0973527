// The batch edit steps on the file in work: the cuts at the start and the end, the silences after
// the last and before the first audible position brought to their targets, the hiss filter and
// normalization. Each step starts at most one edit of the window's sound editor, whose
// SoundEditDone tells the sequencer which step has finished.
#include "batch/StepChain.h"
#include "batch/frmBatchProcessor.h"

#include "platform/basic/Numbers.h"
#include "platform/sound/SoundEditor.h"
#include "shell/ErrorTrap.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Passed to each ErrorTrap in these steps together with the method's own name.
constexpr const char* kForm = "frmBatchProcessor";

}  // namespace

// Deletes from position 0 up to the length typed in txbCutStart. The duration is read before the
// cut, so vlDuration still holds the uncut length when this method returns; a later step that
// needs the new length has to read it again.
void frmBatchProcessor::Cut_File_Start()
{
    ErrorTrap trap(kForm, "Cut_File_Start");
    trap.run([&] {
        trap.line(10);
        state_.vlDuration = EDTX->GetSoundDuration();
        AppendDebug(QStringLiteral("vlDuration BEFORE Cut_File_Start = ") + QString::number(state_.vlDuration));

        trap.line(20);
        const qint32 length = basic::ToInt32(basic::LeadingNumber(txbCutStart->text()));

        trap.line(30);
        state_.nResult = EDTX->DeleteRange(0, length);
        AppendDebug(QStringLiteral("nResult for Cut_File_Start = ") + QString::number(state_.nResult));
    });
}

// Deletes the tail by turning the typed length into a start position. With a duration of 10000 and
// a cut of 500, the range runs from 9500 to the end; with a duration of 800 and a cut of 1000, the
// difference of -200 is raised to 0 and the whole sound goes.
void frmBatchProcessor::Cut_File_End()
{
    ErrorTrap trap(kForm, "Cut_File_End");
    trap.run([&] {
        trap.line(10);
        // Read afresh, because a cut at the start leaves vlDuration at the length before that cut,
        // and the position below would then lie too far back.
        state_.vlDuration = EDTX->GetSoundDuration();

        trap.line(20);
        // A cut longer than the sound takes all of it; a negative position would mean the end (-1)
        // or the start to the editor, depending on its value.
        const qint32 position =
            std::max(0, basic::ToInt32(state_.vlDuration - basic::LeadingNumber(txbCutEnd->text())));

        trap.line(30);
        state_.nResult = EDTX->DeleteRange(position, -1);
        AppendDebug(QStringLiteral("nResult for Cut_File_End = ") + QString::number(state_.nResult));
    });
}

void frmBatchProcessor::Set_Silence_End()
{
    ErrorTrap trap(kForm, "Set_Silence_End");
    trap.run([&] {
        trap.line(10);
        // The silence already at the end is the duration minus the last audible position: 10000 -
        // 9400 gives 600. Both values must describe the sound in its present state, or the plan
        // works from a wrong length.
        const batch::SilencePlan plan =
            batch::PlanSilence(state_.vlDuration - state_.vlAudibleEnd, state_.vlEndSilenceTarget);
        trap.line(20);
        switch (plan.edit) {
        case batch::SilenceEdit::Remove:
            // Stored before the call, since Remove_Silence_End takes no argument and reads the
            // amount from the state.
            state_.vlSilenceAdjustment = plan.adjustment;
            AppendDebug(QStringLiteral("vlSilenceAdjustment at Remove_End = ") + QString::number(plan.adjustment));
            Remove_Silence_End();
            break;
        case batch::SilenceEdit::Add:
            state_.vlSilenceAdjustment = plan.adjustment;
            AppendDebug(QStringLiteral("vlSilenceAdjustment at Add_End = ") + QString::number(plan.adjustment));
            Add_Silence_End();
            break;
        case batch::SilenceEdit::None:
            // Without an edit the editor reports no completion, so the run has to be moved on from
            // here or it would stop at this file.
            ContinueWithoutEdit();
            break;
        }
    });
}

void frmBatchProcessor::Set_Silence_Start()
{
    ErrorTrap trap(kForm, "Set_Silence_Start");
    trap.run([&] {
        trap.line(10);
        // The end was edited first, which leaves the audible start where detection found it.
        const batch::SilencePlan plan = batch::PlanSilence(state_.vlAudibleStart, state_.vlStartSilenceTarget);
        trap.line(20);
        switch (plan.edit) {
        case batch::SilenceEdit::Remove:
            // The same field served the end step; its value is replaced here, so that edit must be
            // finished first.
            state_.vlSilenceAdjustment = plan.adjustment;
            AppendDebug(QStringLiteral("vlSilenceAdjustment at Remove_Start = ") + QString::number(plan.adjustment));
            Remove_Silence_Start();
            break;
        case batch::SilenceEdit::Add:
            state_.vlSilenceAdjustment = plan.adjustment;
            AppendDebug(QStringLiteral("vlSilenceAdjustment at Add_Start = ") + QString::number(plan.adjustment));
            Add_Silence_Start();
            break;
        case batch::SilenceEdit::None:
            ContinueWithoutEdit();
            break;
        }
    });
}

void frmBatchProcessor::Remove_Silence_End()
{
    ErrorTrap trap(kForm, "Remove_Silence_End");
    trap.run([&] {
        trap.line(10);
        // Limits the removal to the last stretch of the sound: with a duration of 10000 and an
        // adjustment of 100, the range is 9900 to 10000.
        state_.nResult = EDTX->RemoveSilence(state_.vlDuration - state_.vlSilenceAdjustment, state_.vlDuration,
                                             state_.SampleThreshold, 1);
    });
}

void frmBatchProcessor::Add_Silence_End()
{
    ErrorTrap trap(kForm, "Add_Silence_End");
    trap.run([&] {
        trap.line(10);
        // Inserting at the duration appends the silence after the last position, so vlDuration
        // must be the current length.
        state_.nResult = EDTX->InsertSilence(state_.vlDuration, state_.vlSilenceAdjustment);
    });
}

void frmBatchProcessor::Remove_Silence_Start()
{
    ErrorTrap trap(kForm, "Remove_Silence_Start");
    trap.run([&] {
        trap.line(10);
        // Takes the stretch from the very start of the sound, which leaves the silence directly
        // before the audible part in place.
        state_.nResult = EDTX->RemoveSilence(0, state_.vlSilenceAdjustment, state_.SampleThreshold, 1);
    });
}

void frmBatchProcessor::Add_Silence_Start()
{
    ErrorTrap trap(kForm, "Add_Silence_Start");
    trap.run([&] {
        trap.line(10);
        state_.nResult = EDTX->InsertSilence(0, state_.vlSilenceAdjustment);
    });
}

void frmBatchProcessor::Hiss_Filter()
{
    ErrorTrap trap(kForm, "Hiss_Filter");
    trap.run([&] {
        trap.line(10);
        // The range 0 to -1 covers the whole sound.
        state_.nResult = EDTX->Effects().HissFilter(0, -1);
    });
}

void frmBatchProcessor::EDTX_Normalize()
{
    ErrorTrap trap(kForm, "EDTX_Normalize");
    trap.run([&] {
        trap.line(10);
        AppendDebug(QStringLiteral("Enter Normalization"));

        trap.line(20);
        // Only the percent box is read; a level entered in dB takes effect through the live
        // conversion that fills this box.
        const float level = static_cast<float>(basic::TextToNumber(txbNormPerc->text()));

        trap.line(30);
        state_.nResult = EDTX->Effects().Normalize(0, -1, level, 100.0f, 100.0f);
        AppendDebug(QStringLiteral("nResult for Normalization: ") + QString::number(state_.nResult));
    });
}
