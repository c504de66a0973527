/*
 * Computes one row of the segment table from the pause table and a script row's word count.
 * MakeSegmentRow takes the times from two neighbouring pauses, gets the projection from
 * ProjectedLength and, where that is present and not 0, has VarianceText word the variance. The
 * functions share no state.
 */
#include "workbench/SegmentRows.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace workbench {

double LeadingNumberOrInfinity(const QString& text)
{
    try {
        return basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        // A pace of plus infinity projects a length of 0, so the row gets no variance; a tolerance
        // of plus infinity is never exceeded.
        const double infinity = std::numeric_limits<double>::infinity();
        return text.trimmed().startsWith(u'-') ? -infinity : infinity;
    }
}

std::optional<qint32> ProjectedLength(const QString& words, double wordsPerMinute, const QLocale& locale)
{
    // The negated comparison also turns away a pace that is NaN.
    if (!(wordsPerMinute > 0))
        return std::nullopt;
    const auto count = basic::TextAsNumber(words, locale);
    if (!count)
        return std::nullopt;
    return basic::TryToInt32(*count * 60000.0 / wordsPerMinute);
}

QString VarianceText(double percent)
{
    // + 0.0 turns a negative zero into zero, which takes the blank.
    const double whole = std::floor(percent) + 0.0;
    const QString digits = basic::FormatDecimal(whole);
    return (whole >= 0 ? QStringLiteral(" ") + digits : digits) + QStringLiteral(" %");
}

SegmentRow MakeSegmentRow(std::span<const SilencePosition> pauses, int row, const QString& words,
                          double wordsPerMinute, double tolerance, const QLocale& locale)
{
    SegmentRow result;
    result.start = PauseAt(pauses, row - 1).FinishAt;
    result.end = PauseAt(pauses, row).StartAt;
    result.actual = qint32(qint64(result.end) - result.start);
    result.projected = ProjectedLength(words, wordsPerMinute, locale);
    if (result.projected && *result.projected != 0) {
        const double projected = *result.projected;
        const double percent = (result.actual - projected) / projected * 100.0;
        result.varianceText = VarianceText(percent);
        // Compares the unrounded percent: 10.4 reads " 10 %" and is still flagged at a tolerance
        // of 10.
        result.flagged = std::fabs(percent) > tolerance;
    }
    return result;
}

std::optional<VisibleRange> RowClickView(qint32 rowStart, qint32 first, qint32 last)
{
    const double width = double(last) - double(first);
    // With 0 to 8000 in view, a row starting at 20000 gives 20000 - 2000 = 18000 to 26000.
    const double from = rowStart - width / 4.0;
    if (!(from > 0))
        return std::nullopt;
    try {
        return VisibleRange{basic::ToInt32(from), basic::ToInt32(rowStart + 3.0 * width / 4.0)};
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace workbench
