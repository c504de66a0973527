/*
 * Reads the pause-detection texts and computes the threshold from them; 0 dB, the highest level
 * accepted, gives 100 percent and so 32767, the largest 16-bit sample.
 */
#include "workbench/Thresholds.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <stdexcept>

namespace workbench {

std::optional<double> ReadThresholdDecibels(const QString& text, const QLocale& locale)
{
    const auto decibels = basic::TextAsNumber(text, locale);
    if (!decibels || *decibels > 0)
        return std::nullopt;
    return decibels;
}

QString ThresholdPercentText(double decibels, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(std::pow(10.0, decibels / 20.0) * 100.0, 'f', 1);
}

qint32 SampleThreshold(double percent)
{
    // For -35 dB the displayed 1.8 gives 1.8 × 32767 / 100 = 589.8, cut to 589.
    return static_cast<qint32>(std::floor(percent * 32767.0 / 100.0));
}

std::optional<qint32> ReadMinimumPause(const QString& text, const QLocale& locale)
{
    return basic::TextAsInt32(text, locale);
}

}  // namespace workbench
