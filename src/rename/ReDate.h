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

// The local time that many hours of elapsed time later: the time a re-dated file really gets. Across
// a change of daylight-saving time the clock moves one hour more or less (24 hours after 02:30 on
// the day before the spring change is 03:30). Empty when the result falls outside the years 100 to
// 9999.
std::optional<QDateTime> ShiftedTime(const QDateTime& time, qint64 hours);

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
