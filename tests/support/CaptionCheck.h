// Finds the controls of a window whose caption the installed fonts cannot show whole: a one-line
// label, check box or option button wider than the control, a wrapping label taller than it, or a
// push button whose caption is wider than the button and is not drawn on more lines.
#pragma once

#include "platform/ui/Captions.h"

#include <QCheckBox>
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

}  // namespace test
