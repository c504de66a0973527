/*
 * Turns each level effect into an edit submitted to the sound editor. The lambdas capture their
 * arguments by value, check them, resolve the range against the head's current sound, and put a
 * new sequence in place with head.replace(). When there is nothing to change they return err::None
 * without replacing the sound.
 */
#include "platform/sound/Effects.h"

#include "platform/sound/HissFilter.h"
#include "platform/sound/Positions.h"
#include "platform/sound/SoundEditor.h"

#include <cmath>

namespace sound {

int Effects::ChangeLevel(int begin, int end, int mode, float level, int curve)
{
    return m_editor.submitEdit(op::ChangeLevel, [=](SoundEditor::Head& head, const auto&) {
        // The finite test also rejects NaN, which would pass the comparison with 0.
        if (mode != 0 || curve != 0 || !std::isfinite(level) || level < 0.0f)
            return err::InvalidArgument;
        FrameRange r;
        if (const int e = frameRange(head.sound, begin, end, r))
            return e;
        if (r.length() == 0 || level == 100.0f)
            return err::None;
        // A level of 50 gives a gain of 0.5; level 0 becomes real silence instead of samples
        // multiplied by zero.
        head.replace(level == 0.0f ? head.sound.withSilence(r.begin, r.end)
                                   : head.sound.withGain(r.begin, r.end, level / 100.0f));
        return err::None;
    });
}

int Effects::Normalize(int begin, int end, float level, float leftPercent, float rightPercent)
{
    return m_editor.submitEdit(op::Normalize, [=](SoundEditor::Head& head, const auto&) {
        if (leftPercent != 100.0f || rightPercent != 100.0f || !std::isfinite(level) || level <= 0.0f)
            return err::InvalidArgument;
        FrameRange r;
        if (const int e = frameRange(head.sound, begin, end, r))
            return e;
        const float peak = head.sound.peak(r.begin, r.end);
        // A silent range has no peak to scale from, and dividing by it would fail.
        if (r.length() == 0 || peak <= 0.0f)
            return err::None;
        // Full scale of the integer outputs: 32767 / 32768.
        const double gain = level / 100.0 * (32767.0 / 32768.0) / peak;
        // With level 100 and a peak of 0.5 the gain is about 1.99994. A range already at the
        // wanted level, within rounding, is left alone.
        if (std::fabs(gain - 1.0) < 1e-7)
            return err::None;
        head.replace(head.sound.withGain(r.begin, r.end, static_cast<float>(gain)));
        return err::None;
    });
}

int Effects::HissFilter(int begin, int end)
{
    return m_editor.submitEdit(op::HissFilter, [=](SoundEditor::Head& head, const std::function<bool(int)>& progress) {
        FrameRange r;
        if (const int e = frameRange(head.sound, begin, end, r))
            return e;
        FilterResult filtered = hissFiltered(head.sound, r.begin, r.end, progress);
        // A cancelled run returns an error before head.replace(), so the head keeps its sound.
        if (filtered.cancelled)
            return err::Internal;
        if (filtered.changed)
            head.replace(std::move(filtered.sound));
        return err::None;
    });
}

}  // namespace sound
