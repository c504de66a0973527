// Finds the controls of a window whose caption the installed fonts cannot show whole: a one-line
// label, check box or option button wider than the control, a wrapping label taller than it, or a
// push button whose caption is wider than the button and is not drawn on more lines.
#pragma once

#include "platform/ui/Captions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTextDocument>

namespace test {

inline QStringList CutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        bool whole = true;
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            caption = label->text();
            if (caption.isEmpty() || Qt::mightBeRichText(caption))
                continue;
            whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                      : label->fontMetrics().horizontalAdvance(caption) <= label->contentsRect().width();
        } else if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
            caption = static_cast<const QAbstractButton*>(control)->text();
            whole = caption.isEmpty() || control->sizeHint().width() <= control->width();
            if (const auto* box = dynamic_cast<const ui::WrappingCheckBox*>(control); box && box->wraps())
                whole = whole && box->sizeHint().height() <= box->height();
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            caption = button->text();
            const int room = button->width() - 6;
            if (button->fontMetrics().horizontalAdvance(caption.trimmed()) <= room)
                continue;
            const QRect lines = button->fontMetrics().boundingRect(QRect(0, 0, room, 1000),
                                                                   Qt::AlignCenter | Qt::TextWordWrap, caption);
            whole = dynamic_cast<const ui::WrappingButton*>(button) && lines.width() <= room
                && lines.height() <= button->height() - 4;
        } else {
            continue;
        }
        if (!whole)
            cut << QStringLiteral("%1 \"%2\"").arg(control->objectName(), caption);
    }
    return cut;
}

// The row where a frame's top border is drawn: at three quarters of its width (right of the
// caption), the first row that differs from the row above the frame.
inline int FrameTopBorderRow(const QGroupBox* frame)
{
    const QImage shot = const_cast<QGroupBox*>(frame)->grab().toImage();
    const int x = frame->width() * 3 / 4;
    for (int y = 1; y < shot.height(); ++y)
        if (shot.pixelColor(x, y) != shot.pixelColor(x, 0))
            return y;
    return -1;
}

// The shown controls of a window that stand on the top border or the caption of the captioned frame
// (group box) that holds them.
inline QStringList ControlsOnFrameBorders(const QWidget* window)
{
    QStringList on;
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty() || !frame->isVisibleTo(window))
            continue;
        const int border = FrameTopBorderRow(frame);
        const QRect caption(0, 0, frame->fontMetrics().horizontalAdvance(frame->title()) + 12,
                            frame->fontMetrics().height());
        for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(window))
                continue;
            const QRect r = control->geometry();
            if (r.top() <= border || r.intersects(caption))
            {
                const auto* button = qobject_cast<const QAbstractButton*>(control);
                const QString name = !control->objectName().isEmpty() ? control->objectName()
                                     : button                          ? button->text()
                                                                       : QString::fromLatin1(control->metaObject()->className());
                on << QStringLiteral("%1 in \"%2\"").arg(name, frame->title());
            }
        }
    }
    return on;
}

}  // namespace test
