// The order of a batch file's edit steps: which step comes first, which follows the cuts, the
// silences and the hiss filter, and how much silence a silence step takes away or adds. The window
// runs the steps; these functions only choose.
#pragma once

#include <QtGlobal>

namespace batch {

// The ticked steps, read at the moment of each choice.
struct StepTicks {
    bool cut = false;        // chCutEnd
    bool silences = false;   // chSilenceEnds
    bool hissFilter = false;
    bool normalize = false;
};

enum class Step { CutStart, CutEnd, DetectSilences, HissFilter, Normalize, Export };

// After the load: the cuts (the start when its length is above 0, else the end), else silence
// detection, else the hiss filter, else normalization; the export when nothing is ticked.
Step FirstStep(const StepTicks& ticks, double cutStartLength);
// After the cuts: silence detection, the hiss filter, normalization or the export.
Step StepAfterCuts(const StepTicks& ticks);
// After the start silence: the hiss filter, normalization or the export.
Step StepAfterSilences(const StepTicks& ticks);
// After the hiss filter: normalization or the export.
Step StepAfterHissFilter(const StepTicks& ticks);

// A silence step: the silence found (before the first or after the last audible position) is
// brought to the target by taking away or adding the difference; none when they are equal.
enum class SilenceEdit { None, Remove, Add };
struct SilencePlan {
    SilenceEdit edit = SilenceEdit::None;
    qint32 adjustment = 0;  // ms, positive when there is an edit
};
SilencePlan PlanSilence(qint32 found, qint32 target);

}  // namespace batch
