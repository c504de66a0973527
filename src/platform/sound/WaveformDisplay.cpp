#include "platform/sound/WaveformDisplay.h"

#include "platform/sound/SoundEditor.h"
#include "platform/sound/WaveformOverview.h"
#include "platform/sound/WaveformView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

constexpr std::int64_t kMinimumVisibleMs = 10;

// Positions are 64-bit inside but int at the interface; 3000000000 ms is passed on as 2147483647
// instead of wrapping.
int toInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

WaveformDisplay::WaveformDisplay(SoundEditor& editor) : m_editor(editor)
{
    const float one = 1.0f;
    // Copied as bytes because the record is a plain byte array, not a float object.
    std::memcpy(m_settings.data() + kVerticalScaleOffset, &one, sizeof one);
}

WaveformDisplay::~WaveformDisplay()
{
    // If the parent widget has already deleted the view, the QPointer is null and this does
    // nothing.
    delete m_view.data();
}

int WaveformDisplay::Create(QWidget* parent, int left, int top, int width, int height)
{
    if (!parent || width < 0 || height < 0)
        return err::InvalidArgument;
    if (!m_view)
        m_view = new WaveformView(*this, parent);
    else if (m_view->parentWidget() != parent)
        m_view->setParent(parent);
    m_view->setGeometry(left, top, width, height);
    m_view->updateScrollBar();
    m_view->show();
    return 0;
}

QWidget* WaveformDisplay::widget() const
{
    return m_view.data();
}

int WaveformDisplay::AnalyzeWaveform()
{
    return m_editor.startAnalysis();
}

const Sequence& WaveformDisplay::sound() const
{
    return m_editor.m_sound;
}

std::int64_t WaveformDisplay::durationMs() const
{
    return m_editor.GetSoundDuration();
}

void WaveformDisplay::repaint()
{
    if (m_view)
        m_view->update();
}

void WaveformDisplay::notifyHost(int code, std::int64_t arg1, std::int64_t arg2)
{
    SoundEditor* e = &m_editor;
    const int a = toInt(arg1), b = toInt(arg2);
    // The arguments are captured by value, so the host sees the state at the time of the event.
    // With the editor as context, a pending call is dropped if the editor is destroyed first.
    QMetaObject::invokeMethod(e, [e, code, a, b] { emit e->WaveformNotification(code, a, b, 0, 0, 0); }, Qt::QueuedConnection);
}

// Refits range and selection to the new length. With 8000 to 10000 visible and the sound cut to
// 9000 ms, the view moves to 7000 to 9000. The overview is kept although it may describe the
// earlier sound; rangePeaks checks for that.
void WaveformDisplay::soundChanged()
{
    const std::int64_t d = durationMs();
    if (m_wholeSound)
        setRange(0, d);
    else
        setRange(m_first, m_last);
    if (m_available && (m_selBegin > d || m_selEnd > d))
        setSelection(1, std::min(m_selBegin, d), std::min(m_selEnd, d));
    repaint();
}

void WaveformDisplay::soundReplaced()
{
    m_overview.reset();
    // Set before soundChanged, which would otherwise try to keep the old sound's range.
    m_wholeSound = true;
    if (m_available)
        setSelection(0, 0, 0);
    soundChanged();
}

void WaveformDisplay::analysed(std::shared_ptr<const WaveformOverview> overview)
{
    m_overview = std::move(overview);
    repaint();
}

void WaveformDisplay::playPositionChanged(std::int64_t frame)
{
    if (frame == m_playFrame)
        return;
    const std::int64_t old = m_playFrame;
    // Stored before the view is told, so that a repaint finds the new position; the old one is
    // passed along.
    m_playFrame = frame;
    if (m_view)
        m_view->movePlayLine(old, frame);
}

void WaveformDisplay::setRange(std::int64_t first, std::int64_t last)
{
    const std::int64_t d = durationMs();
    std::int64_t width = last - first;
    if (width >= d || d <= 0) {
        m_wholeSound = true;
        m_first = 0;
        m_last = d;
    } else {
        // Keep the width and move the range inside the sound.
        width = std::max(width, std::min(kMinimumVisibleMs, d));
        m_wholeSound = false;
        m_first = std::clamp<std::int64_t>(first, 0, d - width);
        m_last = m_first + width;
    }
    if (m_view)
        m_view->updateScrollBar();
    repaint();
}

int WaveformDisplay::GetVisibleRange(int& first, int& last) const
{
    first = toInt(m_first);
    last = toInt(m_last);
    return 0;
}

int WaveformDisplay::SetVisibleRange(int first, int last)
{
    setRange(first, last == -1 ? durationMs() : last);
    return 0;
}

void WaveformDisplay::setSelection(int available, std::int64_t begin, std::int64_t end)
{
    // Any nonzero value becomes 1, and without a selection both ends are 0, so GetSelection does
    // not return stale positions.
    m_available = available ? 1 : 0;
    m_selBegin = m_available ? begin : 0;
    m_selEnd = m_available ? end : 0;
    repaint();
    SoundEditor* e = &m_editor;
    const int a = m_available, b = toInt(m_selBegin), c = toInt(m_selEnd);
    QMetaObject::invokeMethod(e, [e, a, b, c] { emit e->SelectionChanged(a, b, c); }, Qt::QueuedConnection);
}

int WaveformDisplay::GetSelection(int& available, int& begin, int& end) const
{
    available = m_available;
    begin = toInt(m_selBegin);
    end = toInt(m_selEnd);
    return 0;
}

int WaveformDisplay::SetSelection(int available, int begin, int end)
{
    if (!available) {
        setSelection(0, 0, 0);
        return 0;
    }
    const std::int64_t d = durationMs();
    // -1 stands for the end of the sound and the ends may come in either order: in 5000 ms, (1,
    // -1, 2000) selects 2000 to 5000. The anchor goes to the lower end, from where a later
    // extending click continues.
    const std::int64_t b = std::clamp<std::int64_t>(begin == -1 ? d : begin, 0, d);
    const std::int64_t e = std::clamp<std::int64_t>(end == -1 ? d : end, 0, d);
    m_anchor = std::min(b, e);
    setSelection(1, std::min(b, e), std::max(b, e));
    return 0;
}

void WaveformDisplay::userPress(std::int64_t ms, bool extend)
{
    // An extending press keeps the anchor: with it at 2000, a press at 500 selects 500 to 2000.
    // Without a selection there is nothing to extend, so the press sets a new anchor.
    if (!extend || !m_available)
        m_anchor = ms;
    setSelection(1, std::min(m_anchor, ms), std::max(m_anchor, ms));
    notifyHost(notify::MousePressed, ms);
}

void WaveformDisplay::userDrag(std::int64_t ms)
{
    const std::int64_t b = std::min(m_anchor, ms), e = std::max(m_anchor, ms);
    // Mouse moves within the same millisecond would otherwise queue a SelectionChanged each time.
    if (m_available && b == m_selBegin && e == m_selEnd)
        return;
    setSelection(1, b, e);
}

void WaveformDisplay::userRelease()
{
    notifyHost(notify::SelectionMade, m_selBegin, m_selEnd);
}

void WaveformDisplay::userEscape()
{
    notifyHost(notify::ClearRequested);
}

int WaveformDisplay::ZoomIn()
{
    const std::int64_t width = m_last - m_first;
    const std::int64_t centre = m_first + width / 2;
    // Half the new width: 1000 to 9000 has its centre at 5000 and becomes 3000 to 7000. The floor
    // keeps the range at 10 ms.
    const std::int64_t half = std::max<std::int64_t>(width / 4, kMinimumVisibleMs / 2);
    setRange(centre - half, centre + half);
    return 0;
}

int WaveformDisplay::ZoomOut()
{
    const std::int64_t width = std::max<std::int64_t>(m_last - m_first, kMinimumVisibleMs);
    const std::int64_t centre = m_first + (m_last - m_first) / 2;
    // The old width on each side of the centre doubles the range, 3000 to 7000 becoming 1000 to
    // 9000; setRange fits it to the sound.
    setRange(centre - width, centre + width);
    return 0;
}

int WaveformDisplay::ZoomFull()
{
    setRange(0, durationMs());
    return 0;
}

int WaveformDisplay::ZoomToSelection(int)
{
    if (m_available && m_selEnd > m_selBegin)
        setRange(m_selBegin, m_selEnd);
    return 0;
}

int WaveformDisplay::GetSettings(DisplaySettings& record) const
{
    record = m_settings;
    return 0;
}

int WaveformDisplay::SetSettings(const DisplaySettings& record)
{
    m_settings = record;
    repaint();
    return 0;
}

float WaveformDisplay::verticalScale() const
{
    float scale = 1.0f;
    std::memcpy(&scale, m_settings.data() + kVerticalScaleOffset, sizeof scale);
    // The bytes come from the host unchecked, so NaN, infinity, zero and negative values fall back
    // to 1.0, and larger scales stop at 100.
    return std::isfinite(scale) && scale > 0.0f ? std::min(scale, 100.0f) : 1.0f;
}

}  // namespace sound
