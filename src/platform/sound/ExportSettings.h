// The output format of SoundEditor::ExportSound, set by the host before each export:
// OutputFormat (1 WAV, 2 MP3, 7 compressed WAV codec, 8 AIFF) and one settings object per format.
#pragma once

#include "platform/sound/OutputFormats.h"

#include <QString>

#include <vector>

namespace sound {

class WAVSettings {
public:
    int SampleFormat = 1;  // 0 8-bit, 1 16-bit, 2 24-bit, 3 32-bit, 4 32-bit float
};

class AIFFSettings {
public:
    int SampleFormat = 2;  // 0 8-bit, 2 16-bit, 3 24-bit, 4 32-bit, 5 32-bit float
};

class MP3Settings {
public:
    int EncodeMode = 1;            // 1: constant bit rate, the one mode written
    double CBRBitrate = 128000.0;  // bits per second; must be one of the rates listed for the sample rate

    // The constant bit rates at a sample rate (Hz), index 0 the highest; 0 rates for a rate MP3 lacks.
    int GetCBRBitratesCount(int frequency) const;
    int GetCBRBitrate(int frequency, int index) const;  // bits per second; 0 for an index out of range
};

class ACMSettings {
public:
    int CodecMode = 0;    // 0: codec and format chosen by CodecIndex and FormatIndex, the one mode
    int CodecIndex = 0;
    int FormatIndex = 0;

    // Lists the codecs that can be written (IMA ADPCM, Microsoft ADPCM, GSM 6.10, G.721, A-law,
    // u-law, each inside a WAV file); returns their count. The other calls read that list.
    int EnumerateCodecs();
    int GetCodecsCount() const;
    QString GetCodecName(int index) const;
    int GetFormatsCount(int codec) const;
    QString GetFormatName(int codec, int index) const;

private:
    std::vector<Codec> m_codecs;
};

class ExportSettings {
public:
    int OutputFormat = format::WAV;

    sound::WAVSettings& WAVSettings() { return m_wav; }
    sound::MP3Settings& MP3Settings() { return m_mp3; }
    sound::ACMSettings& ACMSettings() { return m_acm; }
    sound::AIFFSettings& AIFFSettings() { return m_aiff; }

private:
    sound::WAVSettings m_wav;
    sound::MP3Settings m_mp3;
    sound::ACMSettings m_acm;
    sound::AIFFSettings m_aiff;
};

}  // namespace sound
