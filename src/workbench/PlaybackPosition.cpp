/*
 * Computes the progress percent in integers and the scrolled view in doubles, without any state.
 */
#include "workbench/PlaybackPosition.h"

#include "platform/basic/Numbers.h"

#include <algorithm>
#include <limits>

namespace workbench {

int PlaybackPercent(qint32 position, qint32 total)
{
    // The quotient is rounded exactly, in integers: the remainder against half the divisor.
    qint64 numerator = qint64(position) * 100;
    qint64 divisor = total;
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    qint64 quotient = numerator / divisor;
    qint64 remainder = numerator % divisor;
    // Division truncates toward zero, so a negative remainder is turned into a floor quotient with
    // a remainder from 0 up, as the tie test needs.
    if (remainder < 0) {
        quotient -= 1;
        remainder += divisor;
    }
    // 3 of 200 gives quotient 1 and remainder 100, a tie that goes up to 2; 1 of 200 ties at 0 and
    // stays.
    const qint64 twice = 2 * remainder;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += 1;
    return int(std::clamp<qint64>(quotient, 0, 100));
}

namespace {

qint32 nearestMillisecond(double value)
{
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max();
    return basic::ToInt32(std::clamp(value, low, high));
}

} // namespace

std::optional<ViewRange> ScrolledViewRange(qint32 position, qint32 first, qint32 last)
{
    // For a view of 0 to 10000, position 8999 returns nothing and 9000 gives 8000 to 18000. The
    // new end is not limited to the sound's length.
    const double width = double(last) - double(first);
    if (double(position) + 0.1 * width < double(last))
        return std::nullopt;
    return ViewRange{nearestMillisecond(first + 0.8 * width), nearestMillisecond(last + 0.8 * width)};
}

} // namespace workbench
