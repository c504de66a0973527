/*
 * Measures captions against their controls and lowers the font step by step until they fit, sets
 * up the preferred font, and paints a button with a wrapped caption. Fitting depends on the
 * control's present size, so it has to run after the layout is placed.
 */
#include "platform/ui/Captions.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>

namespace ui {

namespace {

// Whether the control shows its caption whole: on one line within its width, or, for a label that
// wraps, in as many lines as its height holds.
bool CaptionFits(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Rich text cannot be measured by plain font metrics, so such labels are left alone.
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return true;
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        const QMargins margins = label->contentsMargins();
        return label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right()
                   + 2 * label->margin() + qMax(0, label->indent())
            <= label->width();
    }
    // The size hint includes the indicator and its spacing, which the text width alone would miss.
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return static_cast<const QAbstractButton*>(control)->text().isEmpty()
            || control->sizeHint().width() <= control->width();
    return true;
}

void FitCaption(QWidget* control, double smallestPoints)
{
    // Polishing may still change the font the caption is measured in.
    control->ensurePolished();
    if (CaptionFits(control))
        return;
    QFont font = control->font();
    // A font set in pixels reports a point size of -1 and is not shrunk.
    if (font.pointSizeF() <= 0)
        return;
    // From 8 points down to 6.5 this tries at most six sizes, 7.75 first. If none fits, the
    // smallest one tried stays set.
    while (font.pointSizeF() - 0.25 >= smallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        control->setFont(font);
        if (CaptionFits(control))
            return;
    }
}

}  // namespace

QFont DesignFont(double points)
{
    QFont font;
    // Families are tried in this order; the style hint guides the choice when none is installed.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void FitCaptions(QWidget* root, double smallestPoints)
{
    for (QWidget* control : root->findChildren<QWidget*>())
        FitCaption(control, smallestPoints);
}

WrappingButton::WrappingButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the text removed the style draws only the button itself; it would put the caption on a
    // single line, so that is drawn separately with word wrap.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), caption,
                          QPalette::ButtonText);
}

}  // namespace ui
