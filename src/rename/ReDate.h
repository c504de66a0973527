// Re-dating by a number of hours: the new time, and the date texts the window shows and that its
// SetFileDateTime reads.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace renaming {

// The hours of the hours box: the whole text taken as a number (Preview), or its leading number
// (Re-Date); empty when it is not a whole number.
std::optional<qint64> HoursOfText(const QString& text, const QLocale& locale);
std::optional<qint64> HoursOfLeadingNumber(const QString& text);

// The time a re-dated file gets: the hours added on the local calendar and clock, so 24 hours later
// is the same clock time on the next day, also across a change of daylight-saving time. Where that
// clock time does not exist or exists twice, LocalClockTime decides, preferring the offset from UTC
// of the time given; the fraction of a second stays. Empty when the result falls outside the years
// 100 to 9999.
std::optional<QDateTime> ShiftedTime(const QDateTime& time, qint64 hours);

// The moment at which the local clock shows this date and time. A clock time that the clock skips
// (the spring change) moves forward by the length of the skip; one that it shows twice (the autumn
// change) is the pass with the preferred offset from UTC (in seconds), or else the earlier pass.
QDateTime LocalClockTime(const QDate& date, const QTime& time, int preferredOffset);

// The separators of the locale's short date and time forms ("/" and ":" when it has none).
QString DateSeparator(const QLocale& locale);
QString TimeSeparator(const QLocale& locale);

// "mm/dd/yyyy  hh:mm:ss": month, day and year joined by the locale's date separator, two blanks,
// the 24-hour time joined by its time separator.
QString PreviewDateText(const QDateTime& time, const QLocale& locale);

// The locale's general date form: its short date with a four-digit year, then the time of day with
// seconds unless it is midnight. ReadGeneralDate reads that form back (empty when it is no date).
QString GeneralDateText(const QDateTime& time, const QLocale& locale);
std::optional<QDateTime> ReadGeneralDate(const QString& text, const QLocale& locale);

}  // namespace renaming
