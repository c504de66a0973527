/*
 * Chooses steps through a chain: each step function tests its own tick and otherwise hands over to
 * the next, so the order is written down once and ends at the export.
 */
#include "batch/StepChain.h"

namespace batch {

Step FirstStep(const StepTicks& ticks, double cutStartLength)
{
    if (ticks.cut)
        return cutStartLength > 0 ? Step::CutStart : Step::CutEnd;
    return StepAfterCuts(ticks);
}

Step StepAfterCuts(const StepTicks& ticks)
{
    return ticks.silences ? Step::DetectSilences : StepAfterSilences(ticks);
}

Step StepAfterSilences(const StepTicks& ticks)
{
    return ticks.hissFilter ? Step::HissFilter : StepAfterHissFilter(ticks);
}

Step StepAfterHissFilter(const StepTicks& ticks)
{
    return ticks.normalize ? Step::Normalize : Step::Export;
}

SilencePlan PlanSilence(qint32 found, qint32 target)
{
    // 800 ms found with a target of 500 removes 300.
    if (found > target)
        return {SilenceEdit::Remove, found - target};
    if (found < target)
        return {SilenceEdit::Add, target - found};
    return {};
}

}  // namespace batch
