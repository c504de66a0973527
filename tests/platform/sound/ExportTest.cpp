// Export: every output format read back (rate, channels, sample format, length), the MP3 bit
// rate, channel conversion, resampling, ranges, and failures that leave the target untouched.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include "platform/sound/OutputFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace err = sound::err;

namespace {

// Every test gets a fresh folder, editor and log. A test loads a take, changes settings, and
// exports through exportTo(), which turns the queued done event into a return value.
class ExportTest : public ::testing::Test {
protected:
    // A fatal assertion in here ends only this helper, not the test that called it. The helper
    // returns void because such assertions require it.
    void load(int rate, int channels, int ms = 2000)
    {
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        AudioBuilder b(rate, channels);
        // The second part takes ms - ms / 2, so an odd length is not shortened by the division.
        b.tone(ms / 2, 440, 9000).noise(ms - ms / 2, 4000);
        ASSERT_TRUE(b.write(path));
        ASSERT_EQ(loadAndWait(editor, log, path), 1);
    }
    // Exports and returns the done event's result.
    int exportTo(const QString& name, int rate, int channels, int from = 0, int to = -1)
    {
        const int before = log.count("ExportDone");
        // The return value is left aside, because a refused call raises ExportDone 0 as well.
        // Refusals and failures while writing thus reach the caller the same way.
        editor.ExportSound(rate, channels, 0, from, to, dir.filePath(name));
        if (!log.waitFor("ExportDone", before + 1))
            return -1;
        return log.last().endsWith(" 1") ? 1 : 0;
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    // Declared before the editor and therefore destroyed after it, so the folder outlives the
    // editor that works in it.
    QTemporaryDir dir;
    SoundEditor editor;
    // Must follow editor, which it is built from; members are initialised in the order of their
    // declaration.
    EventLog log{editor};
    // A reference to the editor's own settings, not a copy: what a test sets here applies to its
    // next export.
    sound::ExportSettings& settings = editor.ExportSettings();
};

// The MPEG frame header after any leading tag frame: bit rate in kbps, 0 if none is found.
int mp3Kbps(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray d = f.readAll();
    // Indexed by the upper four bits of the header's third byte. Index 0 (free format) and index
    // 15 (not allowed) give 0. A third byte of 0x90 has index 9: 128 kbps in v1, 80 in v2.
    static const int v1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int v2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    // The bound keeps the reads at i + 1 and i + 2 inside the data; an empty or very short file
    // falls through to 0.
    for (int i = 0; i + 3 < d.size(); ++i) {
        const auto b1 = static_cast<unsigned char>(d[i + 1]);
        // A frame starts with eleven set bits: one byte of 0xFF and the top three bits of the
        // next. The first match decides.
        if (static_cast<unsigned char>(d[i]) == 0xFF && (b1 & 0xE0) == 0xE0) {
            const auto b2 = static_cast<unsigned char>(d[i + 2]);
            // Both version bits set means MPEG-1. The lower sampling rates of MPEG-2 and 2.5 share
            // the second table.
            const bool mpeg1 = (b1 & 0x18) == 0x18;
            return (mpeg1 ? v1 : v2)[b2 >> 4];
        }
    }
    return 0;
}

}  // namespace

TEST_F(ExportTest, WavAndAiffSampleFormats)
{
    load(44100, 1);
    struct Case {
        int outputFormat;
        int code;
        int subtype;
    };
    // The same code means different widths in the two formats: code 2 is 24 bits in WAV but 16
    // bits in AIFF. Format 1 is WAV and format 8 is AIFF.
    const std::vector<Case> cases{
        {1, 0, SF_FORMAT_PCM_U8}, {1, 1, SF_FORMAT_PCM_16}, {1, 2, SF_FORMAT_PCM_24},
        {1, 3, SF_FORMAT_PCM_32}, {1, 4, SF_FORMAT_FLOAT},  {8, 0, SF_FORMAT_PCM_S8},
        {8, 2, SF_FORMAT_PCM_16}, {8, 3, SF_FORMAT_PCM_24}, {8, 4, SF_FORMAT_PCM_32},
        {8, 5, SF_FORMAT_FLOAT},
    };
    for (const Case& c : cases) {
        settings.OutputFormat = c.outputFormat;
        settings.WAVSettings().SampleFormat = c.code;
        settings.AIFFSettings().SampleFormat = c.code;
        const QString name = QStringLiteral("out%1_%2").arg(c.outputFormat).arg(c.code);
        ASSERT_EQ(exportTo(name, 44100, 2), 1) << name.toStdString();
        const fixtures::FileFacts f = fixtures::readFacts(file(name));
        // The format value packs container and sample type together, so each is masked out before
        // it is compared.
        EXPECT_EQ(f.format & SF_FORMAT_TYPEMASK, c.outputFormat == 1 ? SF_FORMAT_WAV : SF_FORMAT_AIFF) << name.toStdString();
        EXPECT_EQ(f.format & SF_FORMAT_SUBMASK, c.subtype) << name.toStdString();
        EXPECT_EQ(f.sampleRate, 44100);
        EXPECT_EQ(f.channels, 2);
        // Two seconds at 44100 Hz. Frames count once for both channels, so the mono take's length
        // stays 88200 in stereo.
        EXPECT_EQ(f.frames, 88200) << name.toStdString();
    }
    // AIFF has no code 1.
    settings.OutputFormat = 8;
    settings.AIFFSettings().SampleFormat = 1;
    // This refusal shows in the return value at once, and the done event with result 0 still
    // follows.
    EXPECT_EQ(editor.ExportSound(44100, 1, 0, 0, -1, file(QStringLiteral("bad.aiff"))), err::UnsupportedExportFormat);
    // Ten exports from the table and the refused one.
    ASSERT_TRUE(log.waitFor("ExportDone", 11));
    EXPECT_EQ(log.last(), QStringLiteral("ExportDone 0"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bad.aiff"))));
}

TEST_F(ExportTest, SixteenBitRoundTripIsExact)
{
    load(44100, 2);
    settings.OutputFormat = 1;
    settings.WAVSettings().SampleFormat = 1;
    // Rate and channels 0 keep those of the sound, so nothing is resampled or mixed. The samples
    // are compared without tolerance, and even a rounding error of one step would fail.
    ASSERT_EQ(exportTo(QStringLiteral("copy.wav"), 0, 0), 1);
    EXPECT_EQ(fixtures::readSamples(file(QStringLiteral("copy.wav"))), fixtures::readSamples(file(QStringLiteral("take.wav"))));
}

TEST_F(ExportTest, Mp3AtConstantBitRates)
{
    struct Case {
        int rate;
        int channels;
        int bitrate;
    };
    load(44100, 2);
    settings.OutputFormat = 2;
    settings.MP3Settings().EncodeMode = 1;
    // The rates reach both tables of mp3Kbps(): 44100 and 48000 use v1, 22050 and 8000 use v2.
    // Three of the four also resample the 44100 Hz take, and the mono ones mix it down.
    for (const Case& c : {Case{44100, 1, 128000}, Case{48000, 2, 320000}, Case{22050, 2, 64000}, Case{8000, 1, 32000}}) {
        settings.MP3Settings().CBRBitrate = c.bitrate;
        const QString name = QStringLiteral("out%1.mp3").arg(c.rate);
        ASSERT_EQ(exportTo(name, c.rate, c.channels), 1) << c.rate;
        const fixtures::FileFacts f = fixtures::readFacts(file(name));
        EXPECT_EQ(f.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.channels, c.channels);
        // MP3 data comes in whole frames, 1152 samples or about 26 ms at 44100 Hz. A length within
        // 1 ms therefore requires that the encoder's padding is not counted when the file is read
        // back.
        EXPECT_NEAR(f.frames * 1000.0 / c.rate, 2000.0, 1.0) << c.rate;
        EXPECT_EQ(mp3Kbps(file(name)), c.bitrate / 1000) << c.rate;
    }
    // A rate outside the MPEG tables, or a bit rate not listed for the rate, is refused.
    settings.MP3Settings().CBRBitrate = 128000;
    // 128000 was accepted at 44100 Hz above, so here the rate alone is the reason for the refusal.
    EXPECT_EQ(exportTo(QStringLiteral("high.mp3"), 96000, 2), 0);
    EXPECT_EQ(editor.GetLastError(), err::UnsupportedExportFormat);
    // Lies between the neighbouring steps 96000 and 112000: a bit rate must match a listed one and
    // is not rounded to the nearest.
    settings.MP3Settings().CBRBitrate = 100000;
    EXPECT_EQ(exportTo(QStringLiteral("odd.mp3"), 44100, 2), 0);
}

TEST_F(ExportTest, BitRateTables)
{
    const sound::MP3Settings& mp3 = settings.MP3Settings();
    EXPECT_EQ(mp3.GetCBRBitratesCount(44100), 14);
    // The list runs from the highest bit rate down, so index 0 is 320000 and the last index, 13,
    // is 32000.
    EXPECT_EQ(mp3.GetCBRBitrate(44100, 0), 320000);
    EXPECT_EQ(mp3.GetCBRBitrate(44100, 13), 32000);
    EXPECT_EQ(mp3.GetCBRBitratesCount(22050), 14);
    EXPECT_EQ(mp3.GetCBRBitrate(22050, 13), 8000);
    EXPECT_EQ(mp3.GetCBRBitratesCount(11025), 8);
    // An unsupported rate has an empty list, in line with the export at 96000 Hz being refused.
    EXPECT_EQ(mp3.GetCBRBitratesCount(96000), 0);
    // One past the last index gives 0 instead of reading beyond the list.
    EXPECT_EQ(mp3.GetCBRBitrate(44100, 14), 0);
}

TEST_F(ExportTest, EveryCodecAndFormatWritesReadableWav)
{
    load(44100, 2, 1000);
    sound::ACMSettings& acm = settings.ACMSettings();
    ASSERT_EQ(acm.EnumerateCodecs(), 6);
    settings.OutputFormat = 7;
    acm.CodecMode = 0;
    int written = 0;
    for (int c = 0; c < acm.GetCodecsCount(); ++c) {
        ASSERT_FALSE(acm.GetCodecName(c).isEmpty());
        ASSERT_GT(acm.GetFormatsCount(c), 0);
        for (int i = 0; i < acm.GetFormatsCount(c); ++i) {
            // Relies on the settings listing codecs and formats in the same order as wavCodecs(),
            // since both are read with the same c and i.
            const auto& format = sound::wavCodecs()[c].formats[i];
            acm.CodecIndex = c;
            acm.FormatIndex = i;
            const QString name = QStringLiteral("codec%1_%2.wav").arg(c).arg(i);
            // Rate and channels are passed as 0 because the chosen codec format dictates them. The
            // checks below compare with the format's values, not with the 44100 Hz stereo source.
            ASSERT_EQ(exportTo(name, 0, 0), 1) << acm.GetCodecName(c).toStdString() << " " << acm.GetFormatName(c, i).toStdString();
            const fixtures::FileFacts f = fixtures::readFacts(file(name));
            EXPECT_EQ(f.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
            EXPECT_EQ(f.format & SF_FORMAT_SUBMASK, sound::wavCodecs()[c].subtype);
            EXPECT_EQ(f.sampleRate, format.sampleRate);
            EXPECT_EQ(f.channels, format.channels);
            // The block codecs fill their last block with silence; A-law and u-law have no blocks.
            const int subtype = sound::wavCodecs()[c].subtype;
            // Decides the upper limit on the length. At 8000 Hz a block codec may give 7992 to
            // 10048 frames, while A-law and u-law must stay within 7992 to 8008.
            const bool blocks = subtype != SF_FORMAT_ALAW && subtype != SF_FORMAT_ULAW;
            const std::int64_t expected = format.sampleRate;  // one second
            EXPECT_GE(f.frames, expected - format.sampleRate / 1000) << name.toStdString();
            EXPECT_LE(f.frames, expected + (blocks ? 2048 : format.sampleRate / 1000)) << name.toStdString();
            ++written;
        }
    }
    // Guards against the loops passing because the codec lists had become nearly empty.
    EXPECT_GT(written, 40);
    EXPECT_EQ(acm.GetFormatName(2, 0), QStringLiteral("8000 Hz, Mono"));
    // Only six codecs exist, so index 9 is out of range and gives an empty name.
    EXPECT_TRUE(acm.GetFormatName(9, 0).isEmpty());
}

TEST_F(ExportTest, ChannelsRatesAndRanges)
{
    load(44100, 1, 4000);
    settings.OutputFormat = 1;
    settings.WAVSettings().SampleFormat = 2;
    ASSERT_EQ(exportTo(QStringLiteral("stereo.wav"), 0, 2), 1);
    const auto source = fixtures::readSamples(file(QStringLiteral("take.wav")));
    const auto stereo = fixtures::readSamples(file(QStringLiteral("stereo.wav")));
    ASSERT_EQ(stereo.size(), source.size() * 2);
    // Checks about 180 frames spread over the take instead of all 176400.
    for (std::size_t i = 0; i < source.size(); i += 997) {
        // Mono goes to both channels at full level; a version that split the level between them
        // would fail here.
        EXPECT_DOUBLE_EQ(stereo[i * 2], source[i]);
        EXPECT_DOUBLE_EQ(stereo[i * 2 + 1], source[i]);
    }
    for (int rate : {8000, 48000, 96000}) {
        const QString name = QStringLiteral("rate%1.wav").arg(rate);
        ASSERT_EQ(exportTo(name, rate, 1, 1000, 3000), 1);
        const fixtures::FileFacts f = fixtures::readFacts(file(name));
        EXPECT_EQ(f.sampleRate, rate);
        // One millisecond of tolerance allows for rounding in the resampler, for example 8 frames
        // at 8000 Hz and 96 at 96000 Hz.
        EXPECT_NEAR(f.frames * 1000.0 / rate, 2000.0, 1.0) << rate;
    }
    // The range keeps its place: its first sample is the source's sample at 1000 ms.
    ASSERT_EQ(exportTo(QStringLiteral("range.wav"), 44100, 1, 1000, 3000), 1);
    const auto range = fixtures::readSamples(file(QStringLiteral("range.wav")));
    ASSERT_EQ(range.size(), 88200u);
    EXPECT_DOUBLE_EQ(range[0], source[44100]);
    // The end of the range is exclusive: the last frame is 132299, just before the one at 3000 ms.
    EXPECT_DOUBLE_EQ(range.back(), source[44100 * 3 - 1]);
}

TEST_F(ExportTest, StereoMixesToMonoByAveraging)
{
    QTemporaryDir local;
    const QString path = dir.filePath(QStringLiteral("lr.wav"));
    AudioBuilder b(8000, 2);
    // One channel is silent and the other holds 3000, so the average is 1500. Merely adding the
    // channels would give 3000, and taking one of them 0 or 3000.
    b.silentChannel(1).level(500, 3000);
    ASSERT_TRUE(b.write(path));
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    settings.OutputFormat = 1;
    settings.WAVSettings().SampleFormat = 1;
    ASSERT_EQ(exportTo(QStringLiteral("mono.wav"), 0, 1), 1);
    const auto mono = fixtures::readSamples(file(QStringLiteral("mono.wav")));
    // 500 ms at 8000 Hz, one sample per frame.
    ASSERT_EQ(mono.size(), 4000u);
    EXPECT_DOUBLE_EQ(mono[0], 1500.0);
}

TEST_F(ExportTest, FailuresLeaveTheTargetUntouched)
{
    const QString target = file(QStringLiteral("row01.wav"));
    {
        // The old file holds plain text, so any write to it during the failures below shows in the
        // final comparison.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous take");
    }
    // No sound yet.
    EXPECT_EQ(exportTo(QStringLiteral("row01.wav"), 44100, 1), 0);
    EXPECT_EQ(editor.GetLastError(), err::NoSound);
    load(44100, 1);
    // A reversed range, an unknown format, a missing folder, an option other than 0.
    EXPECT_EQ(exportTo(QStringLiteral("row01.wav"), 44100, 1, 1500, 1000), 0);
    EXPECT_EQ(editor.GetLastError(), err::InvalidRange);
    settings.OutputFormat = 5;
    EXPECT_EQ(exportTo(QStringLiteral("row01.wav"), 44100, 1), 0);
    // Back to a valid format, so that the missing folder is the only thing wrong with the next
    // call.
    settings.OutputFormat = 1;
    EXPECT_EQ(exportTo(QStringLiteral("missing/row01.wav"), 44100, 1), 0);
    EXPECT_EQ(editor.GetLastError(), err::WriteFailed);
    EXPECT_EQ(editor.ExportSound(44100, 1, 3, 0, -1, target), err::InvalidArgument);
    // The last call went to the editor directly, without exportTo(), so its done event is awaited
    // here. Five covers the export without a sound and the four refused after loading.
    ASSERT_TRUE(log.waitFor("ExportDone", 5));
    EXPECT_EQ(log.count("ExportDone"), 5);
    // A write-protected target stays.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // On POSIX systems replacing a file by renaming needs write access to the folder only. A
    // read-only target is thus protected only if the export looks at the target itself.
    EXPECT_EQ(exportTo(QStringLiteral("row01.wav"), 44100, 1), 0);
    EXPECT_EQ(editor.GetLastError(), err::WriteFailed);
    // Write access comes back so that the successful export at the end can replace the file.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous take"));
    // Closed before the next export, since Windows does not let a file be replaced while it is
    // open like this.
    old.close();
    // A successful export replaces it and leaves no temporary file behind.
    EXPECT_EQ(exportTo(QStringLiteral("row01.wav"), 44100, 1), 1);
    EXPECT_EQ(fixtures::readFacts(target).frames, 88200);
    // The hidden filter makes a temporary file with a leading dot show up too. The list comes
    // sorted by name, so its order is fixed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"row01.wav", "take.wav"}));
}

// The export reads the whole take from memory, so it may overwrite the file it was loaded from.
TEST_F(ExportTest, OverwritesItsOwnSource)
{
    load(44100, 1);
    editor.InsertSilence(0, 500);
    ASSERT_TRUE(log.waitFor("EditDone"));
    settings.OutputFormat = 1;
    settings.WAVSettings().SampleFormat = 2;
    ASSERT_EQ(exportTo(QStringLiteral("take.wav"), 44100, 1), 1);
    // 88200 frames of the take and 22050 for the 500 ms inserted: the file now holds the edited
    // sound, not a copy of what it held before.
    EXPECT_EQ(fixtures::readFacts(file(QStringLiteral("take.wav"))).frames, 88200 + 22050);
}
