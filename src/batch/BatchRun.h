// The batch run's fixed names and texts: the prefix of the file in work, the checks of the boxes
// that the run takes as numbers, the progress and end captions, and the report of the files that
// were not processed.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace batch {

// The name of the file in work in "Raw_Files" is this prefix followed by its own name.
inline const QString TempPrefix = QStringLiteral("ZZ_TEMP_");

// A length box (ms): its leading number as a whole number of milliseconds, when that lies from
// 0 to 2147483647. None for a number the settings cannot store ("1e999") or the run cannot use.
std::optional<qint32> LengthOfText(const QString& text);
// The message for a length box that LengthOfText refuses.
QString LengthRefused(const QString& text);

// The leading number of a level box for the range checks; a number too large for a double counts
// as infinitely large.
double LevelOfText(const QString& text);
// The silence threshold in sample units for a percentage text taken as a number in the locale:
// the largest whole number not above percent x 32767 / 100. None when the text is no number or
// the threshold lies outside 0 to 32767.
std::optional<qint16> SampleThresholdOfPercent(const QString& text, const QLocale& locale = QLocale());

// "Batch Processing File 2 of 3 ..." after the second of three files.
QString FileProgressCaption(int finishedPosition, int count);
// "3 Files Have Been Processed!"
QString RunDoneCaption(int processed);

// The box shown at the end of a run that left files unprocessed or in need of attention: one line
// per problem (at most the first 20, then how many more), and where the source files are.
QString RunProblemsReport(const QStringList& problems, const QString& rawFolder);

}  // namespace batch
