#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"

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

TEST(WindowGeometry, AFrameKeepsItsSizeWhereItFitsTheAvailableAreaElseTakesTheArea)
{
    struct Case {
        const char* what;
        QRect client;
        QMargins decoration;
        QRect available;
        QRect fitted;
    };
    const QMargins none, titled(4, 30, 4, 4);
    const Case cases[] = {
        {"fits", {0, 0, 938, 747}, none, {0, 0, 1600, 1200}, {0, 0, 938, 747}},
        {"fits with its title bar", {100, 80, 938, 700}, titled, {0, 0, 1366, 768}, {100, 64, 938, 700}},
        {"too tall with its title bar", {0, 0, 938, 747}, titled, {0, 0, 1366, 768}, {4, 30, 938, 734}},
        {"150 % on 1366 x 768 below a panel", {0, 0, 1407, 1120}, none, {0, 32, 1366, 736}, {0, 32, 1366, 736}},
        {"too wide only", {50, 0, 1876, 500}, none, {0, 0, 1600, 1200}, {0, 0, 1600, 500}},
        {"no screen", {0, 0, 938, 747}, none, {}, {0, 0, 938, 747}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitOnScreen(c.client, c.decoration, c.available), c.fitted) << c.what;
}
