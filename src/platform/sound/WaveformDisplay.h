// The waveform view of a sound editor, reached as EDT.WaveformDisplay(): a child widget placed in
// the host's container, its visible range, selection, zoom and display settings. Its events
// (analysis, SelectionChanged, WaveformNotification) are signals of the SoundEditor.
#pragma once

#include "platform/sound/Sequence.h"
#include "platform/sound/SoundTypes.h"

#include <QPointer>

class QWidget;

namespace sound {

class SoundEditor;
class WaveformView;

// Codes of SoundEditor::WaveformNotification (first argument).
namespace notify {
inline constexpr int VisibleRangeChanged = 1;  // arg1, arg2: first and last visible ms
inline constexpr int SelectionMade = 2;        // the mouse let go: arg1, arg2 begin and end ms
inline constexpr int ClearRequested = 3;       // Escape pressed in the view: the user drops the selection
}  // namespace notify

class WaveformDisplay {
public:
    ~WaveformDisplay();

    // Creates the view as a child of parent at the given place, in pixels; a second call moves it.
    int Create(QWidget* parent, int left, int top, int width, int height);
    // Prepares the drawing of the current sound: WaveformAnalysisStarted, Progress, Done follow.
    int AnalyzeWaveform();

    int GetVisibleRange(int& first, int& last) const;
    // (0, -1) shows the whole sound; a range beyond the sound is clamped to it.
    int SetVisibleRange(int first, int last);

    // available 1: a range or a cursor (begin = end) exists.
    int GetSelection(int& available, int& begin, int& end) const;
    // SetSelection(0, 0, 0) clears it; SelectionChanged follows every change.
    int SetSelection(int available, int begin, int end);

    int ZoomIn();
    int ZoomOut();
    int ZoomFull();
    int ZoomToSelection(int option);  // option 1: the whole selection fills the view

    int GetSettings(DisplaySettings& record) const;
    int SetSettings(const DisplaySettings& record);

    QWidget* widget() const;

private:
    friend class SoundEditor;
    friend class WaveformView;
    explicit WaveformDisplay(SoundEditor& editor);

    // Called by the editor.
    void soundChanged(const Sequence& committed);
    void analysed(const Sequence& drawn);
    void playPositionChanged(std::int64_t frame);  // -1: nothing playing

    std::int64_t durationMs() const;
    void setRange(std::int64_t first, std::int64_t last, bool notifyHost);
    void setSelectionFrom(int available, std::int64_t begin, std::int64_t end, bool notifyHost);
    float verticalScale() const;

    SoundEditor& m_editor;
    QPointer<WaveformView> m_view;
    Sequence m_drawn;                  // the sound as last analysed
    std::int64_t m_first = 0;          // visible range, ms
    std::int64_t m_last = 0;
    bool m_wholeSound = true;          // the range follows the sound's length
    int m_available = 0;
    std::int64_t m_selBegin = 0;
    std::int64_t m_selEnd = 0;
    std::int64_t m_playFrame = -1;
    DisplaySettings m_settings{};
};

}  // namespace sound
