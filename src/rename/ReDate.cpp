#include "rename/ReDate.h"

#include "platform/basic/Numbers.h"
#include "rename/RenameSteps.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace renaming {

namespace {

// More hours than lie between the years 100 and 9999.
constexpr qint64 kMostHours = 100'000'000;

// Text between single quotes is literal in a Qt format, so marks inside it are skipped. "M/d/yy"
// gives "/" and "dd.MM.yyyy" gives "."; a format of letters and blanks alone gives the fallback.
QString FirstSeparator(const QString& format, const QString& fallback)
{
    bool inQuote = false;
    for (const QChar c : format) {
        if (c == u'\'')
            inQuote = !inQuote;
        else if (!inQuote && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

QString DateFormat(const QLocale& locale)
{
    // The two look-around conditions admit only a run of one or two y. "M/d/yy" becomes
    // "M/d/yyyy", while "yyyy" stays; without them it would match twice and grow to eight.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,2}(?!y)"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

QString TimeFormat(const QLocale& locale)
{
    const QString separator = TimeSeparator(locale);
    return QStringLiteral("HH%1mm%1ss").arg(separator);
}

}  // namespace

std::optional<qint64> HoursOfText(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = basic::TextAsNumber(text, locale);
    // 1.5 fails the floor test, and so does a NaN, which is unequal to itself. The bound is
    // checked before the cast, so the value fits the integer.
    if (!value || *value != std::floor(*value) || std::fabs(*value) > kMostHours)
        return std::nullopt;
    return static_cast<qint64>(*value);
}

std::optional<qint64> HoursOfLeadingNumber(const QString& text)
{
    const std::optional<qint64> hours = WholeLeadingNumber(text);
    // Fractions are already turned away by WholeLeadingNumber; what remains is its wider limit,
    // narrowed here to that of the hours.
    if (!hours || std::llabs(*hours) > kMostHours)
        return std::nullopt;
    return hours;
}

std::optional<QDateTime> ShiftedTime(const QDateTime& time, qint64 hours)
{
    if (!time.isValid() || std::llabs(hours) > kMostHours)
        return std::nullopt;
    const QDateTime local = time.toLocalTime();
    // The clock reading is counted as if it were UTC, which has no clock changes.
    const QDateTime clock = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(hours * 3600);
    if (!clock.isValid() || clock.date().year() < 100 || clock.date().year() > 9999)
        return std::nullopt;
    const QDateTime shifted = LocalClockTime(clock.date(), clock.time(), local.offsetFromUtc());
    if (!shifted.isValid() || shifted.date().year() < 100 || shifted.date().year() > 9999)
        return std::nullopt;
    return shifted;
}

QDateTime LocalClockTime(const QDate& date, const QTime& time, int preferredOffset)
{
    const auto offsetAt = [](qint64 msecs) {
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).offsetFromUtc();
    };
    const auto at = [](qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime); };
    const qint64 clock = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // A moment shows this clock time when the offset in force then is the one that leads to it.
    const auto shows = [&](int offset) { return offsetAt(clock - qint64(offset) * 1000) == offset; };
    if (shows(preferredOffset))
        return at(clock - qint64(preferredOffset) * 1000);
    // Clock changes lie months apart: two days either side are before and after any change near.
    constexpr qint64 kTwoDays = 2 * 86'400'000;
    const int before = offsetAt(clock - kTwoDays);
    const int after = offsetAt(clock + kTwoDays);
    if (shows(before) && shows(after))
        return at(std::min(clock - qint64(before) * 1000, clock - qint64(after) * 1000));
    if (shows(before))
        return at(clock - qint64(before) * 1000);
    if (shows(after))
        return at(clock - qint64(after) * 1000);
    // Skipped: the moment the clock would have shown it without the change, which the changed clock
    // shows the length of the skip later.
    return at(clock - qint64(before) * 1000);
}

QString DateSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString TimeSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString PreviewDateText(const QDateTime& time, const QLocale& locale)
{
    const QString d = DateSeparator(locale);
    const QString t = TimeSeparator(locale);
    const QDate date = time.date();
    const QTime clock = time.time();
    // Pads to two digits, so March 7 gives "03" and "07".
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(date.month()) + d + two(date.day()) + d + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
        + QStringLiteral("  ") + two(clock.hour()) + t + two(clock.minute()) + t + two(clock.second());
}

QString GeneralDateText(const QDateTime& time, const QLocale& locale)
{
    QString text = locale.toString(time.date(), DateFormat(locale));
    const QTime clock = time.time();
    // Only hour, minute and second count: half a second past midnight is still written as a date
    // alone.
    if (clock.hour() != 0 || clock.minute() != 0 || clock.second() != 0)
        text += u' ' + locale.toString(clock, TimeFormat(locale));
    return text;
}

std::optional<QDateTime> ReadGeneralDate(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    // The longer form is tried first. A date alone does not fit it and falls through to the second
    // reading, which adds the midnight that GeneralDateText leaves out.
    const QDateTime withTime = locale.toDateTime(trimmed, DateFormat(locale) + u' ' + TimeFormat(locale));
    if (withTime.isValid())
        return withTime;
    const QDate date = locale.toDate(trimmed, DateFormat(locale));
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    return std::nullopt;
}

}  // namespace renaming
