// Sample storage at the source's own width: every source format loads, edits, undoes and exports
// bit-exact, and a read on several threads gives exactly the frames of one handle's read, whatever
// the file's chunk layout and however its length divides into blocks.
#include "EditorHarness.h"

#include "platform/sound/BlockReading.h"
#include "platform/sound/ParallelRead.h"
#include "platform/sound/SoundFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <vector>

using sound::SoundEditor;

namespace {

// More than four blocks and not a whole number of them: the uncompressed ones are read in parallel.
constexpr std::int64_t kFrames = sound::kBlockFrames * 4 + 1001;

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<int> ints;      // as libsndfile gives them, left-justified in 32 bits
    std::vector<float> floats;  // for float files
};

Decoded decode(const QString& path, bool asFloat)
{
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return d;
    d.rate = info.samplerate;
    d.channels = info.channels;
    if (asFloat) {
        d.floats.resize(static_cast<std::size_t>(info.frames * info.channels));
        d.floats.resize(static_cast<std::size_t>(sf_readf_float(f, d.floats.data(), info.frames) * info.channels));
    } else {
        d.ints.resize(static_cast<std::size_t>(info.frames * info.channels));
        d.ints.resize(static_cast<std::size_t>(sf_readf_int(f, d.ints.data(), info.frames) * info.channels));
    }
    sf_close(f);
    return d;
}

// Full-range noise with both extremes in it.
bool writeSource(const QString& path, int format, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::mt19937 random(7);
    const std::size_t n = static_cast<std::size_t>(kFrames * channels);
    sf_count_t written = 0;
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> samples(n);
        for (auto& v : samples)
            v = value(random);
        samples[10] = -1.0f;
        samples[11] = 0.99999994f;
        written = sf_write_float(f, samples.data(), static_cast<sf_count_t>(n));
    } else {
        std::vector<int> samples(n);
        for (auto& v : samples)
            v = static_cast<int>(random());
        samples[10] = INT32_MIN;
        samples[11] = INT32_MAX;
        written = sf_write_int(f, samples.data(), static_cast<sf_count_t>(n));
    }
    sf_close(f);
    return written == static_cast<sf_count_t>(n);
}

struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    int outputFormat;  // 1 WAV, 8 AIFF
    int sampleFormat;  // the export's sample-format code of that container
    sound::SampleStorage storage;
};

class StorageTest : public ::testing::Test {
protected:
    int exportWhole(const QString& name)
    {
        const int before = log.count("ExportDone");
        editor.ExportSound(0, 0, 0, 0, -1, dir.filePath(name));
        if (!log.waitFor("ExportDone", before + 1))
            return -1;
        return log.last().endsWith(" 1") ? 1 : 0;
    }
    int edit(const std::function<void()>& call)
    {
        const int before = log.count("EditDone");
        call();
        if (!log.waitFor("EditDone", before + 1))
            return -1;
        return log.last().endsWith(" 1") ? 1 : 0;
    }

    QTemporaryDir dir;
    SoundEditor editor;
    EventLog log{editor};
};

TEST_F(StorageTest, EverySourceWidthLoadsEditsUndoesAndExportsBitExact)
{
    using sound::SampleStorage;
    const std::vector<FormatCase> cases{
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 48000, 2, 1, 0, SampleStorage::Int16},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 1, 1, SampleStorage::Int16},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 1, 2, SampleStorage::Int24},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000, 2, 1, 3, SampleStorage::Int32},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 1, 4, SampleStorage::Float},
        {"s8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 44100, 1, 8, 0, SampleStorage::Int16},
        {"s24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 1, 8, 3, SampleStorage::Int24},
        {"s32.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 44100, 2, 8, 4, SampleStorage::Int32},
        // Codecs decode to 16 bits: a 16-bit export gives back exactly what they decode to.
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 22050, 2, 1, 1, SampleStorage::Int16},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1, 1, 1, SampleStorage::Int16},
        {"gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 1, 1, SampleStorage::Int16},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(c.name);
        ASSERT_TRUE(writeSource(source, c.format, c.rate, c.channels));
        EXPECT_EQ(sound::storageFor(c.format), c.storage);
        const bool isFloat = c.storage == SampleStorage::Float;
        const Decoded original = decode(source, isFloat);
        ASSERT_EQ(loadAndWait(editor, log, source), 1);
        editor.ExportSettings().OutputFormat = c.outputFormat;
        if (c.outputFormat == 1)
            editor.ExportSettings().WAVSettings().SampleFormat = c.sampleFormat;
        else
            editor.ExportSettings().AIFFSettings().SampleFormat = c.sampleFormat;
        const QString ext = c.outputFormat == 1 ? QStringLiteral(".wav") : QStringLiteral(".aiff");

        ASSERT_EQ(exportWhole(QStringLiteral("loaded") + ext), 1);
        const Decoded loaded = decode(dir.filePath(QStringLiteral("loaded") + ext), isFloat);
        EXPECT_EQ(loaded.rate, c.rate);
        EXPECT_EQ(loaded.channels, c.channels);
        EXPECT_TRUE(loaded.ints == original.ints);
        EXPECT_TRUE(loaded.floats == original.floats);

        // A delete of 1.0 s to 2.5 s: the rest, unchanged.
        ASSERT_EQ(edit([&] { editor.DeleteRange(1000, 2500); }), 1);
        ASSERT_EQ(exportWhole(QStringLiteral("deleted") + ext), 1);
        const Decoded deleted = decode(dir.filePath(QStringLiteral("deleted") + ext), isFloat);
        const std::size_t a = static_cast<std::size_t>(c.rate) * c.channels, b = a * 5 / 2;
        if (isFloat) {
            std::vector<float> expected(original.floats.begin(), original.floats.begin() + a);
            expected.insert(expected.end(), original.floats.begin() + b, original.floats.end());
            EXPECT_TRUE(deleted.floats == expected);
        } else {
            std::vector<int> expected(original.ints.begin(), original.ints.begin() + a);
            expected.insert(expected.end(), original.ints.begin() + b, original.ints.end());
            EXPECT_TRUE(deleted.ints == expected);
        }

        ASSERT_EQ(edit([&] { editor.Undo(); }), 1);
        ASSERT_EQ(exportWhole(QStringLiteral("undone") + ext), 1);
        const Decoded undone = decode(dir.filePath(QStringLiteral("undone") + ext), isFloat);
        EXPECT_TRUE(undone.ints == original.ints);
        EXPECT_TRUE(undone.floats == original.floats);
    }
}

// A WAV written byte by byte: odd-sized chunks (with their pad bytes) before and between the
// format and the data, and one after the data.
QByteArray oddLayoutWav(int bits, int channels, std::int64_t frames, std::vector<std::int32_t>& values)
{
    auto le = [](QByteArray& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto chunk = [&](QByteArray& out, const char* id, const QByteArray& body) {
        out.append(id, 4);
        le(out, static_cast<std::uint32_t>(body.size()), 4);
        out.append(body);
        if (body.size() % 2)
            out.append('\0');
    };
    const int bytes = bits / 8;
    QByteArray fmt;
    le(fmt, 1, 2);
    le(fmt, static_cast<std::uint32_t>(channels), 2);
    le(fmt, 44100, 4);
    le(fmt, static_cast<std::uint32_t>(44100 * channels * bytes), 4);
    le(fmt, static_cast<std::uint32_t>(channels * bytes), 2);
    le(fmt, static_cast<std::uint32_t>(bits), 2);
    std::mt19937 random(3);
    QByteArray data;
    values.clear();
    for (std::int64_t i = 0; i < frames * channels; ++i) {
        const auto v = static_cast<std::int32_t>(random()) >> (32 - bits);
        values.push_back(v);
        le(data, static_cast<std::uint32_t>(v), bytes);
    }
    QByteArray body("WAVE");
    chunk(body, "JUNK", QByteArray(7, 'j'));
    chunk(body, "fmt ", fmt);
    chunk(body, "LIST", QByteArray("INFOISFT\x03\0\0\0ab", 15));
    chunk(body, "data", data);
    chunk(body, "note", QByteArray(5, 'n'));
    QByteArray file("RIFF");
    le(file, static_cast<std::uint32_t>(body.size()), 4);
    file.append(body);
    return file;
}

// The whole numbers of a sequence's samples at the source width.
std::vector<std::int32_t> wholeNumbers(const sound::Sequence& seq, int bits)
{
    std::vector<double> rendered(static_cast<std::size_t>(seq.frames() * seq.channels()));
    seq.render(0, seq.frames(), rendered.data());
    std::vector<std::int32_t> out;
    out.reserve(rendered.size());
    for (double v : rendered)
        out.push_back(static_cast<std::int32_t>(std::lround(v * std::ldexp(1.0, bits - 1))));
    return out;
}

TEST(ParallelRead, GivesTheFramesOfASingleReadWhateverTheLayout)
{
    QTemporaryDir dir;
    struct {
        int bits;
        int channels;
        std::int64_t frames;
    } const cases[] = {{24, 2, sound::kBlockFrames * 7 + 12345}, {16, 1, sound::kBlockFrames * 9 + 1}, {24, 1, sound::kBlockFrames * 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels, " << c.frames << " frames");
        std::vector<std::int32_t> values;
        const QString path = dir.filePath(QStringLiteral("odd%1-%2.wav").arg(c.bits).arg(c.channels));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(oddLayoutWav(c.bits, c.channels, c.frames, values));
        }
        // libsndfile's own reading of the file, with one handle from start to end.
        const Decoded single = decode(path, false);
        ASSERT_EQ(single.ints.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(single.ints[i] >> (32 - c.bits), values[i]) << i;

        SF_INFO info{};
        SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        sf_close(f);
        ASSERT_GT(sound::parallelReadThreads(info), 1);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        const sound::SampleStorage storage = sound::storageFor(info.format);
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const sound::BlockRead read = sound::readBlocksInParallel(path, st, info, storage, threads, {});
            ASSERT_EQ(read.error, 0);
            std::vector<sound::Span> spans;
            for (std::size_t b = 0; b < read.blocks.size(); ++b) {
                if (b + 1 < read.blocks.size()) {
                    EXPECT_EQ(read.blocks[b]->frames(), sound::kBlockFrames) << b;
                }
                EXPECT_EQ(read.blocks[b]->storage(), storage);
                spans.push_back(sound::Span{read.blocks[b], 0, read.blocks[b]->frames(), 1.0f});
            }
            const sound::Sequence seq(info.samplerate, c.channels, std::move(spans));
            EXPECT_EQ(seq.frames(), c.frames);
            EXPECT_TRUE(wholeNumbers(seq, c.bits) == values);
        }
        const sound::ReadResult loaded = sound::readSoundFile(path);
        ASSERT_EQ(loaded.error, 0);
        ASSERT_EQ(loaded.sequence.frames(), c.frames);
        EXPECT_TRUE(wholeNumbers(loaded.sequence, c.bits) == values);
    }
}

}  // namespace
