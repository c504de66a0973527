#include "platform/ui/Captions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>

#include <algorithm>

namespace ui {

namespace {

// Whether the control shows its caption whole: on one line within its width, or, for a label that
// wraps, in as many lines as its height holds.
bool CaptionFits(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return true;
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        const QMargins margins = label->contentsMargins();
        return label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right()
                   + 2 * label->margin() + qMax(0, label->indent())
            <= label->width();
    }
    if (const auto* box = dynamic_cast<const WrappingCheckBox*>(control))
        return box->sizeHint().width() <= box->width() && (!box->wraps() || box->sizeHint().height() <= box->height());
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

// The application's style, with a captioned frame's border through the middle of its caption.
class CaptionedFrameStyle : public QProxyStyle {
public:
    CaptionedFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox || !hasCaption(option))
            return r;
        if (part == SC_GroupBoxFrame)
            r.setTop(QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget).center().y());
        else if (part == SC_GroupBoxLabel)
            r.adjust(6, 0, 9, 0); // in from the frame's left edge, with room at the end of the caption
        return r;
    }

    // The base style places a frame below its caption whatever rectangle it is given; this one
    // draws the frame's line where the rectangle says, broken by the base style for the caption.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qobject_cast<const QGroupBox*>(widget);
        if (element != PE_FrameGroupBox || !frame || frame->title().isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        // Broken where the caption stands.
        const QRect caption(option->rect.left() + 3, 0, frame->fontMetrics().horizontalAdvance(frame->title()) + 9,
                            frame->fontMetrics().height() + 1);
        painter->setClipRegion(QRegion(option->rect.adjusted(0, -1, 0, 0)).subtracted(caption));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

private:
    static bool hasCaption(const QStyleOptionComplex* option)
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        return box && (box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty();
    }
};

}  // namespace

void FramesThroughCaptions(QWidget* root)
{
    static QPointer<CaptionedFrameStyle> style;
    if (!style) {
        style = new CaptionedFrameStyle;
        style->setParent(qApp);
    }
    for (QGroupBox* frame : root->findChildren<QGroupBox*>())
        if (!frame->title().isEmpty())
            frame->setStyle(style);
}

WrappingCheckBox::WrappingCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

QRect WrappingCheckBox::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

bool WrappingCheckBox::wraps() const
{
    return QCheckBox::sizeHint().width() > width();
}

QSize WrappingCheckBox::sizeHint() const
{
    const QSize oneLine = QCheckBox::sizeHint();
    const QRect room = captionRect();
    if (oneLine.width() <= width() || room.width() <= 0)
        return oneLine;
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, room.width(), 1000), Qt::AlignLeft | Qt::TextWordWrap,
                                                   text());
    return {room.left() + lines.width(), std::max(oneLine.height(), lines.height())};
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    style()->drawItemText(&painter, captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), caption, QPalette::WindowText);
}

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
