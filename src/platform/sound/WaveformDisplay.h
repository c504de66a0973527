// The waveform view of a sound editor, reached as EDT.WaveformDisplay(): a child widget placed in
// the host's container, its visible range, selection, zoom and display settings. Its events
// (analysis, SelectionChanged, WaveformNotification) are signals of the SoundEditor, queued.
#pragma once

#include "platform/sound/Sequence.h"
#include "platform/sound/SoundTypes.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace sound {

class SoundEditor;
class WaveformView;
struct WaveformOverview;

// Codes of SoundEditor::WaveformNotification (first argument); the view raises them for the user.
namespace notify {
inline constexpr int MousePressed = 1;    // arg1: the position clicked, ms
inline constexpr int SelectionMade = 2;   // the mouse button let go: arg1, arg2 the selection's begin and end
inline constexpr int ClearRequested = 3;  // Escape pressed in the view: the user drops the selection
}  // namespace notify

class WaveformDisplay {
public:
    ~WaveformDisplay();

    // Creates the view as a child of parent at the given place, in pixels; a second call moves it.
    int Create(QWidget* parent, int left, int top, int width, int height);
    // Summarises the current sound for drawing: WaveformAnalysisStarted, Progress, Done follow.
    int AnalyzeWaveform();

    int GetVisibleRange(int& first, int& last) const;
    // (0, -1) shows the whole sound; a range reaching beyond the sound is moved and cut to fit it.
    int SetVisibleRange(int first, int last);

    // available 1: a range or a cursor (begin = end) exists.
    int GetSelection(int& available, int& begin, int& end) const;
    // SetSelection(0, 0, 0) clears it; SelectionChanged follows every call.
    int SetSelection(int available, int begin, int end);

    int ZoomIn();                     // half the visible width, around its centre
    int ZoomOut();                    // twice the width, up to the whole sound
    int ZoomFull();
    int ZoomToSelection(int option);  // the selection fills the view; a cursor changes nothing

    int GetSettings(DisplaySettings& record) const;
    int SetSettings(const DisplaySettings& record);

    QWidget* widget() const;

private:
    friend class SoundEditor;
    friend class WaveformView;
    friend class Player;
    explicit WaveformDisplay(SoundEditor& editor);

    // From the editor and the player.
    void soundChanged();
    void soundReplaced();  // a load or a close: what belonged to the old sound goes
    void analysed(std::shared_ptr<const WaveformOverview> overview);
    void playPositionChanged(std::int64_t frame);  // -1: nothing playing

    // From the view.
    void userPress(std::int64_t ms, bool extend);
    void userDrag(std::int64_t ms);
    void userRelease();
    void userEscape();

    const Sequence& sound() const;
    std::int64_t durationMs() const;
    void setRange(std::int64_t first, std::int64_t last);
    void setSelection(int available, std::int64_t begin, std::int64_t end);
    void notifyHost(int code, std::int64_t arg1 = 0, std::int64_t arg2 = 0);
    float verticalScale() const;
    void repaint();

    SoundEditor& m_editor;
    QPointer<WaveformView> m_view;
    std::shared_ptr<const WaveformOverview> m_overview;  // of the sound as last analysed
    std::int64_t m_first = 0;          // visible range, ms
    std::int64_t m_last = 0;
    bool m_wholeSound = true;          // the range follows the sound's length
    int m_available = 0;
    std::int64_t m_selBegin = 0;
    std::int64_t m_selEnd = 0;
    std::int64_t m_anchor = 0;         // where the last plain click put the cursor
    std::int64_t m_playFrame = -1;
    DisplaySettings m_settings{};
};

}  // namespace sound
