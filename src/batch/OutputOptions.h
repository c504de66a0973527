// The values behind the batch window's output options: sample rates, channels, the export's format
// and sample-format codes per option, the output file's name, the entries of the bit-rate list,
// and whether an MP3 output can be written as chosen.
#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace sound {
class MP3Settings;
}

namespace batch {

// opFrequency 0 to 7, in Hz; MP3 offers only the first six.
inline constexpr std::array<int, 8> FrequencyValues = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000};
inline constexpr int Mp3FrequencyOptions = 6;
// opChannel 0 and 1.
inline constexpr std::array<int, 2> ChannelValues = {1, 2};

// opFormat 0 to 3 ("WAV", "MP3", "ACM", "AIFF"): the export's OutputFormat and the extension of
// the output file.
inline constexpr std::array<int, 4> OutputFormatCodes = {1, 2, 7, 8};
QString OutputExtension(int formatIndex);
inline constexpr int Mp3FormatIndex = 1;
inline constexpr int CodecFormatIndex = 2;
inline constexpr int AiffFormatIndex = 3;
// opRate 0 to 4 ("8 bits" ... "32 bits floating"): the WAV and AIFF sample-format codes.
inline constexpr std::array<int, 5> WavSampleFormats = {0, 1, 2, 3, 4};
inline constexpr std::array<int, 5> AiffSampleFormats = {0, 2, 3, 4, 5};

// The output file of a listed file: the project folder, the name less its last four characters
// (take01.wav gives take01, clip.aiff gives "clip."; a shorter name gives nothing) and the
// extension of the format.
QString OutputFilePath(const QString& projectFolder, const QString& fileName, int formatIndex);

// A bit-rate list entry: the rate in kbps as a plain decimal number (no trailing zeros, the
// locale's decimal separator if a fraction remains) and " kbps" (128000 gives "128 kbps").
QString BitRateEntry(double bitsPerSecond, const QLocale& locale = QLocale());
// The bit rate of an entry in bits per second: the entry less its " kbps", taken as a number in
// the locale, times 1000. None when the entry is not of that form.
std::optional<double> BitRateOfEntry(const QString& entry, const QLocale& locale = QLocale());

// Why an MP3 output at this sample rate (Hz) and bit-rate entry cannot be written, or none when
// it can: the sample rate must be one MP3 has and the bit rate one of those listed for it.
std::optional<QString> Mp3OutputProblem(int frequency, const QString& bitRateEntry, const sound::MP3Settings& mp3,
                                        const QLocale& locale = QLocale());

}  // namespace batch
