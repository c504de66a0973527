// The editor's asynchrony: events in call order with exactly one done per call (an export's may
// come after those of a later analysis or detection), the result committed before the done event,
// and a new load dropping what runs and waits.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;

TEST(EventOrder, LoadReportsStartProgressDone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100).noise(5000, 3000).write(path));
    SoundEditor editor;
    EventLog log(editor);
    bool durationKnownAtDone = false;
    // Asks for the duration from within the done event. A check after the wait could not tell
    // whether the sound was committed before or after that event.
    QObject::connect(&editor, &SoundEditor::SoundLoadingDone, [&] { durationKnownAtDone = editor.GetSoundDuration() == 5000; });
    ASSERT_EQ(editor.LoadSound(path), 0);
    EXPECT_TRUE(log.events.isEmpty()) << "events are queued, never raised inside the call";
    ASSERT_TRUE(log.waitFor("LoadDone"));
    EXPECT_EQ(log.events, (QStringList{"LoadStarted", "LoadDone 1"}));
    EXPECT_TRUE(durationKnownAtDone);
    // Has to be fatal, since last() must not be called on an empty list.
    ASSERT_FALSE(log.progress.isEmpty());
    EXPECT_EQ(log.progress.last(), 100);
    // Sorted allows repeated values; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
}

TEST(EventOrder, RapidCallsAnswerInCallOrderOncePerCall)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100).noise(4000, 3000).silence(2000).noise(4000, 3000).write(path));
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    log.events.clear();

    // All issued before any event is handled; each works on the result of the one before.
    editor.DeleteRange(0, 1000);
    // The take is 10000 ms long and 9000 ms after the delete, so this insert brings it to 10500 ms
    // and the undo below takes it back to 9000 ms.
    editor.InsertSilence(0, 1500);
    editor.Undo();
    editor.SilencePositionsDetect(589, 1500, 0);
    // Stands between two undos on purpose: the file must hold the 9000 ms state of this moment,
    // not the 10000 ms state that the next undo restores.
    editor.ExportSound(0, 0, 0, 0, -1, dir.filePath(QStringLiteral("out.wav")));
    editor.Undo();
    // Both edits are already undone here, so this call has nothing to revert. It raises no events
    // and only sets the last error.
    editor.Undo();
    editor.InsertSilence(-1, 500);
    // Five, not six: the delete, two inserts and the two undos that had something to revert.
    ASSERT_TRUE(log.waitFor("EditDone", 5));
    // Gives a surplus event time to arrive, which the exact comparison below would then reveal.
    EventLog::settle();
    EXPECT_EQ(log.events, (QStringList{"EditStarted 1", "EditDone 1 1", "EditStarted 2", "EditDone 2 1", "EditStarted 4",
                                       "EditDone 4 1", "Audible 0 9000", "DetectDone 1", "ExportDone 1", "EditStarted 4",
                                       "EditDone 4 1", "EditStarted 2", "EditDone 2 1"}));
    // One entry per finished edit: delete 9000, insert 10500, undo 9000, undo 10000, and the
    // closing 500 ms insert 10500.
    EXPECT_EQ(log.durationAtDone, (QList<int>{9000, 10500, 9000, 10000, 10500}));
    // The error of the empty undo still stands after the successful insert that followed it.
    EXPECT_EQ(editor.GetLastError(), sound::err::NothingToUndo);
    // The one gap is the 2000 ms of silence between the two noise parts. The count outlasts the
    // undo and the insert that came after the detection.
    EXPECT_EQ(editor.GetSilencePositionsCount(), 1);
    // 44100 Hz is 44.1 frames per millisecond, written as 441 / 10 to stay in integers: 9000 ms
    // gives 396900 frames.
    EXPECT_EQ(fixtures::readFacts(dir.filePath(QStringLiteral("out.wav"))).frames, 9000 * 441 / 10);
}

// An export is written beside the calls after it: an analysis and a detection called after it
// may finish first (or not), an edit raises its events only once the export is done, and the file
// holds the sound as it was when the export was called.
TEST(EventOrder, AnalysisAndDetectionMayOvertakeAnExportEditsMayNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100, 2).noise(30000, 3000).silence(2000).noise(30000, 3000).write(path));
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    log.events.clear();

    const QString target = dir.filePath(QStringLiteral("saved.wav"));
    editor.ExportSound(96000, 2, 0, 0, -1, target);
    editor.SilencePositionsDetect(589, 1500, 0);
    editor.WaveformDisplay().AnalyzeWaveform();
    editor.DeleteRange(0, 1000);
    editor.ExportSound(0, 0, 0, 0, -1, dir.filePath(QStringLiteral("edited.wav")));
    ASSERT_TRUE(log.waitFor("ExportDone", 2));
    EventLog::settle();
    const QStringList& e = log.events;
    ASSERT_EQ(log.count("ExportDone"), 2);
    ASSERT_EQ(log.count("DetectDone"), 1);
    ASSERT_EQ(log.count("AnalysisDone"), 1);
    ASSERT_EQ(log.count("EditDone"), 1);
    const int firstExport = e.indexOf("ExportDone 1");
    // The calls that do not write keep their order among themselves, wherever the export's done falls.
    EXPECT_LT(e.indexOf("DetectDone 1"), e.indexOf("AnalysisStarted"));
    EXPECT_LT(e.indexOf("AnalysisDone 1"), e.indexOf("EditStarted 1"));
    EXPECT_GT(e.indexOf("EditStarted 1"), firstExport);
    EXPECT_LT(e.indexOf("EditDone 1 1"), e.lastIndexOf("ExportDone 1"));
    EXPECT_EQ(e.lastIndexOf("ExportDone 1"), e.size() - 1);
    EXPECT_EQ(fixtures::readFacts(target).frames, 62000 * 96);
    EXPECT_EQ(fixtures::readFacts(dir.filePath(QStringLiteral("edited.wav"))).frames, 61000 * 441 / 10);
}

TEST(EventOrder, ANewLoadDropsTheInterruptedWork)
{
    QTemporaryDir dir;
    const QString longTake = dir.filePath(QStringLiteral("long.wav"));
    const QString shortTake = dir.filePath(QStringLiteral("short.wav"));
    // Sixty seconds of stereo keep the export busy long enough for the load to interrupt it. The
    // lengths 60000 and 3000 ms also tell which sound is in the editor at the end.
    ASSERT_TRUE(AudioBuilder(44100, 2).noise(60000, 3000).write(longTake));
    ASSERT_TRUE(AudioBuilder(22050).noise(3000, 3000).write(shortTake));
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, longTake), 1);
    log.events.clear();

    // A long resampling export, an edit and a detection waiting behind it, then a new load
    // while the export runs.
    const QString target = dir.filePath(QStringLiteral("export.wav"));
    editor.ExportSound(96000, 2, 0, 0, -1, target);
    editor.DeleteRange(0, 1000);
    editor.SilencePositionsDetect(589, 1500, 0);
    ASSERT_EQ(editor.LoadSound(shortTake), 0);
    ASSERT_TRUE(log.waitFor("LoadDone"));
    // The work that was dropped gets time to report late; without this wait the zero counts below
    // would prove little.
    EventLog::settle(200);
    // The comparison starts at the load, because what the interrupted export reported before it is
    // not fixed.
    const QStringList afterLoad = log.events.mid(log.events.indexOf("LoadStarted"));
    EXPECT_EQ(afterLoad, (QStringList{"LoadStarted", "LoadDone 1"}));
    // These counts cover the whole log since the clear, so a done event raised before LoadStarted
    // would fail them too.
    EXPECT_EQ(log.count("ExportDone"), 0);
    EXPECT_EQ(log.count("EditDone"), 0);
    EXPECT_EQ(log.count("DetectDone"), 0);
    EXPECT_EQ(editor.GetSoundDuration(), 3000);
    // The waiting delete must not have left an undo step behind for the new sound.
    EXPECT_FALSE(editor.IsUndoAvailable());
    // The cancelled export left neither the target nor its temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(EventOrder, CloseSoundIsImmediateAndCancelsWaitingCalls)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(AudioBuilder(44100).noise(3000, 3000).write(path));
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    // The event loop does not run between this call and the close, so the insert's done event
    // cannot have been handled yet.
    editor.InsertSilence(0, 1000);
    editor.CloseSound();
    // Checked before any event is handled, which is what shows that the close takes effect inside
    // the call.
    EXPECT_EQ(editor.GetSoundDuration(), 0);
    EventLog::settle();
    EXPECT_EQ(log.count("EditDone"), 0);
    // What comes after the close works on no sound.
    editor.DeleteRange(0, 100);
    ASSERT_TRUE(log.waitFor("EditDone"));
    // An edit without a sound still answers with its one done event, carrying result 0.
    EXPECT_EQ(log.last(), QStringLiteral("EditDone 1 0"));
}

TEST(EventOrder, FormatPosition)
{
    // Hours are not wrapped at a day: 360000000 ms is 100 hours. INT_MIN is -2147483648 ms, that
    // is 596 h, 31 min and 23.648 s; its magnitude does not fit in an int, so a plain negation
    // would overflow.
    const std::vector<std::pair<int, QString>> cases{
        {0, "00:00:00.000"}, {999, "00:00:00.999"}, {61500, "00:01:01.500"}, {3723004, "01:02:03.004"},
        {-500, "-00:00:00.500"}, {-61500, "-00:01:01.500"}, {360000000, "100:00:00.000"}, {INT_MIN, "-596:31:23.648"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(SoundEditor::FormatPosition(ms, 0, 1), text) << ms;
    // With 0 as the last argument the milliseconds are cut off, not rounded: 61.5 s stays at
    // 01:01.
    EXPECT_EQ(SoundEditor::FormatPosition(61500, 0, 0), QStringLiteral("00:01:01"));
}
