// Editors that end or cancel in the middle of their work: deleted or closed while jobs run and wait
// on both lanes, and exports cancelled at every point of their write, up to the moment before the
// rename. A cancelled export leaves its target as it was and no temporary file.
#include "EditorHarness.h"
#include "platform/files/AtomicWrite.h"
#include "platform/sound/SoundFileReader.h"
#include "platform/sound/SoundFileWriter.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <random>
#include <thread>

using fixtures::AudioBuilder;
using sound::SoundEditor;

namespace {

QStringList temporaryFiles(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (files::IsTemporaryName(name))
            found << name;
    return found;
}

using fixtures::writeBytes;

}  // namespace

// New editor, a load, some forty edits, undos, detections and exports queued on both lanes, a
// pause of 0 to 3 ms, then (every third round) CloseSound, and delete. No job may see a
// half-destroyed editor; once an editor is gone no export of it is still writing, none left a
// temporary file, and every file that was renamed into place is a whole export.
TEST(Ending, EditorsDeletedAndClosedMidJobOnBothLanes)
{
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(8000).tone(1000, 440, 9000).write(take));
    std::mt19937 random(23);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds
    std::uniform_int_distribution<int> call(0, 5);
    // Bounded in rounds and, on a slow machine (or under a sanitizer), in time.
    constexpr int kRounds = 400;
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    for (; rounds < kRounds && clock.elapsed() < 30000; ++rounds) {
        auto editor = std::make_unique<SoundEditor>();
        ASSERT_EQ(editor->LoadSound(take), 0);
        for (int i = 0; i < 40; ++i) {
            switch (call(random)) {
            case 0: editor->InsertSilence(0, 10); break;
            case 1: editor->Undo(); break;
            case 2: editor->DeleteRange(0, 5); break;
            case 3: editor->SilencePositionsDetect(589, 100, 0); break;
            case 4: editor->WaveformDisplay().AnalyzeWaveform(); break;
            default: editor->ExportSound(0, 0, 0, 0, -1, dir.filePath(QStringLiteral("out%1.wav").arg(i % 3))); break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        QCoreApplication::processEvents();
        if (rounds % 3 == 0)
            editor->CloseSound();
        editor.reset();
        ASSERT_TRUE(temporaryFiles(dir.path()).isEmpty()) << "round " << rounds;
    }
    EXPECT_GT(rounds, 0);
    // A whole export: at least the take less forty deletes of 5 ms, and a header that tells every
    // byte after it.
    for (int i = 0; i < 3; ++i) {
        const QString out = dir.filePath(QStringLiteral("out%1.wav").arg(i));
        if (QFile::exists(out)) {
            const fixtures::FileFacts facts = fixtures::readFacts(out);
            EXPECT_GE(facts.frames, 8000 - 40 * 40) << out.toStdString();
            EXPECT_EQ(QFileInfo(out).size(), 44 + facts.frames * 2) << out.toStdString();
        }
    }
}

// writeSoundFile asked to stop at each of its checks in turn, in each kind of write (plain, with
// the resampler, through LAME): the target keeps its bytes and no temporary file remains. The last
// check comes after the file is written whole, synced and read back, just before the rename.
TEST(Ending, ACancelledExportNeverReplacesItsTarget)
{
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(48000, 2).noise(20000, 6000).write(take));
    const sound::ReadResult read = sound::readSoundFile(take);
    ASSERT_EQ(read.error, 0);
    const sound::Sequence& s = read.sequence;
    const QString target = dir.filePath(QStringLiteral("target.snd"));

    struct Kind {
        const char* name;
        sound::ExportRequest request;
    };
    sound::ExportRequest plain;
    plain.wavSampleFormat = 2;
    sound::ExportRequest resampled;
    resampled.sampleRate = 44100;
    sound::ExportRequest mp3;
    mp3.outputFormat = 2;
    mp3.mp3Bitrate = 128000;
    for (const Kind& k : {Kind{"wav 24", plain}, Kind{"wav at 44.1 kHz", resampled}, Kind{"mp3", mp3}}) {
        // How many times a whole write asks.
        int asks = 0;
        ASSERT_EQ(sound::writeSoundFile(s, 0, s.frames(), k.request, target, [&] { return ++asks, false; }), 0) << k.name;
        ASSERT_GT(asks, 3) << k.name;
        for (const int stopAt : {1, asks / 2, asks - 1, asks}) {
            ASSERT_TRUE(writeBytes(target, "keep"));
            int n = 0;
            EXPECT_NE(sound::writeSoundFile(s, 0, s.frames(), k.request, target, [&] { return ++n >= stopAt; }), 0)
                << k.name << " at ask " << stopAt;
            EXPECT_EQ(fixtures::fileBytes(target), QByteArray("keep")) << k.name << " at ask " << stopAt;
            EXPECT_TRUE(temporaryFiles(dir.path()).isEmpty()) << k.name << " at ask " << stopAt;
        }
    }
}

// A cancel made while holding the placing lock, once the write has asked for the last time before
// it waits for that lock: the write sees it after the lock and never renames.
TEST(Ending, ACancelUnderThePlacingLockComesBeforeTheRename)
{
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100).noise(3000, 6000).write(take));
    const sound::ReadResult read = sound::readSoundFile(take);
    ASSERT_EQ(read.error, 0);
    const sound::Sequence& s = read.sequence;
    const QString target = dir.filePath(QStringLiteral("target.wav"));
    int asks = 0;
    ASSERT_EQ(sound::writeSoundFile(s, 0, s.frames(), {}, target, [&] { return ++asks, false; }), 0);

    ASSERT_TRUE(writeBytes(target, "keep"));
    std::mutex placing;
    std::atomic<bool> cancel{false};
    std::promise<void> lastAskBeforeTheLock;
    std::once_flag told;
    const auto tell = [&] { std::call_once(told, [&] { lastAskBeforeTheLock.set_value(); }); };
    std::unique_lock hold(placing);
    int n = 0;
    auto write = std::async(std::launch::async, [&] {
        const int result = sound::writeSoundFile(s, 0, s.frames(), {}, target, [&] {
            if (++n == asks - 1)
                tell();
            return cancel.load();
        }, &placing);
        tell();  // a write that ended before (a failure) does not leave the test waiting
        return result;
    });
    lastAskBeforeTheLock.get_future().wait();
    cancel = true;
    hold.unlock();
    EXPECT_NE(write.get(), 0);
    EXPECT_EQ(fixtures::fileBytes(target), QByteArray("keep"));
    EXPECT_TRUE(temporaryFiles(dir.path()).isEmpty());
}
