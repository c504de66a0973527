/*
 * Translates sample-format codes into libsndfile subtypes and lists the bit rates and compressed
 * codecs that can be chosen. Unknown codes and sample rates give an empty result instead of an
 * error, so callers have to test for it. The codec list is built by formatsFor on first use and
 * then shared.
 */
#include "platform/sound/OutputFormats.h"

#include <sndfile.h>

namespace sound {

// WAV stores 8-bit samples unsigned, hence PCM_U8 here and PCM_S8 for AIFF.
std::optional<int> wavSubtype(int sampleFormat)
{
    switch (sampleFormat) {
    case 0: return SF_FORMAT_PCM_U8;
    case 1: return SF_FORMAT_PCM_16;
    case 2: return SF_FORMAT_PCM_24;
    case 3: return SF_FORMAT_PCM_32;
    case 4: return SF_FORMAT_FLOAT;
    default: return std::nullopt;
    }
}

// The codes are not those of WAV: 3 is 24-bit here but 32-bit there, and 1 has no entry. A code
// must therefore go to the function of its own container.
std::optional<int> aiffSubtype(int sampleFormat)
{
    switch (sampleFormat) {
    case 0: return SF_FORMAT_PCM_S8;
    case 2: return SF_FORMAT_PCM_16;
    case 3: return SF_FORMAT_PCM_24;
    case 4: return SF_FORMAT_PCM_32;
    case 5: return SF_FORMAT_FLOAT;
    default: return std::nullopt;
    }
}

std::vector<int> mp3Bitrates(int sampleRate)
{
    std::vector<int> kbps;
    switch (sampleRate) {
    case 32000:
    case 44100:
    case 48000:  // MPEG-1
        kbps = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32};
        break;
    case 16000:
    case 22050:
    case 24000:  // MPEG-2
        kbps = {160, 144, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 8};
        break;
    case 8000:
    case 11025:
    case 12000:  // MPEG-2.5, as far as the encoder goes
        kbps = {64, 56, 48, 40, 32, 24, 16, 8};
        break;
    default:
        break;
    }
    // The tables are in kilobits, so 320 becomes 320000.
    for (int& r : kbps)
        r *= 1000;
    return kbps;
}

namespace {

// Mono comes before stereo within each rate, so seven rates with stereo give 14 entries. A name
// reads like "8000 Hz, 4 bit, Mono"; empty bits leave out the middle part.
std::vector<CodecFormat> formatsFor(const std::vector<int>& rates, bool stereo, const QString& bits)
{
    std::vector<CodecFormat> out;
    for (int rate : rates) {
        for (int ch = 1; ch <= (stereo ? 2 : 1); ++ch) {
            QString name = QString::number(rate) + QStringLiteral(" Hz, ");
            if (!bits.isEmpty())
                name += bits + QStringLiteral(", ");
            name += ch == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
            out.push_back({rate, ch, name});
        }
    }
    return out;
}

}  // namespace

const std::vector<Codec>& wavCodecs()
{
    // Initialised once, on the first call; the returned reference stays valid until the program
    // ends. Since callers select by index, reordering entries would change what a given index
    // means.
    static const std::vector<Codec> codecs = [] {
        const std::vector<int> rates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
        const std::vector<int> telephone{8000};
        return std::vector<Codec>{
            {QStringLiteral("IMA ADPCM"), SF_FORMAT_IMA_ADPCM, formatsFor(rates, true, QStringLiteral("4 bit"))},
            {QStringLiteral("Microsoft ADPCM"), SF_FORMAT_MS_ADPCM, formatsFor(rates, true, QStringLiteral("4 bit"))},
            {QStringLiteral("GSM 6.10"), SF_FORMAT_GSM610, formatsFor(telephone, false, QString())},
            {QStringLiteral("G.721 ADPCM"), SF_FORMAT_G721_32, formatsFor(telephone, false, QStringLiteral("4 bit"))},
            {QStringLiteral("A-Law"), SF_FORMAT_ALAW, formatsFor(rates, true, QStringLiteral("8 bit"))},
            {QStringLiteral("u-Law"), SF_FORMAT_ULAW, formatsFor(rates, true, QStringLiteral("8 bit"))},
        };
    }();
    return codecs;
}

}  // namespace sound
