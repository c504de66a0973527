#include "workbench/InsertLength.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace workbench {

namespace {

constexpr qint64 kLongestRecording = std::numeric_limits<qint32>::max();

QString tooShort()
{
    return QStringLiteral("Enter the length of silence to insert in milliseconds, at least 1.");
}

QString tooLong()
{
    return QStringLiteral("The silence to insert is too long: a recording can last at most %1 ms.")
        .arg(kLongestRecording);
}

} // namespace

InsertLength ReadInsertLength(const QString& text, qint32 soundDurationMs)
{
    double number = 0;
    try {
        number = basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        // Beyond what a double holds, on one side or the other.
        return {0, text.trimmed().startsWith(QLatin1Char('-')) ? tooShort() : tooLong()};
    }
    // Rounded as ToInt32 would, but a value outside 32 bits is a refusal rather than an error.
    const double rounded = std::nearbyint(number);
    if (rounded < 1)
        return {0, tooShort()};
    if (rounded > double(kLongestRecording - qMax<qint64>(soundDurationMs, 0)))
        return {0, tooLong()};
    return {basic::ToInt32(number), {}};
}

} // namespace workbench
