// Edits and undo through the editor's calls: the sound after each edit (read back through an
// export), its undo, and the edits' failures and no-ops.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using fixtures::AudioBuilder;
using sound::SoundEditor;
namespace op = sound::op;
namespace err = sound::err;

namespace {

// Gives each test a freshly loaded take of ten seconds and the means to judge an edit: run
// performs it and waits for its event, current exports the result as samples, and magnitude reads
// one moment of it. The original samples come through the same export, so an undone edit can be
// compared with them exactly.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Second k (0..9) at magnitude 1000 * (k + 1): every position tells where it came from.
        AudioBuilder b(8000);
        for (int k = 0; k < 10; ++k)
            b.level(1000, 1000 * (k + 1));
        path = dir.filePath(QStringLiteral("take.wav"));
        ASSERT_TRUE(b.write(path));
        ASSERT_EQ(loadAndWait(editor, log, path), 1);
        original = current();
        // Ten seconds at 8000 samples a second; magnitude depends on this rate.
        ASSERT_EQ(original.size(), 80000u);
    }

    // The whole current sound as 16-bit samples.
    std::vector<double> current()
    {
        // Each export gets its own file name through the counter, so no call can read the samples
        // of an earlier one.
        const QString out = dir.filePath(QStringLiteral("current%1.wav").arg(exports));
        const int before = log.count("ExportDone");
        editor.ExportSettings().OutputFormat = 1;
        editor.ExportSettings().WAVSettings().SampleFormat = 1;
        editor.ExportSound(0, 0, 0, 0, -1, out);
        ++exports;
        // A timeout or a failed export gives an empty vector, which then differs from the original
        // in a comparison and makes magnitude throw.
        if (!log.waitFor("ExportDone", before + 1) || log.last() != QStringLiteral("ExportDone 1"))
            return {};
        return fixtures::readSamples(out);
    }

    // Runs one edit and returns its done event.
    QString run(const std::function<void()>& call)
    {
        // Counting before the call makes the wait apply to this edit and not to an earlier one.
        // The returned event names the operation and then its success, as in "EditDone 1 1" for a
        // range deleted; a timeout gives an empty string.
        const int before = log.count("EditDone");
        call();
        return log.waitFor("EditDone", before + 1) ? log.last() : QString();
    }

    // Use this only when there is something to undo: with an empty history no event is raised, and
    // run would wait until it gives up.
    QString undo() { return run([this] { editor.Undo(); }); }

    // Eight samples make a millisecond at 8000 Hz, so 2000 ms is sample 16000. A position past the
    // end throws through at().
    static double magnitude(const std::vector<double>& s, int ms) { return std::fabs(s.at(static_cast<std::size_t>(ms) * 8)); }

    QTemporaryDir dir;
    QString path;
    SoundEditor editor;
    // The log is built from the editor, so it has to be declared after it; it is then also
    // destroyed first.
    EventLog log{editor};
    std::vector<double> original;
    int exports = 0;
};

}  // namespace

TEST_F(EditTest, DeleteRangeAndUndo)
{
    EXPECT_EQ(run([this] { editor.DeleteRange(2000, 3000); }), QStringLiteral("EditDone 1 1"));
    // The new duration must already hold when the done event is raised, not just some time later.
    EXPECT_EQ(log.durationAtDone.last(), 9000);
    EXPECT_TRUE(editor.IsUndoAvailable());
    const auto after = current();
    EXPECT_EQ(magnitude(after, 1999), 2000);
    // The range excludes its end: what was at 3000 ms, with magnitude 4000, now sits at 2000 ms.
    EXPECT_EQ(magnitude(after, 2000), 4000);
    EXPECT_EQ(undo(), QStringLiteral("EditDone 4 1"));
    EXPECT_EQ(editor.GetSoundDuration(), 10000);
    EXPECT_FALSE(editor.IsUndoAvailable());
    // Undo must restore every sample exactly, not just the length.
    EXPECT_EQ(current(), original);
}

TEST_F(EditTest, InsertSilenceAndUndo)
{
    EXPECT_EQ(run([this] { editor.InsertSilence(5000, 500); }), QStringLiteral("EditDone 2 1"));
    EXPECT_EQ(editor.GetSoundDuration(), 10500);
    const auto after = current();
    EXPECT_EQ(magnitude(after, 4999), 5000);
    EXPECT_EQ(magnitude(after, 5000), 0);
    EXPECT_EQ(magnitude(after, 5499), 0);
    // The sound that was at 5000 ms moved on by the 500 ms inserted and keeps its magnitude of
    // 6000.
    EXPECT_EQ(magnitude(after, 5500), 6000);
    // -1 and anything beyond the end insert at the end.
    run([this] { editor.InsertSilence(-1, 100); });
    run([this] { editor.InsertSilence(999999, 100); });
    // 10500 ms plus two inserts of 100 ms each.
    EXPECT_EQ(editor.GetSoundDuration(), 10700);
    undo();
    undo();
    undo();
    EXPECT_EQ(current(), original);
}

TEST_F(EditTest, FlattenScaleAndNormalizeAndUndo)
{
    // Level 0 silences the range but keeps its length, unlike a deletion; the samples at 999 and
    // 2000 ms show that the neighbours are untouched.
    EXPECT_EQ(run([this] { editor.Effects().ChangeLevel(1000, 2000, 0, 0.0f, 0); }), QStringLiteral("EditDone 3 1"));
    auto after = current();
    EXPECT_EQ(magnitude(after, 999), 1000);
    EXPECT_EQ(magnitude(after, 1000), 0);
    EXPECT_EQ(magnitude(after, 1999), 0);
    EXPECT_EQ(magnitude(after, 2000), 3000);
    EXPECT_EQ(editor.GetSoundDuration(), 10000);

    run([this] { editor.Effects().ChangeLevel(0, -1, 0, 50.0f, 0); });
    after = current();
    // An end of -1 means the end of the sound: the last second is halved from 10000 to 5000.
    EXPECT_EQ(magnitude(after, 9000), 5000);

    EXPECT_EQ(run([this] { editor.Effects().Normalize(0, -1, 100.0f, 100.0f, 100.0f); }), QStringLiteral("EditDone 19 1"));
    // The peak is now 5000, so normalizing to 100 percent multiplies by 32767 / 5000 = 6.5534. The
    // fifth second, halved from 5000 to 2500, becomes 16383.5, rounded to 16384.
    after = current();
    EXPECT_EQ(magnitude(after, 9500), 32767);
    EXPECT_EQ(magnitude(after, 4500), 16384);  // 5000 of 10000, halved then doubled back up

    // Three edits were made, and each undo takes back one, the latest first.
    undo();
    undo();
    undo();
    EXPECT_EQ(current(), original);
}

TEST_F(EditTest, RemoveSilenceTakesOnlyTheQuietRuns)
{
    run([this] { editor.InsertSilence(3000, 700); });
    run([this] { editor.InsertSilence(editor.GetSoundDuration(), 400); });
    ASSERT_EQ(editor.GetSoundDuration(), 11100);
    // The whole sound as range: only the two inserted silences lie below 500.
    EXPECT_EQ(run([this] { editor.RemoveSilence(0, -1, 500, 1); }), QStringLiteral("EditDone 14 1"));
    EXPECT_EQ(editor.GetSoundDuration(), 10000);
    EXPECT_EQ(current(), original);
    // The removal took out two separate silences but is one step in the history, so a single undo
    // brings both back.
    undo();
    EXPECT_EQ(editor.GetSoundDuration(), 11100);
}

TEST_F(EditTest, NoOpsFailuresAndEmptyHistory)
{
    struct Case {
        const char* name;
        std::function<void(SoundEditor&)> call;
        QString done;
        int error;
    };
    // A call that changes nothing still succeeds, with a done event ending in 1, while a refused
    // one ends in 0 and sets an error. A range wholly beyond the end counts as empty, but an end
    // before the begin is refused.
    const std::vector<Case> cases{
        {"empty range", [](SoundEditor& e) { e.DeleteRange(4000, 4000); }, "EditDone 1 1", err::None},
        {"range beyond the end", [](SoundEditor& e) { e.DeleteRange(20000, 30000); }, "EditDone 1 1", err::None},
        {"end before begin", [](SoundEditor& e) { e.DeleteRange(2000, 1500); }, "EditDone 1 0", err::InvalidRange},
        {"zero-length insert", [](SoundEditor& e) { e.InsertSilence(0, 0); }, "EditDone 2 1", err::None},
        {"negative insert", [](SoundEditor& e) { e.InsertSilence(0, -300); }, "EditDone 2 0", err::InvalidArgument},
        {"negative level", [](SoundEditor& e) { e.Effects().ChangeLevel(0, -1, 0, -1.0f, 0); }, "EditDone 3 0", err::InvalidArgument},
        {"unknown normalize option", [](SoundEditor& e) { e.Effects().Normalize(0, -1, 90.0f, 50.0f, 100.0f); }, "EditDone 19 0", err::InvalidArgument},
        {"threshold out of range", [](SoundEditor& e) { e.RemoveSilence(0, -1, 40000, 1); }, "EditDone 14 0", err::InvalidArgument},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run([&] { c.call(editor); }), c.done) << c.name;
        // The last error is compared only after a refusal.
        if (c.error != err::None) {
            EXPECT_EQ(editor.GetLastError(), c.error) << c.name;
        }
        EXPECT_EQ(editor.GetSoundDuration(), 10000) << c.name;
        // Neither a no-op nor a failure may leave an undo step, or a later undo would appear to do
        // nothing.
        EXPECT_FALSE(editor.IsUndoAvailable()) << c.name;
    }
    EXPECT_EQ(current(), original);

    // Undo on an empty history raises nothing at all; GetLastError tells why.
    const int eventsBefore = static_cast<int>(log.events.size());
    editor.Undo();
    // The zero-length insert serves as a marker: once its done event is there, an event raised by
    // the Undo before it would be in the log too and would push the difference above 2.
    EXPECT_EQ(run([this] { editor.InsertSilence(0, 0); }), QStringLiteral("EditDone 2 1"));
    EXPECT_EQ(log.count("EditStarted 4"), 0);
    EXPECT_EQ(static_cast<int>(log.events.size()) - eventsBefore, 2);  // the insert's started and done
    // The insert in between succeeded, yet the error from Undo is still the last one: a successful
    // no-op does not clear it.
    EXPECT_EQ(editor.GetLastError(), err::NothingToUndo);

    editor.CloseSound();
    EXPECT_EQ(editor.GetSoundDuration(), 0);
    // After closing, even a valid insert fails, but it still raises its done event so that a
    // waiting caller is released.
    EXPECT_EQ(run([this] { editor.InsertSilence(0, 1500); }), QStringLiteral("EditDone 2 0"));
    EXPECT_EQ(editor.GetLastError(), err::NoSound);
}
