/*
 * Maps the window's option indexes to file names and checks a chosen MP3 bit rate. BitRateEntry
 * and BitRateOfEntry are inverse to each other and must keep the same suffix and locale, since
 * Mp3OutputProblem reads an entry back to compare it with the rates the encoder settings list.
 */
#include "batch/OutputOptions.h"

#include "batch/BatchFolder.h"

#include "platform/basic/Numbers.h"
#include "platform/sound/ExportSettings.h"

namespace batch {

namespace {

const QString KbpsSuffix = QStringLiteral(" kbps");

}  // namespace

QString OutputExtension(int formatIndex)
{
    switch (formatIndex) {
    case Mp3FormatIndex: return QStringLiteral(".mp3");
    case AiffFormatIndex: return QStringLiteral(".aiff");
    // WAV and ACM (index 2) share this extension.
    default: return QStringLiteral(".wav");
    }
}

QString OutputFilePath(const QString& projectFolder, const QString& fileName, int formatIndex)
{
    // QString::left takes a negative count as the whole string, so a three-character name would
    // otherwise come through uncut.
    return PathInFolder(projectFolder, fileName.left(std::max<qsizetype>(0, fileName.size() - 4))
                                           + OutputExtension(formatIndex));
}

QString BitRateEntry(double bitsPerSecond, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(bitsPerSecond / 1000.0, 'g', 15) + KbpsSuffix;
}

std::optional<double> BitRateOfEntry(const QString& entry, const QLocale& locale)
{
    if (!entry.endsWith(KbpsSuffix))
        return std::nullopt;
    const auto kbps = basic::TextAsNumber(entry.left(entry.size() - KbpsSuffix.size()), locale);
    if (!kbps)
        return std::nullopt;
    return *kbps * 1000.0;
}

std::optional<QString> Mp3OutputProblem(int frequency, const QString& bitRateEntry, const sound::MP3Settings& mp3,
                                        const QLocale& locale)
{
    const int count = mp3.GetCBRBitratesCount(frequency);
    // Handled first, as no entry in the list could help at such a sample rate.
    if (count == 0)
        return QStringLiteral("MP3 files cannot be written at %1 Hz. Choose a sample rate of 48 kHz or below.")
            .arg(frequency);
    if (const auto rate = BitRateOfEntry(bitRateEntry, locale)) {
        // Whole kbps values survive the division and multiplication by 1000 unchanged (128000,
        // 128, 128000), so an exact comparison works.
        for (int i = 0; i < count; ++i)
            if (mp3.GetCBRBitrate(frequency, i) == *rate)
                return std::nullopt;
    }
    return QStringLiteral("The bit rate \"%1\" cannot be written in an MP3 file at %2 Hz. Choose a bit rate from the "
                          "list.")
        .arg(bitRateEntry)
        .arg(frequency);
}

}  // namespace batch
