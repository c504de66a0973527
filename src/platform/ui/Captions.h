// Captions of windows laid out in fixed twips: the font they were designed for (or the nearest
// installed one), captions that shrink a little where the installed font is wider than the design
// font, and a button whose caption wraps onto a second line.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QPushButton>

namespace ui {

// A sans-serif font of the design's width class at the given size: the design font where it is
// installed, else the narrowest of its usual stand-ins.
QFont DesignFont(double points);

// Gives every label, check box and option button under root whose caption does not fit its width
// (a wrapping label: its height) a smaller font, in quarter points down to smallestPoints, so that the caption shows
// whole. Controls whose caption fits keep their font.
void FitCaptions(QWidget* root, double smallestPoints = 6.5);

// Gives every captioned frame (group box) under root a border that runs through the middle of its
// caption, as the fixed layouts expect: controls placed just below a frame's top then stand clear
// of the border instead of on it.
void FramesThroughCaptions(QWidget* root);

// A check box that breaks its caption into lines at blanks where it is wider than the room beside
// the box, for the check boxes that the design makes tall enough for two lines.
class WrappingCheckBox : public QCheckBox {
public:
    explicit WrappingCheckBox(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Whether the caption takes more than one line at the box's width.
    bool wraps() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect captionRect() const;
};

// A push button that breaks its caption into lines at blanks where it is wider than the button,
// centred, as the fixed layouts expect of narrow buttons with two-line captions.
class WrappingButton : public QPushButton {
public:
    explicit WrappingButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
