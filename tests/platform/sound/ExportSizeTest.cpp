// Exports of any size: past the plain 32-bit limit a WAV is RF64 (shown on a small file by lowering
// the limit), formats that have no larger form are refused, every export reads back with the frames
// written, and the resampler keeps to its pieces at extreme ratios.
#include "EditorHarness.h"
#include "platform/sound/DeclaredLength.h"
#include "platform/sound/SoundFileWriter.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace err = sound::err;

namespace {

// The frame count an independent tool reads (soxi), or -1 where it is not installed.
std::int64_t soxiFrames(const QString& path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soxi")).isEmpty())
        return -1;
    QProcess p;
    p.start(QStringLiteral("soxi"), {QStringLiteral("-s"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -2;
    return p.readAllStandardOutput().trimmed().toLongLong();
}

sound::DeclaredLength declaredOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const sound::DeclaredLength d = sound::readDeclaredLength(fd);
    ::close(fd);
    return d;
}

class ExportSizeTest : public ::testing::Test {
protected:
    void TearDown() override { sound::setPlainFileLimit(0); }
    void load(int rate, int channels, int ms)
    {
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        ASSERT_TRUE(AudioBuilder(rate, channels).tone(ms, 440, 9000).write(path));
        ASSERT_EQ(loadAndWait(editor, log, path), 1);
    }
    int exportTo(const QString& path, int rate, int channels)
    {
        const int before = log.count("ExportDone");
        editor.ExportSound(rate, channels, 0, 0, -1, path);
        if (!log.waitFor("ExportDone", before + 1, 60000))
            return -1;
        return log.last().endsWith(" 1") ? 1 : 0;
    }

    QTemporaryDir dir;
    SoundEditor editor;
    EventLog log{editor};
};

}  // namespace

// 2 s of 44.1 kHz stereo 24-bit is 529 200 bytes of samples: plain WAV under a limit above it,
// RF64 under one below it; either reads back whole, by libsndfile, by our own header reader and
// by soxi.
TEST_F(ExportSizeTest, AWavPastTheLimitIsRf64)
{
    load(44100, 2, 2000);
    editor.ExportSettings().OutputFormat = 1;
    editor.ExportSettings().WAVSettings().SampleFormat = 2;
    for (const std::int64_t limit : {std::int64_t(1) << 20, std::int64_t(400000)}) {
        sound::setPlainFileLimit(limit);
        const QString out = dir.filePath(QStringLiteral("out.wav"));
        ASSERT_EQ(exportTo(out, 0, 0), 1) << limit;
        const bool rf64 = limit < 529200;
        EXPECT_EQ(fixtures::fileBytes(out).left(4), rf64 ? QByteArray("RF64") : QByteArray("RIFF")) << limit;
        const fixtures::FileFacts facts = fixtures::readFacts(out);
        EXPECT_EQ(facts.frames, 88200) << limit;
        EXPECT_EQ(facts.format, (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_24) << limit;
        const sound::DeclaredLength declared = declaredOf(out);
        EXPECT_EQ(declared.frames, 88200) << limit;
        EXPECT_EQ(declared.dataEnd, QFileInfo(out).size()) << limit;
        const std::int64_t soxi = soxiFrames(out);
        if (soxi != -1) {
            EXPECT_EQ(soxi, 88200) << limit;
        }
    }
}

// The size that decides is the file's own, to the byte: a WAV whose size equals the limit stays
// plain, one byte less of limit makes it RF64; an AIFF of the limit's size is written, one byte
// over is refused. Odd sample counts (with a pad byte) and float (with its PEAK chunk) included.
TEST_F(ExportSizeTest, ThePlainSizeIsExact)
{
    load(44100, 2, 2000);
    struct Case {
        const char* name;
        int outputFormat;
        int sampleFormat;
        int channels;
    };
    const std::vector<Case> cases{
        {"wav 8-bit mono", 1, 0, 1}, {"wav 16-bit stereo", 1, 1, 2}, {"wav 24-bit mono", 1, 2, 1},
        {"wav float stereo", 1, 4, 2}, {"aiff 24-bit mono", 8, 3, 1},
    };
    const QString out = dir.filePath(QStringLiteral("out.snd"));
    for (const Case& c : cases) {
        editor.ExportSettings().OutputFormat = c.outputFormat;
        editor.ExportSettings().WAVSettings().SampleFormat = c.sampleFormat;
        editor.ExportSettings().AIFFSettings().SampleFormat = c.sampleFormat;
        // 1011 ms at 44.1 kHz: 44585 frames, an odd number of bytes at 8 and 24 bits mono.
        const auto exportRange = [&] {
            const int before = log.count("ExportDone");
            editor.ExportSound(0, c.channels, 0, 0, 1011, out);
            return log.waitFor("ExportDone", before + 1, 60000) && log.last().endsWith(" 1");
        };
        sound::setPlainFileLimit(0);
        ASSERT_TRUE(exportRange()) << c.name;
        const std::int64_t size = QFileInfo(out).size();
        ASSERT_EQ(fixtures::readFacts(out).frames, 44585) << c.name;
        const QByteArray plainMagic = c.outputFormat == 1 ? QByteArray("RIFF") : QByteArray("FORM");

        sound::setPlainFileLimit(size);
        ASSERT_TRUE(exportRange()) << c.name;
        EXPECT_EQ(fixtures::fileBytes(out).left(4), plainMagic) << c.name;
        EXPECT_EQ(QFileInfo(out).size(), size) << c.name;

        sound::setPlainFileLimit(size - 1);
        if (c.outputFormat == 1) {
            ASSERT_TRUE(exportRange()) << c.name;
            EXPECT_EQ(fixtures::fileBytes(out).left(4), QByteArray("RF64")) << c.name;
            EXPECT_EQ(fixtures::readFacts(out).frames, 44585) << c.name;
        } else {
            EXPECT_FALSE(exportRange()) << c.name;
            EXPECT_EQ(editor.GetLastError(), err::UnsupportedExportFormat) << c.name;
        }
        QFile::remove(out);
    }
}

// AIFF and the WAV codecs have no form past 4 GiB: such an export is refused before anything is
// written, and the target stays as it was.
TEST_F(ExportSizeTest, FormatsWithoutALargerFormAreRefused)
{
    load(22050, 1, 2000);
    sound::setPlainFileLimit(20000);
    const QString out = dir.filePath(QStringLiteral("out.snd"));
    QFile existing(out);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    struct Case {
        const char* name;
        int outputFormat;
    };
    for (const Case& c : {Case{"aiff", 8}, Case{"ima adpcm", 7}}) {
        editor.ExportSettings().OutputFormat = c.outputFormat;
        editor.ExportSettings().ACMSettings().CodecIndex = 0;
        editor.ExportSettings().ACMSettings().FormatIndex = 0;
        EXPECT_EQ(exportTo(out, 0, 0), 0) << c.name;
        EXPECT_EQ(editor.GetLastError(), err::UnsupportedExportFormat) << c.name;
        EXPECT_EQ(fixtures::fileBytes(out), QByteArray("keep")) << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // take and target
}

// The check every export makes before its rename: a file whose header tells fewer frames than
// were written (as a size field that wrapped past 32 bits does) does not pass, nor does another
// rate or channel count.
TEST_F(ExportSizeTest, WrittenFilesAreCheckedAsAReaderSeesThem)
{
    const QString path = dir.filePath(QStringLiteral("w.wav"));
    ASSERT_TRUE(AudioBuilder(44100, 2).tone(1000, 440, 9000).write(path));
    EXPECT_TRUE(sound::readsBackWhole(path, 44100, 2, 44100));
    EXPECT_FALSE(sound::readsBackWhole(path, 44100, 2, 44101));
    EXPECT_FALSE(sound::readsBackWhole(path, 48000, 2, 44100));
    EXPECT_FALSE(sound::readsBackWhole(path, 44100, 1, 44100));

    QByteArray wrapped = fixtures::fileBytes(path);
    ASSERT_EQ(wrapped.mid(36, 4), QByteArray("data"));
    const std::uint32_t shortSize = 4 * 4410;  // the data present is ten times this
    for (int i = 0; i < 4; ++i)
        wrapped[40 + i] = static_cast<char>(shortSize >> (8 * i) & 0xFF);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(wrapped);
    f.close();
    EXPECT_FALSE(sound::readsBackWhole(path, 44100, 2, 44100));
    EXPECT_FALSE(sound::readsBackWhole(dir.filePath(QStringLiteral("none.wav")), 44100, 2, 0));
}

// The widest ratios the reader lets through, both ways: the frame count that rate asks for.
TEST_F(ExportSizeTest, ExtremeRatiosResampleInPieces)
{
    load(1000, 1, 3000);
    editor.ExportSettings().OutputFormat = 1;
    editor.ExportSettings().WAVSettings().SampleFormat = 1;
    const QString up = dir.filePath(QStringLiteral("up.wav"));
    ASSERT_EQ(exportTo(up, 768000, 1), 1);
    EXPECT_EQ(fixtures::readFacts(up).frames, 3000 * 768);

    const QString loud = dir.filePath(QStringLiteral("high.wav"));
    ASSERT_TRUE(AudioBuilder(768000, 2).tone(1000, 440, 9000).write(loud));
    ASSERT_EQ(loadAndWait(editor, log, loud), 1);
    const QString down = dir.filePath(QStringLiteral("down.wav"));
    ASSERT_EQ(exportTo(down, 1000, 2), 1);
    EXPECT_EQ(fixtures::readFacts(down).frames, 1000);
}
