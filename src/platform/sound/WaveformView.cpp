#include "platform/sound/WaveformView.h"

#include "platform/sound/SoundEditor.h"
#include "platform/sound/WaveformDisplay.h"
#include "platform/sound/WaveformOverview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace sound {

WaveformView::WaveformView(WaveformDisplay& display, QWidget* parent)
    : QWidget(parent), m_display(display), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scroll->setObjectName(QStringLiteral("WaveformScrollBar"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->hide();
    // Only the user moves it: the program's own updates are made with its signals blocked.
    connect(m_scroll, &QScrollBar::valueChanged, this, &WaveformView::scrolled);
}

void WaveformView::updateScrollBar()
{
    const std::int64_t duration = m_display.durationMs();
    const std::int64_t shown = m_display.m_last - m_display.m_first;
    const bool zoomed = !m_display.m_wholeSound && duration > 0 && shown > 0 && shown < duration;
    if (zoomed) {
        const QSignalBlocker quiet(m_scroll);
        // Milliseconds: an int holds takes of more than 500 hours.
        m_scroll->setRange(0, static_cast<int>(std::min<std::int64_t>(duration - shown, INT_MAX)));
        m_scroll->setPageStep(static_cast<int>(std::min<std::int64_t>(shown, INT_MAX)));
        m_scroll->setSingleStep(static_cast<int>(std::max<std::int64_t>(1, shown / 10)));
        m_scroll->setValue(static_cast<int>(std::min<std::int64_t>(m_display.m_first, INT_MAX)));
    }
    const int h = m_scroll->sizeHint().height();
    m_scroll->setGeometry(0, height() - h, width(), h);
    if (zoomed != m_scroll->isVisible()) {
        m_scroll->setVisible(zoomed);
        update();
    }
}

void WaveformView::scrolled(int first)
{
    // Keeps the zoom and moves the range; neither the selection nor the sound changes.
    m_display.setRange(first, first + (m_display.m_last - m_display.m_first));
}

int WaveformView::lanesBottom() const
{
    return m_scroll->isVisible() ? m_scroll->y() : height();
}

void WaveformView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollBar();
}

void WaveformView::wheelEvent(QWheelEvent* event)
{
    if (!m_scroll->isVisible()) {
        event->ignore();
        return;
    }
    // A notch (120) moves a tenth of the visible width; down and right move later in the sound.
    const QPoint angle = event->angleDelta();
    m_wheelRest += angle.x() != 0 ? -angle.x() : -angle.y();
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches != 0)
        m_scroll->setValue(m_scroll->value() + notches * m_scroll->singleStep());
    event->accept();
}

// Not clamped: a position outside the visible range gives an x outside the widget. With 1000 to
// 3000 ms shown over 400 pixels, 1500 ms lands on 500 * 400 / 2000 = 100.
double WaveformView::xOf(double ms) const
{
    const double span = static_cast<double>(m_display.m_last - m_display.m_first);
    return span > 0.0 ? (ms - static_cast<double>(m_display.m_first)) * width() / span : 0.0;
}

// Rounds to the nearest millisecond and clamps to the visible range, so a drag past the edge stops
// at the range's end: in a 400 pixel view of 1000 to 3000 ms, x = 500 gives 3500, then 3000.
std::int64_t WaveformView::msAt(int x) const
{
    const double span = static_cast<double>(m_display.m_last - m_display.m_first);
    const double ms = static_cast<double>(m_display.m_first) + (width() > 0 ? span * x / width() : 0.0);
    return std::clamp<std::int64_t>(std::llround(ms), m_display.m_first, m_display.m_last);
}

void WaveformView::movePlayLine(std::int64_t oldFrame, std::int64_t newFrame)
{
    const Sequence& seq = m_display.sound();
    if (seq.isNull())
        return;
    for (std::int64_t f : {oldFrame, newFrame}) {
        if (f >= 0) {
            const int x = static_cast<int>(xOf(f * 1000.0 / seq.sampleRate()));
            // The old place is repainted to erase the line, the new one to draw it; two spare
            // columns on either side absorb the truncation of x.
            update(QRect(x - 2, 0, 5, height()));
        }
    }
}

void WaveformView::paintEvent(QPaintEvent* event)
{
    // Only the columns asked for: the play line moves often and repaints a narrow strip.
    const QRect dirty = event->rect();
    QPainter p(this);
    p.setClipRect(dirty);
    p.fillRect(dirty, backgroundColor());
    drawWave(p, std::max(0, dirty.left()), std::min(width() - 1, dirty.right()));
    drawRuler(p);

    const WaveformDisplay& d = m_display;
    if (d.m_available) {
        const double x0 = xOf(static_cast<double>(d.m_selBegin));
        const double x1 = xOf(static_cast<double>(d.m_selEnd));
        if (d.m_selEnd > d.m_selBegin) {
            p.fillRect(QRectF(x0, kRulerHeight, std::max(1.0, x1 - x0), lanesBottom() - kRulerHeight), selectionColor());
        } else {
            p.setPen(cursorColor());
            p.drawLine(QPointF(x0, kRulerHeight), QPointF(x0, lanesBottom()));
        }
    }
    if (d.m_playFrame >= 0 && !d.sound().isNull()) {
        const double ms = d.m_playFrame * 1000.0 / d.sound().sampleRate();
        const double x = xOf(ms);
        p.setPen(playColor());
        p.drawLine(QPointF(x, kRulerHeight), QPointF(x, lanesBottom()));
    }
}

void WaveformView::drawRuler(QPainter& p) const
{
    p.fillRect(QRect(0, 0, width(), kRulerHeight), QColor(44, 50, 58));
    const double span = static_cast<double>(m_display.m_last - m_display.m_first);
    if (span <= 0.0 || width() <= 0)
        return;
    static const std::int64_t steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 15000, 30000,
                                         60000, 120000, 300000, 600000, 900000, 1800000, 3600000, 7200000};
    // Takes the smallest step whose labels stand at least 90 pixels apart, or the largest if none
    // does. For 10 s over 900 pixels, 500 ms gives 45 and 1000 ms gives 90, so 1000 is used.
    std::int64_t step = steps[std::size(steps) - 1];
    for (std::int64_t s : steps) {
        if (s * width() / span >= 90.0) {
            step = s;
            break;
        }
    }
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(200, 205, 210));
    // The first tick is the range's start rounded up to a multiple of the step: 1234 with step 500
    // gives 1500.
    for (std::int64_t t = (m_display.m_first + step - 1) / step * step; t <= m_display.m_last; t += step) {
        const double x = xOf(static_cast<double>(t));
        p.drawLine(QPointF(x, kRulerHeight - 5), QPointF(x, kRulerHeight));
        p.drawText(QPointF(x + 2, kRulerHeight - 5), SoundEditor::FormatPosition(static_cast<int>(t), 0, step < 1000 ? 1 : 0));
    }
}

void WaveformView::drawWave(QPainter& p, int left, int right) const
{
    const Sequence& seq = m_display.sound();
    const int channels = std::max(1, seq.channels());
    const int laneHeight = (lanesBottom() - kRulerHeight) / channels;
    const float scale = m_display.verticalScale();

    p.setPen(QColor(70, 78, 88));
    for (int c = 0; c < channels; ++c) {
        const int mid = kRulerHeight + c * laneHeight + laneHeight / 2;
        p.drawLine(0, mid, width(), mid);
    }
    if (seq.isNull() || seq.frames() == 0 || width() <= 0 || m_display.m_last <= m_display.m_first)
        return;

    const double rate = seq.sampleRate();
    const double first = m_display.m_first * rate / 1000.0;
    const double perPixel = (m_display.m_last - m_display.m_first) * rate / 1000.0 / width();
    const WaveformOverview* overview = m_display.m_overview.get();
    std::vector<std::vector<QLine>> lines(static_cast<std::size_t>(channels));
    for (auto& l : lines)
        l.reserve(static_cast<std::size_t>(width()));
    float lo[2], hi[2];
    for (int x = left; x <= right; ++x) {
        const std::int64_t f0 = static_cast<std::int64_t>(first + x * perPixel);
        const std::int64_t f1 = std::max(f0 + 1, static_cast<std::int64_t>(first + (x + 1) * perPixel));
        if (f0 >= seq.frames())
            break;
        rangePeaks(seq, overview, f0, std::min(f1, seq.frames()), lo, hi);
        for (int c = 0; c < channels; ++c) {
            const int top = kRulerHeight + c * laneHeight;
            const double half = laneHeight / 2.0;
            const double mid = top + half;
            auto y = [&](float v) { return static_cast<int>(std::clamp(mid - v * scale * half, double(top), double(top + laneHeight - 1))); };
            lines[c].emplace_back(x, y(hi[c]), x, y(lo[c]));
        }
    }
    p.setPen(waveColor());
    for (const auto& l : lines)
        p.drawLines(l.data(), static_cast<int>(l.size()));
}

void WaveformView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_display.userPress(msAt(static_cast<int>(event->position().x())), event->modifiers() & Qt::ShiftModifier);
}

void WaveformView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_display.userDrag(msAt(static_cast<int>(event->position().x())));
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // The release point is reported as a last drag before the release, so the selection ends there
    // even if no move event came in between.
    m_display.userDrag(msAt(static_cast<int>(event->position().x())));
    m_display.userRelease();
}

void WaveformView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        m_display.userEscape();
    else if (m_scroll->isVisible() && event->modifiers() == Qt::NoModifier
             && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
        m_scroll->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                             : QAbstractSlider::SliderSingleStepAdd);
    else
        QWidget::keyPressEvent(event);
}

}  // namespace sound
