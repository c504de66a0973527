// The widget of a WaveformDisplay: draws the sound's per-pixel min/max, one lane per channel,
// under a time ruler, with the selection, the cursor and the play position; turns mouse clicks
// and drags into selections. While zoomed in, a horizontal scroll bar along its bottom edge, the
// mouse wheel and the arrow keys move the visible range.
#pragma once

#include <QWidget>

#include <cstdint>

class QScrollBar;

namespace sound {

class WaveformDisplay;

class WaveformView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRulerHeight = 16;

    WaveformView(WaveformDisplay& display, QWidget* parent);

    // Colours of the drawing.
    static QColor backgroundColor() { return QColor(20, 26, 34); }
    static QColor waveColor() { return QColor(90, 200, 130); }
    static QColor selectionColor() { return QColor(255, 255, 255, 70); }
    static QColor cursorColor() { return QColor(255, 220, 0); }
    static QColor playColor() { return QColor(255, 60, 60); }

    // The x coordinate of a millisecond position in the visible range, and back.
    double xOf(double ms) const;
    std::int64_t msAt(int x) const;
    // Repaints the columns around the play line's old and new place (frame -1: none).
    void movePlayLine(std::int64_t oldFrame, std::int64_t newFrame);
    // Shows the scroll bar while the view shows part of the sound, at the visible range.
    void updateScrollBar();
    QScrollBar* scrollBar() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawRuler(QPainter& p) const;
    void drawWave(QPainter& p, int left, int right) const;
    // The bottom of the lanes: above the scroll bar while it shows.
    int lanesBottom() const;
    void scrolled(int first);

    WaveformDisplay& m_display;
    bool m_dragging = false;
    QScrollBar* m_scroll;
    int m_wheelRest = 0;  // wheel movement short of a whole step
};

}  // namespace sound
