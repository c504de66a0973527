/*
 * Checks conversion at 15 twips to a pixel, exact and rounded to whole pixels.
 */
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(Twips, FifteenTwipsMakeOnePixelAndEdgesAreRounded)
{
    EXPECT_DOUBLE_EQ(TwipsToPixels(14075), 14075 / 15.0);
    EXPECT_DOUBLE_EQ(PixelsToTwips(900), 13500);
    EXPECT_EQ(WholePixels(14075), 938);
    EXPECT_EQ(WholePixels(11200), 747);
    EXPECT_EQ(TwipsRect(2000, 2000, 7320, 3885), QRect(133, 133, 488, 259));
    // Two controls that touch in twips touch in pixels too.
    const QRect a = TwipsRect(105, 260, 615, 255);
    // The shared edge is 105 + 615 = 720 twips, pixel 48 for both.
    const QRect b = TwipsRect(720, 260, 1080, 255);
    EXPECT_EQ(a.x() + a.width(), b.x());
}
