// Text conventions: the blank-only trim and the error log's time and date forms.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace basic {

// Removes leading and trailing blanks (the space character only; tabs and line ends stay).
QString Trim(const QString& text);

// "HH:MM", 24-hour hours and minutes, two digits each ("09:05", "21:40").
QString FormatLogTime(const QTime& time);

// "dd-mmm-yyyy": two-digit day, the locale's abbreviated month name, four-digit year, joined by
// hyphens ("12-Mar-2024" in an English locale).
QString FormatLogDate(const QDate& date, const QLocale& locale = QLocale());

}  // namespace basic
