// Level effects of a sound editor, reached as EDT.Effects(): each call is an edit like the
// editor's own (started, progress, SoundEditDone, undoable).
#pragma once

namespace sound {

class SoundEditor;

class Effects {
public:
    // Multiplies the range by level percent (100 keeps it, 0 makes it silence). mode and curve
    // must be 0: a constant level over the whole range.
    int ChangeLevel(int begin, int end, int mode, float level, int curve);
    // Scales the range so that its highest peak reaches level percent of full scale. leftPercent
    // and rightPercent must be 100: both channels take the same gain.
    int Normalize(int begin, int end, float level, float leftPercent, float rightPercent);
    // Takes the hiss out of the range: a low-pass above the voice band (HissFilter.h). A sound whose
    // rate leaves no band above it stays as it is.
    int HissFilter(int begin, int end);

private:
    friend class SoundEditor;
    explicit Effects(SoundEditor& editor) : m_editor(editor) {}
    SoundEditor& m_editor;
};

}  // namespace sound
