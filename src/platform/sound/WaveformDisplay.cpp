#include "platform/sound/WaveformDisplay.h"

#include "platform/sound/SoundEditor.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

constexpr std::int64_t kMinimumVisibleMs = 10;

}  // namespace

WaveformDisplay::WaveformDisplay(SoundEditor& editor) : m_editor(editor)
{
    const float one = 1.0f;
    std::memcpy(m_settings.data() + kVerticalScaleOffset, &one, sizeof one);
}

WaveformDisplay::~WaveformDisplay() = default;

std::int64_t WaveformDisplay::durationMs() const
{
    return m_editor.GetSoundDuration();
}

void WaveformDisplay::soundChanged(const Sequence&)
{
    const std::int64_t d = durationMs();
    if (m_wholeSound) {
        m_first = 0;
        m_last = d;
    } else {
        setRange(m_first, m_last, false);
    }
    if (m_available && (m_selBegin > d || m_selEnd > d))
        setSelectionFrom(1, std::min(m_selBegin, d), std::min(m_selEnd, d), true);
}

void WaveformDisplay::setRange(std::int64_t first, std::int64_t last, bool)
{
    const std::int64_t d = durationMs();
    std::int64_t width = last - first;
    if (width >= d || d <= 0) {
        m_wholeSound = true;
        m_first = 0;
        m_last = d;
        return;
    }
    width = std::max(width, std::min(kMinimumVisibleMs, d));
    first = std::clamp<std::int64_t>(first, 0, d - width);
    m_wholeSound = false;
    m_first = first;
    m_last = first + width;
}

int WaveformDisplay::GetVisibleRange(int& first, int& last) const
{
    first = static_cast<int>(m_first);
    last = static_cast<int>(m_last);
    return 0;
}

int WaveformDisplay::SetVisibleRange(int first, int last)
{
    if (first == 0 && last == -1)
        setRange(0, durationMs(), true);
    else
        setRange(first, last == -1 ? durationMs() : last, true);
    return 0;
}

void WaveformDisplay::setSelectionFrom(int available, std::int64_t begin, std::int64_t end, bool notifyHost)
{
    m_available = available ? 1 : 0;
    m_selBegin = m_available ? begin : 0;
    m_selEnd = m_available ? end : 0;
    if (notifyHost)
        emit m_editor.SelectionChanged(m_available, static_cast<int>(m_selBegin), static_cast<int>(m_selEnd));
}

int WaveformDisplay::GetSelection(int& available, int& begin, int& end) const
{
    available = m_available;
    begin = static_cast<int>(m_selBegin);
    end = static_cast<int>(m_selEnd);
    return 0;
}

int WaveformDisplay::SetSelection(int available, int begin, int end)
{
    if (!available) {
        setSelectionFrom(0, 0, 0, true);
        return 0;
    }
    const std::int64_t d = durationMs();
    const std::int64_t b = std::clamp<std::int64_t>(begin == -1 ? d : begin, 0, d);
    const std::int64_t e = std::clamp<std::int64_t>(end == -1 ? d : end, 0, d);
    setSelectionFrom(1, std::min(b, e), std::max(b, e), true);
    return 0;
}

int WaveformDisplay::ZoomIn()
{
    const std::int64_t width = m_last - m_first;
    const std::int64_t centre = m_first + width / 2;
    const std::int64_t half = std::max<std::int64_t>(width / 4, kMinimumVisibleMs / 2);
    setRange(centre - half, centre + half, true);
    return 0;
}

int WaveformDisplay::ZoomOut()
{
    const std::int64_t width = m_last - m_first;
    const std::int64_t centre = m_first + width / 2;
    setRange(centre - width, centre + width, true);
    return 0;
}

int WaveformDisplay::ZoomFull()
{
    setRange(0, durationMs(), true);
    return 0;
}

int WaveformDisplay::ZoomToSelection(int)
{
    if (m_available && m_selEnd > m_selBegin)
        setRange(m_selBegin, m_selEnd, true);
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
    return 0;
}

float WaveformDisplay::verticalScale() const
{
    float scale = 1.0f;
    std::memcpy(&scale, m_settings.data() + kVerticalScaleOffset, sizeof scale);
    return std::isfinite(scale) && scale > 0.0f ? std::min(scale, 100.0f) : 1.0f;
}

}  // namespace sound
