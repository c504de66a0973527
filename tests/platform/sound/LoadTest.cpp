// Loading: the formats and sample widths read, channel mixing, and files that cannot be read.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace err = sound::err;

namespace {

// Loads path and exports it unchanged (rate and channels 0: the sound's own) as float WAV.
fixtures::FileFacts loadAndExport(const QString& path, const QString& out, int* duration = nullptr)
{
    // Each call has its own editor and log, so no sound, setting or event carries over from one
    // case to the next.
    SoundEditor editor;
    EventLog log(editor);
    // On failure the facts come back empty and duration keeps the caller's value, so the caller's
    // comparisons fail.
    if (loadAndWait(editor, log, path) != 1)
        return {};
    if (duration)
        *duration = editor.GetSoundDuration();
    editor.ExportSettings().OutputFormat = 1;
    // Code 4 is 32-bit float, so the export does not reduce the loaded samples to 16 bits before
    // they are checked.
    editor.ExportSettings().WAVSettings().SampleFormat = 4;
    editor.ExportSound(0, 0, 0, 0, -1, out);
    if (!log.waitFor("ExportDone") || log.last() != QStringLiteral("ExportDone 1"))
        return {};
    return fixtures::readFacts(out);
}

}  // namespace

TEST(Load, FormatsRatesAndWidths)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        int format;
    };
    // Covers each container with several widths, rates and channel counts; the name only labels a
    // failure.
    const std::vector<Case> cases{
        {"wav u8", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {"wav 16 stereo", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"wav 24", 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"wav 32", 96000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_32},
        {"wav float", 22050, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"aiff 16", 44100, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"aifc float", 32000, 1, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {"mp3", 44100, 2, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The name is the same for all formats and its ending fits none of them, so the loader has
        // to recognise the format from the content.
        const QString in = dir.filePath(QStringLiteral("in.snd"));
        const QString out = dir.filePath(QStringLiteral("out.wav"));
        AudioBuilder b(c.rate, c.channels);
        b.tone(1500, 440, 12000).silence(500);
        ASSERT_TRUE(b.write(in, c.format)) << c.name;
        int duration = 0;
        const fixtures::FileFacts facts = loadAndExport(in, out, &duration);
        EXPECT_EQ(facts.sampleRate, c.rate) << c.name;
        EXPECT_EQ(facts.channels, c.channels) << c.name;
        // MP3 works in frames of about 26 ms at 44100 Hz, so its length gets 60 ms of room, a
        // little over two frames. The other formats must match to the frame.
        if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
            EXPECT_NEAR(duration, 2000, 60) << c.name;
        } else {
            EXPECT_EQ(duration, 2000) << c.name;
            EXPECT_EQ(facts.frames, b.frames()) << c.name;
        }
        // The level survives: the tone's peak near 12000 of 32768.
        double peak = 0.0;
        for (double v : fixtures::readSamples(out))
            peak = std::max(peak, std::fabs(v));
        // Five percent, or 600, leaves room for MP3 coding but would reveal a wrong scale for a
        // sample width.
        EXPECT_NEAR(peak, 12000.0, 12000.0 * 0.05) << c.name;
    }
}

TEST(Load, MoreThanTwoChannelsAreMixedToStereo)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("quad.wav"));
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 4;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Written through libsndfile directly, with the file name converted to the encoding the file
    // system uses.
    SNDFILE* f = sf_open(QFile::encodeName(in).constData(), SFM_WRITE, &info);
    ASSERT_TRUE(f);
    std::vector<short> frames;
    for (int i = 0; i < 800; ++i)
        frames.insert(frames.end(), {1000, 2000, 3000, 4000});
    // Counts frames, not samples: 800 frames are 3200 values here, or 100 ms at 8000 Hz.
    sf_writef_short(f, frames.data(), 800);
    // Closing completes the header, so it must come before the file is loaded.
    sf_close(f);
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    const fixtures::FileFacts facts = loadAndExport(in, out);
    ASSERT_EQ(facts.channels, 2);
    const auto samples = fixtures::readSamples(out);
    EXPECT_NEAR(samples[0], 2000.0, 0.01);  // channels 1 and 3 averaged
    EXPECT_NEAR(samples[1], 3000.0, 0.01);  // channels 2 and 4
}

TEST(Load, FilesThatCannotBeReadFailCleanly)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.wav"));
    ASSERT_TRUE(AudioBuilder(44100).tone(2000, 440, 8000).write(good));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    // The file object goes out of scope on return, which flushes and closes it before any editor
    // opens the path.
    auto writeBytes = [&](const char* name, const QByteArray& content) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    };
    // Separates what the call itself finds from what only reading reveals. A missing file or a
    // folder is refused at once; bad content is accepted with 0 and fails through the done event.
    struct Case {
        const char* name;
        QString path;
        int immediate;  // the call's own result
        int error;
    };
    QByteArray noise(4096, '\0');
    // A fixed pattern, beginning 0, 138, 25, that looks random but is the same in every run.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919) % 251);
    QByteArray damaged = bytes;
    // Spoils both marks that identify a WAV file: the signature at the start and, below, the first
    // letter of the form type at offset 8.
    damaged.replace(0, 4, "RIFX");
    damaged[8] = 'X';
    // The cut at 20 bytes ends just where the contents of the format chunk would begin: 12 bytes
    // of file header and 8 of chunk header.
    const std::vector<Case> cases{
        {"missing", dir.filePath(QStringLiteral("nothing.wav")), err::FileNotFound, err::FileNotFound},
        {"empty path", QString(), err::FileNotFound, err::FileNotFound},
        {"folder", dir.path(), err::CannotOpenFile, err::CannotOpenFile},
        {"empty file", writeBytes("empty.wav", QByteArray()), 0, err::UnsupportedFile},
        {"not a sound", writeBytes("noise.wav", noise), 0, err::UnsupportedFile},
        {"damaged header", writeBytes("damaged.wav", damaged), 0, err::UnsupportedFile},
        {"cut inside the header", writeBytes("header.wav", bytes.left(20)), 0, err::UnsupportedFile},
    };
    for (const Case& c : cases) {
        // A new editor for each case, so the last error cannot be left over from the case before.
        SoundEditor editor;
        EventLog log(editor);
        EXPECT_EQ(editor.LoadSound(c.path), c.immediate) << c.name;
        if (c.immediate == 0) {
            ASSERT_TRUE(log.waitFor("LoadDone")) << c.name;
            EXPECT_EQ(log.events, (QStringList{"LoadStarted", "LoadDone 0"})) << c.name;
        } else {
            // A refused call must stay silent altogether; the short wait would let a wrongly
            // queued LoadStarted arrive.
            EventLog::settle(20);
            EXPECT_TRUE(log.events.isEmpty()) << c.name;
        }
        EXPECT_EQ(editor.GetLastError(), c.error) << c.name;
        EXPECT_EQ(editor.GetSoundDuration(), 0) << c.name;
    }
}

// A take whose data broke off (a recorder that stopped) loads as far as it goes.
TEST(Load, DataCutShortLoadsWhatIsThere)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.wav"));
    ASSERT_TRUE(AudioBuilder(44100).tone(2000, 440, 8000).write(good));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // One second of 16-bit mono is 88200 bytes. The header is left as written and still announces
    // two seconds.
    ASSERT_TRUE(f.resize(44 + 44100 * 2));  // header and one second
    f.close();
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, good), 1);
    // The length follows the data present, not the 2000 ms in the header.
    EXPECT_EQ(editor.GetSoundDuration(), 1000);
}

TEST(Load, RelativePathsFollowTheCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(AudioBuilder(8000).tone(1200, 440, 8000).write(dir.filePath(QStringLiteral("take.wav"))));
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so the old one is kept in before and put
    // back below.
    QDir::setCurrent(dir.path());
    SoundEditor editor;
    EventLog log(editor);
    const int result = loadAndWait(editor, log, QStringLiteral("take.wav"));
    // Restored only after the load has finished, and before the checks, so that later tests and
    // the removal of the folder do not meet the changed one.
    QDir::setCurrent(before);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(editor.GetSoundDuration(), 1200);
}
