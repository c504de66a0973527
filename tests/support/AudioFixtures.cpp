#include "AudioFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace fixtures {

AudioBuilder::AudioBuilder(int sampleRate, int channels) : m_rate(sampleRate), m_channels(channels) {}

// valueAt is called once per frame and its value goes to every channel but the silent one, so even
// noise is the same on both sides. The auto parameter makes this a template that only this source
// file can use, and its body has to stand before the calls.
void AudioBuilder::append(std::int64_t frames, auto valueAt)
{
    m_samples.reserve(m_samples.size() + static_cast<std::size_t>(frames * m_channels));
    for (std::int64_t f = 0; f < frames; ++f) {
        const double v = valueAt(f);
        // The default of -1 equals no channel number, so nothing is silenced.
        for (int c = 0; c < m_channels; ++c)
            m_samples.push_back(c == m_silentChannel ? 0.0 : v);
    }
}

AudioBuilder& AudioBuilder::silence(int ms)
{
    append(framesOf(ms), [](std::int64_t) { return 0.0; });
    return *this;
}

AudioBuilder& AudioBuilder::level(int ms, int magnitude)
{
    // The frame count starts at 0 in each call, so a stretch always begins with +magnitude. One
    // millisecond at 44100 is (44100 + 500) / 1000 = 44 frames.
    append(framesOf(ms), [magnitude](std::int64_t f) { return f % 2 ? -magnitude : magnitude; });
    return *this;
}

AudioBuilder& AudioBuilder::tone(int ms, double frequency, double amplitude)
{
    // The phase advance per frame: 441 Hz at a rate of 44100 takes 100 frames for a cycle. Each
    // tone starts at phase zero, wherever the one before it ended.
    const double step = 2.0 * std::numbers::pi * frequency / m_rate;
    append(framesOf(ms), [=](std::int64_t f) { return amplitude * std::sin(step * static_cast<double>(f)); });
    return *this;
}

AudioBuilder& AudioBuilder::noise(int ms, double amplitude, unsigned seed)
{
    // The generator is made anew from the seed in each call, so the same arguments give the same
    // noise again.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    append(framesOf(ms), [&](std::int64_t) { return dist(gen); });
    return *this;
}

AudioBuilder& AudioBuilder::silentChannel(int channel)
{
    m_silentChannel = channel;
    return *this;
}

bool espeakAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

// Samples are appended only as the last step, so a missing program, a run over 30 seconds, an
// error code or an unreadable result returns false and leaves the builder as it was.
bool AudioBuilder::speech(const QString& text, double gain)
{
    if (!espeakAvailable())
        return false;
    // Declared before the process, so it is destroyed after it and the folder outlasts the program
    // that writes there.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return false;
    const FileFacts facts = readFacts(wav);
    const std::vector<double> spoken = readSamples(wav);
    if (facts.frames <= 0)
        return false;
    // Source frames per output frame. Speech at 22050 for a builder at 44100 gives 0.5, so twice
    // as many frames come out, and output frame 3 lies at x = 1.5, halfway between source frames 1
    // and 2.
    const double ratio = static_cast<double>(facts.sampleRate) / m_rate;
    const std::int64_t frames = static_cast<std::int64_t>(static_cast<double>(facts.frames) / ratio);
    append(frames, [&](std::int64_t f) {
        const double x = static_cast<double>(f) * ratio;
        // Points at the first channel of the source frame; other channels are not used. The next
        // index is held at the last frame, so the end blends with itself and does not read past
        // the samples.
        const std::size_t i = static_cast<std::size_t>(x) * facts.channels;
        const std::size_t j = std::min(i + facts.channels, spoken.size() - facts.channels);
        const double t = x - std::floor(x);
        return gain * (spoken[i] * (1.0 - t) + spoken[j] * t);
    });
    return true;
}

bool AudioBuilder::write(const QString& path, int format) const
{
    SF_INFO info{};
    info.samplerate = m_rate;
    info.channels = m_channels;
    info.format = format ? format : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const std::int64_t n = static_cast<std::int64_t>(m_samples.size());
    sf_count_t written = 0;
    // The MP3 writer scales 16-bit input wrongly; it takes float as it should.
    const int subtype = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG ? SF_FORMAT_FLOAT : (info.format & SF_FORMAT_SUBMASK);
    switch (subtype) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32: {
        // libsndfile takes int samples at full 32-bit scale, so the 16-bit value moves to the
        // upper half: 1000 becomes 65536000. Clamping first keeps the product in range, as -32768
        // * 65536 is exactly the smallest int.
        std::vector<int> v(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            v[i] = static_cast<int>(std::clamp(std::nearbyint(m_samples[i]), -32768.0, 32767.0)) * 65536;
        written = sf_write_int(f, v.data(), n);
        break;
    }
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: {
        // Full scale is 1.0 here, so 16384 becomes 0.5. Nothing is rounded or clamped on this
        // path.
        std::vector<float> v(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            v[i] = static_cast<float>(m_samples[i] / 32768.0);
        written = sf_write_float(f, v.data(), n);
        break;
    }
    default: {
        // Subtypes without a case of their own are fed 16-bit samples. Values are rounded and then
        // clamped, so 40000 becomes 32767 and does not wrap.
        std::vector<short> v(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            v[i] = static_cast<short>(std::clamp(std::nearbyint(m_samples[i]), -32768.0, 32767.0));
        written = sf_write_short(f, v.data(), n);
        break;
    }
    }
    // sf_close comes first in the condition, so the file is closed even after a short write.
    return sf_close(f) == 0 && written == n;
}

FileFacts readFacts(const QString& path)
{
    FileFacts facts;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return facts;
    facts.sampleRate = info.samplerate;
    facts.channels = info.channels;
    facts.format = info.format;
    // Count by decoding: compressed formats may only estimate their length in the header.
    std::vector<float> buffer(static_cast<std::size_t>(4096 * info.channels));
    std::int64_t frames = 0;
    // The count is in frames while the buffer holds 4096 frames times the channels; a result of 0
    // ends the loop.
    for (sf_count_t got; (got = sf_readf_float(f, buffer.data(), 4096)) > 0;)
        frames += got;
    facts.frames = frames;
    sf_close(f);
    return facts;
}

// Returns an empty list when the file cannot be opened. libsndfile gives values around ±1.0, so
// the factor 32768 brings them back to the builder's units: 0.5 becomes 16384.
std::vector<double> readSamples(const QString& path)
{
    std::vector<double> out;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return out;
    std::vector<double> buffer(static_cast<std::size_t>(4096 * info.channels));
    for (sf_count_t got; (got = sf_readf_double(f, buffer.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            out.push_back(buffer[static_cast<std::size_t>(i)] * 32768.0);
    sf_close(f);
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace fixtures
