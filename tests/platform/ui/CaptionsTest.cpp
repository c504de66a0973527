#include "platform/ui/Captions.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

namespace {

// The row of the frame's top border: the first row, from the top, clearly darker than the frame's
// inside, right of the caption.
int topBorderRow(QGroupBox& frame)
{
    const QImage shot = frame.grab().toImage();
    const int x = frame.width() * 3 / 4; // right of the caption
    const QColor background = shot.pixelColor(x, frame.height() / 2);
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixelColor(x, y).lightness() < background.lightness() - 25)
            return y;
    return -1;
}

}  // namespace

// A control placed 240 twips below a captioned frame's top, as the fixed layouts place the first
// option of a frame, stands clear of the frame's border, which runs through the caption.
TEST(Captions, AFramesBorderRunsThroughItsCaptionClearOfItsFirstControl)
{
    QWidget window;
    window.setFont(ui::DesignFont(8.25));
    auto* frame = new QGroupBox(QStringLiteral("Specifications"), &window);
    frame->setGeometry(ui::TwipsRect(0, 0, 5655, 3135));
    auto* first = new QRadioButton(QStringLiteral("8 kHz"), frame);
    first->setGeometry(ui::TwipsRect(240, 240, 1215, 255));
    ui::FramesThroughCaptions(&window);
    window.show();
    const int border = topBorderRow(*frame);
    ASSERT_GE(border, 0);
    EXPECT_LT(border, first->y()) << "the border stands above the first option";
    EXPECT_LE(border, frame->fontMetrics().height()) << "through the caption, not below it";
}

TEST(Captions, ACheckBoxMadeForTwoLinesWrapsItsCaption)
{
    QWidget window;
    window.setFont(ui::DesignFont(8.25));
    auto* box = new ui::WrappingCheckBox(QStringLiteral("Case Sensitive"), &window);
    box->setGeometry(ui::TwipsRect(0, 0, 975, 375));
    // One that fits on its line keeps its font.
    auto* wide = new ui::WrappingCheckBox(QStringLiteral("Incr. Number (1_)"), &window);
    wide->setGeometry(ui::TwipsRect(0, 600, 1695, 255));
    ui::FitCaptions(&window);
    window.show();
    EXPECT_LE(box->sizeHint().width(), box->width());
    EXPECT_LE(box->sizeHint().height(), box->height());
    // On two lines; one line would need a font far below 7.5 pt.
    EXPECT_GE(box->font().pointSizeF(), 7.5);
    EXPECT_GT(box->sizeHint().height(), box->fontMetrics().height());
    EXPECT_FALSE(wide->wraps());
    EXPECT_DOUBLE_EQ(wide->font().pointSizeF(), 8.25);
}
