// The number conventions of the program: reading numbers from texts, half-to-even conversion to
// 16- and 32-bit integers, and writing decimal numbers in a locale-independent form.
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace basic {

// The leading number of a text: leading blanks skipped, an optional sign, digits with at most one
// period as decimal separator (whatever the locale), an optional exponent (E or e, optional sign,
// digits). Reading stops at the first other character; 0 when the text does not start with a
// number. Throws std::runtime_error("Overflow") when the number is too large for a double.
double LeadingNumber(const QString& text);

// Takes the whole text as a number in the given locale (the user's by default): blanks around it
// are allowed, group separators of that locale too. Empty when the text is not a number
// (including "inf" and "nan").
std::optional<double> TextAsNumber(const QString& text, const QLocale& locale = QLocale());

// TextAsNumber that throws std::runtime_error("Type mismatch") when the text is not a number.
double TextToNumber(const QString& text, const QLocale& locale = QLocale());

// The nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Throws std::runtime_error("Overflow") when the result lies outside the type's range or the
// value is not a number.
qint16 ToInt16(double value);
qint32 ToInt32(double value);

// ToInt32 that gives empty instead of throwing.
std::optional<qint32> TryToInt32(double value);
// A text taken as a number in the locale and then to the nearest 32-bit integer (halves to even);
// empty when it is not a number or does not fit.
std::optional<qint32> TextAsInt32(const QString& text, const QLocale& locale = QLocale());

// A number in decimal notation with a period as decimal separator and no group separators, up to
// 15 significant digits, whole numbers without a decimal part ("1001", "-0.5", "0.000125",
// "123456789012345"). Never uses an exponent. Throws std::runtime_error("Overflow") for infinity
// and NaN.
QString FormatDecimal(double value);

}  // namespace basic
