#include "platform/db/Connection.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace db {
namespace {

[[noreturn]] void invalidNull()
{
    throw std::runtime_error("Invalid use of Null");
}

[[noreturn]] void typeMismatch()
{
    throw std::runtime_error("Type mismatch");
}

// A text taken as a number: the user's locale first, then the period form the program writes.
bool textAsNumber(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // Where the comma is the decimal sign, "12,5" is read here as 12.5. A text that both forms
    // accept takes the locale's meaning.
    value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // Words such as "inf" can convert successfully, so the result must also be finite.
    return ok && std::isfinite(value);
}

// The nearest whole number, halves to the even neighbour (the default rounding mode).
double roundedWithin(double value, double lowest, double highest)
{
    // Rounding comes before the range check: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and overflows. Halves give 2 for 2.5 and 4 for 3.5.
    const double rounded = std::nearbyint(value);
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(rounded >= lowest && rounded <= highest))
        throw std::runtime_error("Overflow");
    return rounded;
}

}  // namespace

Variant::Variant(double number) : type_(Type::Number), number_(number) {}

Variant::Variant(const QString& text) : type_(Type::Text), text_(text) {}

double Variant::toDouble() const
{
    switch (type_) {
    case Type::Null:
        invalidNull();
    case Type::Number:
        return number_;
    case Type::Text:
        break;
    }
    double value = 0;
    if (!textAsNumber(text_, value))
        typeMismatch();
    return value;
}

QString Variant::toString() const
{
    switch (type_) {
    case Type::Null:
        invalidNull();
    case Type::Text:
        return text_;
    case Type::Number:
        break;
    }
    if (number_ == 0)
        return QStringLiteral("0");  // also for -0
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3". Upper case affects the exponent, as
    // in "1E+15".
    return QString::number(number_, 'g', 15).toUpper();
}

int Variant::toInt() const
{
    return static_cast<int>(roundedWithin(toDouble(), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()));
}

qint16 Variant::toInt16() const
{
    return static_cast<qint16>(roundedWithin(toDouble(), std::numeric_limits<qint16>::min(),
                                             std::numeric_limits<qint16>::max()));
}

bool Variant::toBool() const
{
    if (type_ == Type::Text) {
        const QString trimmed = text_.trimmed();
        if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other texts are judged as numbers: "2" is true, "0" is false, and "abc" throws.
    return toDouble() != 0;
}

bool Variant::isTrue() const
{
    switch (type_) {
    case Type::Null:
        return false;
    case Type::Number:
        // Stricter than toBool: a stored 1 converts to true there but is not equal to True here.
        return number_ == -1;
    case Type::Text:
        break;
    }
    if (text_.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    double value = 0;
    return textAsNumber(text_, value) && value == -1;
}

}  // namespace db
