#include "batch/LevelConversions.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace batch {

namespace {

std::optional<double> Finite(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// One decimal in the locale; a value that rounds to zero shows no minus sign.
QString FormatOneDecimal(double value, QLocale locale, bool grouping)
{
    // The locale is taken by value, so this changes the copy and not the caller's locale.
    locale.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // Without this, -0.04 would be shown as "-0.0".
    if (std::fabs(value) < 0.05)
        value = 0;
    return locale.toString(value, 'f', 1);
}

// The leading number, or none where it overflows.
std::optional<double> Leading(const QString& text)
{
    try {
        return basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

// For -6 dB this is 10^(-0.3) x 100 = 50.1 percent.
std::optional<double> DbToPercent(double dB)
{
    return Finite(std::pow(10.0, dB / 20.0) * 100.0);
}

// For 50 percent: 20 x 3.912 / 2.3026 = 33.98, less 40 gives -6.02 dB. The 40 is 20 x log10(100).
std::optional<double> PercentToDb(double percent)
{
    // The negated comparison also refuses a NaN.
    if (!(percent > 0) || !std::isfinite(percent))
        return std::nullopt;
    // 20 x log10(percent / 100), in the form whose rounding the stored levels were made with.
    return Finite(20.0 * std::log(percent) / 2.30258509299405 - 40.0);
}

std::optional<qint64> ThresholdFromPercentValue(double percent)
{
    const double threshold = std::floor(percent * 32767.0 / 100.0);
    // Tested before the cast, because converting a double that does not fit the integer type is
    // undefined.
    if (!std::isfinite(threshold) || threshold < std::numeric_limits<qint32>::min()
        || threshold > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint64>(threshold);
}

QString FormatNormLevel(double value, const QLocale& locale)
{
    return FormatOneDecimal(value, locale, false);
}

namespace {

// A dB text, taken as a number in the locale, as the percent of its pair.
std::optional<QString> PercentOfDbText(const QString& dBText, const QLocale& locale, bool grouping)
{
    const auto dB = basic::TextAsNumber(dBText, locale);
    const auto percent = dB ? DbToPercent(*dB) : std::nullopt;
    if (!percent)
        return std::nullopt;
    return FormatOneDecimal(*percent, locale, grouping);
}

// A percent text, read by its leading number, as the dB of its pair.
std::optional<QString> DbOfPercentText(const QString& percentText, const QLocale& locale, bool grouping)
{
    const auto percent = Leading(percentText);
    const auto dB = percent ? PercentToDb(*percent) : std::nullopt;
    if (!dB)
        return std::nullopt;
    return FormatOneDecimal(*dB, locale, grouping);
}

}  // namespace

std::optional<QString> SilencePercentText(const QString& dBText, const QLocale& locale)
{
    return PercentOfDbText(dBText, locale, true);
}

std::optional<QString> SilenceDbText(const QString& percentText, const QLocale& locale)
{
    return DbOfPercentText(percentText, locale, true);
}

std::optional<QString> SilenceThresholdText(const QString& percentText, const QLocale& locale)
{
    const auto percent = basic::TextAsNumber(percentText, locale);
    const auto threshold = percent ? ThresholdFromPercentValue(*percent) : std::nullopt;
    if (!threshold)
        return std::nullopt;
    return QString::number(*threshold);
}

std::optional<QString> NormPercentText(const QString& dBText, const QLocale& locale)
{
    return PercentOfDbText(dBText, locale, false);
}

std::optional<QString> NormDbText(const QString& percentText, const QLocale& locale)
{
    return DbOfPercentText(percentText, locale, false);
}

QString PercentTextOnLeaving(const QString& text, const QLocale& locale)
{
    const auto leading = Leading(text);
    // Zero has no logarithm and so no dB partner, whereas 0.001 percent gives -100 dB.
    if (leading && *leading == 0)
        return locale.toString(0.001, 'f', 3);
    return text;
}

QString NormDbTextOnLeaving(const QString& text, const QLocale& locale)
{
    const auto value = basic::TextAsNumber(text, locale);
    if (!value)
        return text;
    return FormatNormLevel(*value, locale);
}

}  // namespace batch
