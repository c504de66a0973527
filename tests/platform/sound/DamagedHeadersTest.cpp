// Headers whose lengths cannot be true, made here byte by byte around 6.3 s of real sound: each
// take loads whole, or loads what is there and says it ends early with what the header promised,
// or is refused as a damaged file (error 7); never a memory error, never a short load without a
// word. Also MP3s read to the end of their frames whatever their first frame counts.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lame/lame.h>
#include <sndfile.h>

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace err = sound::err;

namespace {

using fixtures::writeBytes;

QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>(v >> (8 * i) & 0xFF);
    return b;
}

QByteArray le64(std::uint64_t v)
{
    return le32(static_cast<std::uint32_t>(v)) + le32(static_cast<std::uint32_t>(v >> 32));
}

void putBe32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * (3 - i)) & 0xFF);
}

// A chunk of a RIFF file: where its header starts and its id and size.
struct Chunk {
    qsizetype at = -1;
    QByteArray id;
    std::uint32_t size = 0;
};

std::optional<Chunk> findChunk(const QByteArray& file, const char* id, bool bigEndian = false)
{
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.constData() + at + 4);
        const std::uint32_t size = bigEndian ? std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                                             : p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
        if (file.mid(at, 4) == id)
            return Chunk{at, file.mid(at, 4), size};
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// The parts of a 16-bit WAV made by libsndfile: its fmt chunk (whole) and its sample bytes.
struct WaveParts {
    QByteArray fmt;
    QByteArray samples;
};

WaveParts partsOf(const QByteArray& wav)
{
    const auto fmt = findChunk(wav, "fmt ");
    const auto data = findChunk(wav, "data");
    if (!fmt || !data)
        return {};
    return {wav.mid(fmt->at, 8 + fmt->size), wav.mid(data->at + 8, data->size)};
}

QByteArray wave(const WaveParts& p, std::uint32_t dataSize)
{
    const QByteArray body = QByteArray("WAVE") + p.fmt + "data" + le32(dataSize) + p.samples;
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// An RF64 whose sizes are in its ds64 chunk; dataSize is what that chunk says the samples take.
QByteArray rf64(const WaveParts& p, std::uint64_t dataSize)
{
    const QByteArray ds64 = "ds64" + le32(28) + le64(0) + le64(dataSize) + le64(0) + le32(0);
    const QByteArray body = QByteArray("WAVE") + ds64 + p.fmt + "data" + le32(0xFFFFFFFFu) + p.samples;
    return "RF64" + le32(0xFFFFFFFFu) + body;
}

// Encodes 16-bit interleaved samples with LAME at a variable bit rate, with or without the Xing
// frame that counts the frames.
QByteArray vbrMp3(const std::vector<short>& samples, int rate, int channels, bool xing)
{
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_VBR(lame, vbr_mtrh);
    lame_set_VBR_quality(lame, 2.0f);
    lame_set_bWriteVbrTag(lame, xing ? 1 : 0);
    lame_set_write_id3tag_automatic(lame, 0);
    QByteArray out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int frames = static_cast<int>(samples.size()) / channels;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    int bytes = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames, buffer.data(),
                                               static_cast<int>(buffer.size()));
    if (bytes > 0)
        out.append(reinterpret_cast<const char*>(buffer.data()), bytes);
    bytes = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (bytes > 0)
        out.append(reinterpret_cast<const char*>(buffer.data()), bytes);
    if (xing) {
        std::vector<unsigned char> tag(4096);
        const std::size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
        out.replace(0, static_cast<qsizetype>(tagBytes), QByteArray(reinterpret_cast<const char*>(tag.data()), static_cast<qsizetype>(tagBytes)));
    }
    lame_close(lame);
    return out;
}

QByteArray withXingFrames(QByteArray mp3, std::uint32_t frames)
{
    const qsizetype at = mp3.indexOf("Xing");
    if (at < 0)
        return {};
    putBe32(mp3, at + 8, frames);  // after the tag and its flags
    return mp3;
}

}  // namespace

TEST(DamagedHeaders, EachLoadsWholeTellsItsShortfallOrIsRefused)
{
    QTemporaryDir dir;
    // Loud noise first, then a quiet tone: an MP3 encoder's bit rate falls after its first frames,
    // so a length guessed from the first frame's rate and the file size is far too short.
    const QString wavPath = dir.filePath(QStringLiteral("base.wav"));
    ASSERT_TRUE(AudioBuilder(48000, 2).noise(2000, 12000).tone(4300, 440, 2000).write(wavPath));
    const WaveParts parts = partsOf(fixtures::fileBytes(wavPath));
    ASSERT_EQ(parts.samples.size(), 302400 * 4);
    const auto samples = parts.samples.size();

    const QString aiffPath = dir.filePath(QStringLiteral("base.aiff"));
    ASSERT_TRUE(AudioBuilder(48000, 2).noise(2000, 12000).tone(4300, 440, 2000).write(aiffPath, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    const QByteArray aiff = fixtures::fileBytes(aiffPath);
    const qsizetype ssnd = aiff.indexOf("SSND");
    const qsizetype comm = aiff.indexOf("COMM");
    ASSERT_GT(ssnd, 0);
    ASSERT_GT(comm, 0);
    QByteArray ssndOffsetHuge = aiff;
    putBe32(ssndOffsetHuge, ssnd + 8, 0xFFFFFFF0u);
    QByteArray commFramesHuge = aiff;
    putBe32(commFramesHuge, comm + 10, 0xFFFFFFFFu);

    std::vector<short> pcm(static_cast<std::size_t>(samples / 2));
    std::memcpy(pcm.data(), parts.samples.constData(), static_cast<std::size_t>(samples));
    const QByteArray counted = vbrMp3(pcm, 48000, 2, true);
    const QByteArray uncounted = vbrMp3(pcm, 48000, 2, false);
    ASSERT_FALSE(counted.isEmpty());
    ASSERT_FALSE(uncounted.isEmpty());
    ASSERT_LT(counted.size(), 200000);  // a small file, whatever its header claims
    const auto mp3Ms = [](std::uint64_t frames) { return static_cast<int>(frames * 1152 * 1000 / 48000); };

    constexpr int kWhole = 6300;
    constexpr int kNone = -1;  // no shortfall
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
        int declaredMs;  // kNone: no word; INT_MAX: "more than"
        int tolerance;   // of the duration and of a promised length below INT_MAX
    };
    const std::vector<Case> cases{
        {"rf64 as written", rf64(parts, samples), 1, kNone, 0},
        {"rf64 ds64 size 2^62", rf64(parts, std::uint64_t(1) << 62), 1, INT_MAX, 0},
        {"rf64 ds64 size 2^64-1", rf64(parts, ~std::uint64_t(0)), 0, kNone, 0},
        {"rf64 ds64 size 0 over the data", rf64(parts, 0), 1, kNone, 0},
        {"rf64 ds64 size twice the data", rf64(parts, 2 * samples), 1, 2 * kWhole, 0},
        {"wav size 0 over the data", wave(parts, 0), 1, kNone, 0},
        {"wav size 0xFFFFFFF0", wave(parts, 0xFFFFFFF0u), 1, static_cast<int>(0xFFFFFFF0ull / 4 * 1000 / 48000), 1},
        {"aiff ssnd offset past its chunk", ssndOffsetHuge, 0, kNone, 0},
        {"aiff comm frames 0xFFFFFFFF over a whole ssnd", commFramesHuge, 1, kNone, 0},
        {"mp3 vbr with its frame count", counted, 1, kNone, 60},
        {"mp3 vbr without a frame count", uncounted, 1, kNone, 60},
        {"mp3 frame count 0", withXingFrames(counted, 0), 1, kNone, 60},
        {"mp3 frame count 100", withXingFrames(counted, 100), 1, kNone, 60},
        {"mp3 frame count 3000000", withXingFrames(counted, 3000000), 1, mp3Ms(3000000), 60},
        {"mp3 frame count 20000000", withXingFrames(counted, 20000000), 1, mp3Ms(20000000), 60},
        {"mp3 frame count 0xFFFFFFFF", withXingFrames(counted, 0xFFFFFFFFu), 1, INT_MAX, 60},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        const QString path = dir.filePath(QStringLiteral("crafted.snd"));
        ASSERT_TRUE(writeBytes(path, c.bytes)) << c.name;
        const Loaded l = loadFresh(path);
        EXPECT_EQ(l.result, c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(l.error, err::UnsupportedFile) << c.name;
            EXPECT_EQ(l.duration, 0) << c.name;
            continue;
        }
        EXPECT_NEAR(l.duration, kWhole, c.tolerance) << c.name;
        EXPECT_EQ(l.shortfall, c.declaredMs != kNone) << c.name;
        if (c.declaredMs != kNone) {
            EXPECT_EQ(l.readMs, l.duration) << c.name;
            if (c.declaredMs == INT_MAX) {
                EXPECT_EQ(l.declaredMs, INT_MAX) << c.name;
            } else {
                EXPECT_NEAR(l.declaredMs, c.declaredMs, c.tolerance) << c.name;
            }
        }
    }
}
