// The catalogue of output formats the export can write: the sample-format codes of WAV and AIFF,
// the constant MP3 bit rates per sample rate (MPEG tables as the encoder accepts them) and the
// compressed WAV codecs with their formats.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace sound {

// Output formats of ExportSettings::OutputFormat.
namespace format {
inline constexpr int WAV = 1;
inline constexpr int MP3 = 2;
inline constexpr int Codec = 7;
inline constexpr int AIFF = 8;
}  // namespace format

// libsndfile subtype of a WAV sample-format code (0 8-bit, 1 16-bit, 2 24-bit, 3 32-bit, 4 float).
std::optional<int> wavSubtype(int sampleFormat);
// libsndfile subtype of an AIFF sample-format code (0 8-bit, 2 16-bit, 3 24-bit, 4 32-bit, 5 float).
std::optional<int> aiffSubtype(int sampleFormat);

// Constant bit rates in bits per second at a sample rate, highest first; empty for a rate MP3 lacks.
std::vector<int> mp3Bitrates(int sampleRate);

struct CodecFormat {
    int sampleRate = 0;
    int channels = 0;
    QString name;
};

struct Codec {
    QString name;
    int subtype = 0;  // libsndfile subtype inside a WAV container
    std::vector<CodecFormat> formats;
};

// The compressed WAV codecs, in a fixed order (the index the host passes back).
const std::vector<Codec>& wavCodecs();

}  // namespace sound
