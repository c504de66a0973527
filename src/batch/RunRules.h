// The batch run's rules and texts, apart from the window: the prefix of the file in work, the
// checks of the boxes that the run takes as numbers, whether a file holds anything audible, the
// words of a failed export and the least room it needs, the progress and end captions, and the
// report of the files that were not processed.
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

// A file that is not written: its own path in "Raw_Files" and why ("%1 was not processed: %2.").
QString NotProcessed(const QString& path, const QString& reason);
inline const QString NoSoundAboveThreshold = QStringLiteral("no sound above the threshold");
inline const QString CutLongerThanSound = QStringLiteral("the cut is longer than the sound");

// Whether silence detection found nothing at or above the threshold: the editor then reports the
// audible range (0, 0), and its one pause spans the whole sound.
bool NothingAudible(int first, int last, int pauseCount, int pauseStart, int pauseFinish, int durationMs);

// The words after the code of a failed export. A write failure (9) where the folder has less room
// left than the output needs at the least is told as a full disk.
QString ExportErrorText(int code, qint64 bytesAvailable, qint64 bytesNeeded);
// The fewest bytes an output of this length can take: its samples (or, for MP3, its bit rate);
// for a codec, whose rate the export chooses, the smallest a codec writes (GSM, 1625 bytes/s).
qint64 LeastOutputBytes(int formatIndex, qint64 durationMs, int frequency, int channels, int rateIndex,
                        double mp3BitsPerSecond);

// The box shown at the end of a run that left files unprocessed or in need of attention: one line
// per problem (at most the first 20, then how many more), and where the source files are.
QString RunProblemsReport(const QStringList& problems, const QString& rawFolder);

}  // namespace batch
