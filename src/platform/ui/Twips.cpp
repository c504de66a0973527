/*
 * Rounds twips to whole pixels, rectangles edge by edge.
 */
#include "platform/ui/Twips.h"

#include <cmath>

namespace ui {

int WholePixels(double twips)
{
    return static_cast<int>(std::lround(TwipsToPixels(twips)));
}

QRect TwipsRect(double left, double top, double width, double height)
{
    const int x = WholePixels(left);
    const int y = WholePixels(top);
    // Left 7 and width 16 give edges 0 and 2, hence width 2.
    return QRect(x, y, WholePixels(left + width) - x, WholePixels(top + height) - y);
}

}  // namespace ui
