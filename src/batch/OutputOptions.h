// The values behind the batch window's output options and the entries of its bit-rate list.
#pragma once

#include <QLocale>
#include <QString>

#include <array>

namespace batch {

// opFrequency 0 to 7, in Hz; MP3 offers only the first six.
inline constexpr std::array<int, 8> FrequencyValues = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000};
inline constexpr int Mp3FrequencyOptions = 6;
// opChannel 0 and 1.
inline constexpr std::array<int, 2> ChannelValues = {1, 2};

// A bit-rate list entry: the rate in kbps as a plain decimal number (no trailing zeros, the
// locale's decimal separator if a fraction remains) and " kbps" (128000 gives "128 kbps").
QString BitRateEntry(double bitsPerSecond, const QLocale& locale = QLocale());

}  // namespace batch
