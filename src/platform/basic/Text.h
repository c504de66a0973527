// Text conventions: the blank-only trim, the error log's time and date forms and the lines of a
// message that lists many items.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

namespace basic {

// Removes leading and trailing blanks (the space character only; tabs and line ends stay).
QString Trim(const QString& text);

// "HH:MM", 24-hour hours and minutes, two digits each ("09:05", "21:40").
QString FormatLogTime(const QTime& time);

// "dd-mmm-yyyy": two-digit day, the locale's abbreviated month name, four-digit year, joined by
// hyphens ("12-Mar-2024" in an English locale).
QString FormatLogDate(const QDate& date, const QLocale& locale = QLocale());

// The lines a message shows of a long list: the first 20, then one line that tells how many more
// ("... and 5 more", followed by ending).
QStringList ListedLines(const QStringList& lines, const QString& ending = {});

}  // namespace basic
