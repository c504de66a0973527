// Synthetic sound files for tests: exact levels, tones, noise and silences built frame by frame,
// and speech from espeak-ng where it is installed. Sample values are in 16-bit units.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace fixtures {

class AudioBuilder {
public:
    explicit AudioBuilder(int sampleRate = 44100, int channels = 1);

    AudioBuilder& silence(int ms);
    // Every frame at exactly |magnitude|, alternating sign.
    AudioBuilder& level(int ms, int magnitude);
    AudioBuilder& tone(int ms, double frequency, double amplitude);
    AudioBuilder& noise(int ms, double amplitude, unsigned seed = 1);
    // Speaks text with espeak-ng (resampled to this rate); false when espeak-ng is missing.
    bool speech(const QString& text, double gain = 1.0);
    // Keeps one channel of a stereo builder silent from now on (-1: none).
    AudioBuilder& silentChannel(int channel);

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    std::int64_t frames() const { return static_cast<std::int64_t>(m_samples.size()) / m_channels; }
    std::int64_t framesOf(int ms) const { return (static_cast<std::int64_t>(ms) * m_rate + 500) / 1000; }

    // Writes with libsndfile; format is a libsndfile major|subtype, 16-bit WAV by default.
    bool write(const QString& path, int format = 0) const;

private:
    void append(std::int64_t frames, auto valueAt);

    int m_rate;
    int m_channels;
    int m_silentChannel = -1;
    std::vector<double> m_samples;  // interleaved
};

bool espeakAvailable();

// Reads back a file's rate, channels, frame count and libsndfile format; frames -1 when unreadable.
struct FileFacts {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = -1;
    int format = 0;
};
FileFacts readFacts(const QString& path);
// All samples of a file as doubles in 16-bit units, interleaved.
std::vector<double> readSamples(const QString& path);
// A file's bytes, empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes bytes as the whole file; false when that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace fixtures
