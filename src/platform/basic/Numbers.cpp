/*
 * Turns texts into numbers, numbers into 16- and 32-bit integers, and numbers back into decimal
 * text. Reading takes two paths: LeadingNumber scans as far as it can with a fixed period, while
 * TextAsNumber needs the whole text to be valid in a locale. The integer conversions share
 * RoundHalfEven and one range check. The throwing forms and those that return an empty optional
 * are built on each other, so a changed rule reaches both.
 */
#include "platform/basic/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace basic {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Works from the floor, so negatives follow the same path: -2.5 has floor -3 and fraction 0.5, and
// as -3 is odd the result is -2. Infinity comes out as infinity and is caught by the caller's
// range check.
double RoundHalfEven(double value)
{
    if (std::isnan(value))
        throw std::runtime_error("Overflow");
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename Int>
Int ToInteger(double value)
{
    const double rounded = RoundHalfEven(value);
    // The range is tested after rounding and before the cast, which would be undefined for a value
    // that does not fit. For 16 bits 32767.4 gives 32767, but 32767.5 rounds to 32768 and throws.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        throw std::runtime_error("Overflow");
    return static_cast<Int>(rounded);
}

}  // namespace

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;

    QByteArray number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    bool digits = false;
    while (i < n && IsDigit(text[i])) {
        number += char(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            number += char(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        // The exponent is scanned with its own index and buffer and joined on only if it has
        // digits, so "12e+" still reads as 12.
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            exponent += char(text[j++].unicode());
        }
        bool exponentDigits = false;
        while (j < n && IsDigit(text[j])) {
            exponent += char(text[j++].unicode());
            exponentDigits = true;
        }
        if (exponentDigits)
            number += exponent;
    }
    // from_chars reads the period form whatever the process locale is; it takes no leading '+'.
    const char* first = number.constData();
    const char* last = first + number.size();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // from_chars reports too large and too small alike and leaves value unset, so the exponent's
    // sign decides: "1e-999" gives 0 and "1e999" throws.
    if (result.ec == std::errc::result_out_of_range) {
        if (negativeExponent)
            return 0;
        throw std::runtime_error("Overflow");
    }
    return value;
}

std::optional<double> TextAsNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double TextToNumber(const QString& text, const QLocale& locale)
{
    const auto value = TextAsNumber(text, locale);
    if (!value)
        throw std::runtime_error("Type mismatch");
    return *value;
}

qint16 ToInt16(double value) { return ToInteger<qint16>(value); }

qint32 ToInt32(double value) { return ToInteger<qint32>(value); }

std::optional<qint32> TryToInt32(double value)
{
    try {
        return ToInt32(value);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<qint32> TextAsInt32(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = TextAsNumber(text, locale);
    return value ? TryToInt32(*value) : std::nullopt;
}

QString FormatDecimal(double value)
{
    if (!std::isfinite(value))
        throw std::runtime_error("Overflow");
    // This also catches negative zero, which would otherwise be scaled like any other number.
    if (value == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits ("d.dddddddddddddde±x"), then place the decimal point in the
    // digit string itself, so that no binary rounding comes back in.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.left(e).remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString text;
    // The exponent tells where the point goes: 0.000125 has digits "125" and exponent -4, so three
    // zeros follow "0."; 1200 has "12" and 3, so two zeros are appended; 12.5 has "125" and 1, so
    // the point follows the second digit.
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return value < 0 ? u'-' + text : text;
}

}  // namespace basic
