// The text of a spreadsheet cell's value, written the way the windows expect it: numbers with up
// to 15 significant digits and a period, dates "yyyy-mm-dd", times "hh:mm:ss".
#pragma once

#include <QString>

namespace office {

// "1001", "0.3", "-0.5", "1E+20", "1.5E-07": the shortest form of the value rounded to 15
// significant digits; exponent form from 1E+15 up and below 0.0001.
QString numberText(double value);

// What a number format shows of a value: nothing special, a date (perhaps with a time) or a time
// of day alone.
enum class DateKind { None, Date, Time };
DateKind dateKindOf(int numberFormatId, const QString& formatCode);

// The text of a date serial (days since the workbook's epoch, time of day as the fraction):
// "yyyy-mm-dd", followed by " hh:mm:ss" when it has a time of day; a Time format below one day
// gives "hh:mm:ss" alone. Serials outside the years 1900 to 9999 give their number text.
QString dateText(double serial, DateKind kind, bool epoch1904);

} // namespace office
