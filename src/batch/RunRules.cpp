#include "batch/RunRules.h"

#include "batch/OutputOptions.h"

#include "platform/basic/Numbers.h"
#include "platform/basic/Text.h"
#include "platform/sound/ErrorWords.h"
#include "platform/sound/SoundTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace batch {

std::optional<qint32> LengthOfText(const QString& text)
{
    try {
        const qint32 ms = basic::ToInt32(basic::LeadingNumber(text));
        if (ms < 0)
            return std::nullopt;
        return ms;
    } catch (const std::runtime_error&) {
        return std::nullopt;  // too large for a double or for 32 bits
    }
}

QString LengthRefused(const QString& text)
{
    return QStringLiteral("\"%1\" cannot be used as a length. Enter a number of milliseconds from 0 to 2147483647.")
        .arg(text);
}

double LevelOfText(const QString& text)
{
    try {
        return basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        return std::numeric_limits<double>::infinity();
    }
}

std::optional<qint16> SampleThresholdOfPercent(const QString& text, const QLocale& locale)
{
    const auto percent = basic::TextAsNumber(text, locale);
    if (!percent)
        return std::nullopt;
    const double threshold = std::floor(*percent * 32767.0 / 100.0);
    if (!(threshold >= 0 && threshold <= 32767))
        return std::nullopt;
    return static_cast<qint16>(threshold);
}

QString FileProgressCaption(int finishedPosition, int count)
{
    return QStringLiteral("Batch Processing File %1 of %2 ...").arg(finishedPosition).arg(count);
}

QString RunDoneCaption(int processed)
{
    return QString::number(processed) + QStringLiteral(" Files Have Been Processed!");
}

QString NotProcessed(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 was not processed: %2.").arg(path, reason);
}

bool NothingAudible(int first, int last, int pauseCount, int pauseStart, int pauseFinish, int durationMs)
{
    return first == 0 && last == 0 && pauseCount == 1 && pauseStart == 0 && pauseFinish == durationMs;
}

QString ExportErrorText(int code, qint64 bytesAvailable, qint64 bytesNeeded)
{
    if (code == sound::err::WriteFailed && bytesAvailable >= 0 && bytesAvailable < bytesNeeded)
        return QStringLiteral("%1 (the disk is full)").arg(code);
    return sound::ErrorWithWords(code);
}

qint64 LeastOutputBytes(int formatIndex, qint64 durationMs, int frequency, int channels, int rateIndex,
                        double mp3BitsPerSecond)
{
    constexpr int kSampleBytes[] = {1, 2, 3, 4, 4};  // opRate 0 to 4
    if (formatIndex == Mp3FormatIndex)
        return qint64(mp3BitsPerSecond / 8 * double(durationMs) / 1000);
    if (formatIndex == CodecFormatIndex)
        return durationMs * 1625 / 1000;
    const int sampleBytes = kSampleBytes[std::clamp(rateIndex, 0, 4)];
    return qint64(double(durationMs) * frequency / 1000) * channels * sampleBytes;
}

QString RunProblemsReport(const QStringList& problems, const QString& rawFolder)
{
    return QStringLiteral("Not every file was processed:\n\n") + basic::ListedLines(problems, QStringLiteral(".")).join(u'\n')
        + QStringLiteral("\n\nThe source files are in %1.").arg(rawFolder);
}

}  // namespace batch
