// Files of every shape: takes cut short in each kind of file read, FIFOs and devices, headers with
// absurd rates, and reads that can be cancelled at any block.
#include "EditorHarness.h"
#include "platform/sound/SoundFileReader.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <future>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace err = sound::err;

namespace {

using fixtures::writeBytes;

void putLe32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// An MP3 without its first (Info) frame: a stream whose length the decoder can only estimate.
QByteArray withoutFirstFrame(const QByteArray& mp3)
{
    const auto* b = reinterpret_cast<const unsigned char*>(mp3.constData());
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    for (int p = 0; p + 4 < mp3.size(); ++p) {
        if (b[p] != 0xFF || (b[p + 1] & 0xE0) != 0xE0)
            continue;
        const int size = 144000 * kbps[b[p + 2] >> 4] / rates[(b[p + 2] >> 2) & 3] + ((b[p + 2] >> 1) & 1);
        return mp3.left(p) + mp3.mid(p + size);
    }
    return {};
}

}  // namespace

// A take cut short loads as far as it goes and says how much its header promised; a whole take
// of the same kind says nothing.
TEST(OddFiles, TakesCutShortAreToldFromWholeOnes)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        int format;
    };
    const std::vector<Case> cases{
        {"wav 16", 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"wav 24 stereo", 48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"wav extensible float", 44100, 2, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},
        {"rf64 16", 44100, 1, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
        {"aiff 16", 44100, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"ima adpcm", 22050, 1, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
        {"gsm 6.10", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_GSM610},
        {"mp3", 44100, 2, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString whole = dir.filePath(QStringLiteral("whole.snd"));
        const QString half = dir.filePath(QStringLiteral("half.snd"));
        ASSERT_TRUE(AudioBuilder(c.rate, c.channels).tone(4000, 440, 9000).write(whole, c.format)) << c.name;
        const QByteArray bytes = fixtures::fileBytes(whole);
        ASSERT_TRUE(writeBytes(half, bytes.left(bytes.size() / 2))) << c.name;

        const Loaded w = loadFresh(whole);
        EXPECT_EQ(w.result, 1) << c.name;
        EXPECT_FALSE(w.shortfall) << c.name;

        const Loaded h = loadFresh(half);
        EXPECT_EQ(h.result, 1) << c.name;
        EXPECT_TRUE(h.shortfall) << c.name;
        EXPECT_EQ(h.readMs, h.duration) << c.name;
        EXPECT_NEAR(h.readMs, 2000, 150) << c.name;
        EXPECT_NEAR(h.declaredMs, 4000, 60) << c.name;
    }
}

// Where a header gives no length (written while recording) or the decoder only estimates it (an MP3
// without a frame count), the take is what is there: no word.
TEST(OddFiles, LengthsNobodyPromisedAreNotMissed)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100).tone(4000, 440, 9000).write(wav));
    // A constant-bit-rate MP3 (as the export writes it), whose length the size tells well enough.
    const QString mp3 = dir.filePath(QStringLiteral("take.mp3"));
    {
        SoundEditor editor;
        EventLog log(editor);
        ASSERT_EQ(loadAndWait(editor, log, wav), 1);
        editor.ExportSettings().OutputFormat = 2;
        editor.ExportSettings().MP3Settings().CBRBitrate = 128000;
        editor.ExportSound(0, 2, 0, 0, -1, mp3);
        ASSERT_TRUE(log.waitFor("ExportDone"));
        ASSERT_EQ(log.last(), QStringLiteral("ExportDone 1"));
    }
    const QByteArray estimated = withoutFirstFrame(fixtures::fileBytes(mp3));
    ASSERT_FALSE(estimated.isEmpty());
    const QString noCount = dir.filePath(QStringLiteral("nocount.mp3"));
    ASSERT_TRUE(writeBytes(noCount, estimated));
    const QString noCountHalf = dir.filePath(QStringLiteral("nocounthalf.mp3"));
    ASSERT_TRUE(writeBytes(noCountHalf, estimated.left(estimated.size() / 2)));

    QByteArray open = fixtures::fileBytes(wav);
    ASSERT_EQ(open.mid(36, 4), QByteArray("data"));
    putLe32(open, 40, 0xFFFFFFFFu);
    const QString unsized = dir.filePath(QStringLiteral("unsized.wav"));
    ASSERT_TRUE(writeBytes(unsized, open.left(open.size() / 2)));

    for (const QString& path : {noCount, noCountHalf, unsized}) {
        const Loaded l = loadFresh(path);
        EXPECT_EQ(l.result, 1) << path.toStdString();
        EXPECT_FALSE(l.shortfall) << path.toStdString();
        EXPECT_GT(l.duration, 1500) << path.toStdString();
    }
}

TEST(OddFiles, ShortfallMessage)
{
    EXPECT_EQ(SoundEditor::FormatShortfall(QStringLiteral("take1.wav"), 7800, 15600),
              QStringLiteral("take1.wav ends early: 7.8 s of 15.6 s could be read."));
    EXPECT_EQ(SoundEditor::FormatShortfall(QStringLiteral("a.wav"), 0, 3612449),
              QStringLiteral("a.wav ends early: 0.0 s of 3612.4 s could be read."));
    EXPECT_EQ(SoundEditor::FormatShortfall(QStringLiteral("b.wav"), 6300, INT_MAX),
              QStringLiteral("b.wav ends early: 6.3 s of more than 2147483.6 s could be read."));
}

// A new load and CloseSound forget the shortfall of the take before.
TEST(OddFiles, TheShortfallBelongsToItsLoad)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.wav"));
    const QString half = dir.filePath(QStringLiteral("half.wav"));
    ASSERT_TRUE(AudioBuilder(8000).tone(2000, 440, 9000).write(whole));
    const QByteArray bytes = fixtures::fileBytes(whole);
    ASSERT_TRUE(writeBytes(half, bytes.left(bytes.size() / 2)));
    SoundEditor editor;
    EventLog log(editor);
    int readMs = 0, declaredMs = 0;
    ASSERT_EQ(loadAndWait(editor, log, half), 1);
    EXPECT_TRUE(editor.GetLoadShortfall(readMs, declaredMs));
    EXPECT_EQ(declaredMs, 2000);
    ASSERT_EQ(loadAndWait(editor, log, whole), 1);
    EXPECT_FALSE(editor.GetLoadShortfall(readMs, declaredMs));
    ASSERT_EQ(loadAndWait(editor, log, half), 1);
    editor.CloseSound();
    EXPECT_FALSE(editor.GetLoadShortfall(readMs, declaredMs));
}

// Only regular files are read: a FIFO or a device is refused at once, without events, and the
// editor goes on loading and closes as usual.
TEST(OddFiles, FifosAndDevicesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString good = dir.filePath(QStringLiteral("good.wav"));
    ASSERT_TRUE(AudioBuilder(8000).tone(1000, 440, 9000).write(good));
    {
        SoundEditor editor;
        EventLog log(editor);
        for (const QString& path : {fifo, link, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
            EXPECT_EQ(editor.LoadSound(path), err::CannotOpenFile) << path.toStdString();
            EXPECT_EQ(editor.GetLastError(), err::CannotOpenFile);
        }
        EventLog::settle(20);
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_EQ(loadAndWait(editor, log, good), 1);
        EXPECT_EQ(editor.GetSoundDuration(), 1000);
    }
    // The worker's own check, for a file that became a FIFO after LoadSound looked at it: the read
    // returns at once instead of waiting for a writer.
    auto read = std::async(std::launch::async, [&] { return sound::readSoundFile(fifo).error; });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the read of a FIFO blocked";
    }
    EXPECT_EQ(read.get(), err::CannotOpenFile);
}

// Rates outside 1000 to 768000 Hz and channel counts of 0 are damaged headers.
TEST(OddFiles, AbsurdRatesAreDamagedHeaders)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.wav"));
    ASSERT_TRUE(AudioBuilder(8000).tone(1000, 440, 9000).write(base));
    const QByteArray wav = fixtures::fileBytes(base);
    ASSERT_EQ(wav.mid(36, 4), QByteArray("data"));
    auto withRate = [&](std::uint32_t rate) {
        QByteArray b = wav;
        putLe32(b, 24, rate);
        putLe32(b, 28, rate * 2);
        return b;
    };
    QByteArray noChannels = wav;
    noChannels[22] = 0;
    const QString aiff = dir.filePath(QStringLiteral("base.aiff"));
    ASSERT_TRUE(AudioBuilder(8000).tone(1000, 440, 9000).write(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    QByteArray aiffRate0 = fixtures::fileBytes(aiff);
    const int comm = aiffRate0.indexOf("COMM");
    ASSERT_GT(comm, 0);
    aiffRate0.replace(comm + 16, 10, QByteArray(10, '\0'));

    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
        int duration;
    };
    const std::vector<Case> cases{
        {"2147483647 Hz", withRate(2147483647u), 0, 0},
        {"1 Hz", withRate(1), 0, 0},
        {"999 Hz", withRate(999), 0, 0},
        {"1000 Hz", withRate(1000), 1, 8000},
        {"768000 Hz", withRate(768000), 1, 10},
        {"768001 Hz", withRate(768001), 0, 0},
        {"no channels", noChannels, 0, 0},
        {"aiff rate 0", aiffRate0, 0, 0},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("crafted.snd"));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const Loaded l = loadFresh(path);
        EXPECT_EQ(l.result, c.result) << c.name;
        EXPECT_EQ(l.duration, c.duration) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(l.error, err::UnsupportedFile) << c.name;
        }
    }
}

// The reader asks whether to go on after every block, also while its percentage stands still, so
// that a load is cancelled at once whatever the file.
TEST(OddFiles, ReadsAreCancellableAtEveryBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(AudioBuilder(8000).silence(1).write(path));
    constexpr std::int64_t kFrames = 65536 * 300;  // 300 blocks of 16-bit mono silence
    QByteArray header = fixtures::fileBytes(path).left(44);
    putLe32(header, 4, static_cast<std::uint32_t>(36 + kFrames * 2));
    putLe32(header, 40, static_cast<std::uint32_t>(kFrames * 2));
    ASSERT_TRUE(writeBytes(path, header));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 44 + kFrames * 2), 0);  // sparse

    int calls = 0;
    QList<int> percents;
    const sound::ReadResult whole = sound::readSoundFile(path, [&](int percent) {
        ++calls;
        if (percents.isEmpty() || percents.last() != percent)
            percents << percent;
        return true;
    });
    EXPECT_EQ(whole.sequence.frames(), kFrames);
    EXPECT_EQ(calls, 300);
    EXPECT_EQ(percents.size(), 101);

    calls = 0;
    const sound::ReadResult cancelled = sound::readSoundFile(path, [&](int) { return ++calls < 2; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(calls, 2);
}
