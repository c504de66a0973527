// Pause detection and the audible range on synthetic takes: the threshold and minimum-pause
// boundaries, padded ends, stereo, other bit depths and rates, and spoken prompts.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;

namespace {

// The outcome of one detection: result is 1 for success, 0 for a reported failure and -1 when the
// detection never finished or the take could not be prepared. The list holds begin and end of each
// pause in milliseconds.
struct Pauses {
    int result = -1;
    std::vector<std::pair<int, int>> list;
    QString audible;
};

Pauses detect(SoundEditor& editor, EventLog& log, int threshold, int minimumMs)
{
    Pauses p;
    // The log keeps events of earlier detections, so the wait is for one more than the present
    // count. A fixed count of 1 would return at once on a second call with the same log.
    const int before = log.count("DetectDone");
    editor.SilencePositionsDetect(threshold, minimumMs, 0);
    if (!log.waitFor("DetectDone", before + 1))
        return p;
    p.result = log.last().endsWith(" 1") ? 1 : 0;
    // The audible range is announced directly before DetectDone, which makes it the last event but
    // one. An event raised between the two would break this lookup.
    p.audible = log.events[log.events.size() - 2];
    for (int i = 0; i < editor.GetSilencePositionsCount(); ++i) {
        int s = 0, f = 0;
        editor.GetSilencePosition(i, s, f);
        p.list.emplace_back(s, f);
    }
    return p;
}

// Writes the take to a file, loads it in a fresh editor and runs one detection. A take that cannot
// be written or loaded gives the default Pauses with result -1. The directory is declared first,
// so it is removed only after the log and the editor are gone.
Pauses detectFile(const AudioBuilder& b, int threshold, int minimumMs, int format = 0)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    if (!b.write(path, format))
        return {};
    SoundEditor editor;
    EventLog log(editor);
    if (loadAndWait(editor, log, path) != 1)
        return {};
    return detect(editor, log, threshold, minimumMs);
}

using PauseList = std::vector<std::pair<int, int>>;

}  // namespace

TEST(Detection, LevelsAroundTheThreshold)
{
    struct Case {
        int level;
        PauseList expected;
    };
    // Only levels below the threshold are quiet: 588 gives a pause from 1000 to 1000 + 2000 = 3000
    // ms, while 589, equal to the threshold, already counts as sound.
    for (const Case& c : {Case{588, {{1000, 3000}}}, Case{589, {}}, Case{590, {}}}) {
        AudioBuilder b;
        b.level(1000, 5000).level(2000, c.level).level(1000, 5000);
        const Pauses p = detectFile(b, 589, 1500);
        EXPECT_EQ(p.result, 1);
        EXPECT_EQ(p.list, c.expected) << "level " << c.level;
    }
}

TEST(Detection, PausesAroundTheMinimumLength)
{
    struct Case {
        int pauseMs;
        PauseList expected;
    };
    // The minimum length is inclusive: 1500 ms is a pause from 1000 to 2500, and 1499 ms is none.
    for (const Case& c : {Case{1499, {}}, Case{1500, {{1000, 2500}}}, Case{1501, {{1000, 2501}}}}) {
        AudioBuilder b;
        b.level(1000, 5000).silence(c.pauseMs).level(1000, 5000);
        EXPECT_EQ(detectFile(b, 589, 1500).list, c.expected) << "pause " << c.pauseMs;
    }
}

// The load chain pads a take with one minimum pause at each end; both must be found exactly.
TEST(Detection, InsertedPadsAreFoundAtBothEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    AudioBuilder b;
    // The lengths add up to 3000 + 1200 + 2000 = 6200 ms, with a quiet dip in the middle.
    b.noise(3000, 8000).level(1200, 10).noise(2000, 8000);
    ASSERT_TRUE(b.write(path));
    SoundEditor editor;
    EventLog log(editor);
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    ASSERT_EQ(editor.GetSoundDuration(), 6200);
    editor.InsertSilence(0, 1500);
    ASSERT_TRUE(log.waitFor("EditDone"));
    // The duration is read after the first edit is done, so it already includes the first pad:
    // 6200 + 1500 = 7700, which is where the second pad begins.
    editor.InsertSilence(editor.GetSoundDuration(), 1500);
    ASSERT_TRUE(log.waitFor("EditDone", 2));
    EXPECT_EQ(editor.GetSoundDuration(), 9200);
    const Pauses p = detect(editor, log, 589, 1500);
    ASSERT_EQ(p.list.size(), 2u);
    EXPECT_EQ(p.list.front(), std::make_pair(0, 1500));
    EXPECT_EQ(p.list.back(), std::make_pair(7700, 9200));
    // The 1200 ms dip inside the speech is shorter than the minimum; with 1000 ms it counts.
    EXPECT_EQ(detect(editor, log, 589, 1000).list.size(), 3u);
}

TEST(Detection, StereoWithOneSilentChannelMatchesMono)
{
    // Two stretches qualify as pauses: the 1600 ms of silence and the 1700 ms at level 100, which
    // is below the threshold of 589 without being silent.
    auto build = [](AudioBuilder& b) { b.noise(800, 6000).silence(1600).noise(900, 6000, 2).level(1700, 100).tone(500, 440, 9000); };
    AudioBuilder mono(44100, 1), stereo(44100, 2);
    build(mono);
    stereo.silentChannel(1);
    build(stereo);
    const Pauses m = detectFile(mono, 589, 1500);
    const Pauses s = detectFile(stereo, 589, 1500);
    ASSERT_EQ(m.list.size(), 2u);
    EXPECT_EQ(m.list, s.list);
    EXPECT_EQ(m.audible, s.audible);
}

// The same take as 16-bit 44.1 kHz, 24-bit and 48 kHz: every boundary within 1 ms.
TEST(Detection, BitDepthAndRateCopiesAgree)
{
    // Four stretches are quiet and longer than 1500 ms: 1700, 1550, 1600 at level 200, and 2000.
    auto build = [](AudioBuilder& b) {
        b.silence(1700).noise(2300, 7000).silence(1550).tone(1800, 300, 6000).level(1600, 200).noise(3100, 5000, 4).silence(2000);
    };
    AudioBuilder base(44100), deep(44100), fast(48000);
    build(base);
    build(deep);
    build(fast);
    const Pauses a = detectFile(base, 589, 1500);
    const Pauses b = detectFile(deep, 589, 1500, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    const Pauses c = detectFile(fast, 589, 1500);
    ASSERT_EQ(a.list.size(), 4u);
    for (const Pauses* other : {&b, &c}) {
        // The sizes must agree before the loop indexes the other list, hence ASSERT and not
        // EXPECT.
        ASSERT_EQ(other->list.size(), a.list.size());
        for (std::size_t i = 0; i < a.list.size(); ++i) {
            // A millisecond is 44.1 samples at one rate and 48 at the other, so a boundary can
            // round to a neighbouring millisecond.
            EXPECT_NEAR(other->list[i].first, a.list[i].first, 1) << i;
            EXPECT_NEAR(other->list[i].second, a.list[i].second, 1) << i;
        }
    }
}

TEST(Detection, AudibleRangeForTheBatchSilenceSteps)
{
    AudioBuilder b;
    b.level(700, 20).noise(2000, 9000).level(900, 20);
    // The audible range runs from the end of the quiet lead to the start of the quiet tail: 700 to
    // 700 + 2000 = 2700 ms.
    const Pauses p = detectFile(b, 1638, 1);
    EXPECT_EQ(p.audible, QStringLiteral("Audible 700 2700"));
    AudioBuilder quiet;
    quiet.level(2000, 20);
    const Pauses none = detectFile(quiet, 1638, 1);
    // A take that is quiet throughout has the range 0 0, the same text as a failed detection; the
    // two differ in DetectDone. Its single pause spans the whole take.
    EXPECT_EQ(none.audible, QStringLiteral("Audible 0 0"));
    EXPECT_EQ(none.list, (PauseList{{0, 2000}}));
}

TEST(Detection, SpokenPromptsBetweenPauses)
{
    if (!fixtures::espeakAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    AudioBuilder b(22050);
    // Noise at 30 stays well below the threshold of 589, so these stretches count as pauses
    // although they are not digital silence.
    b.noise(1800, 30);
    for (const char* line : {"The first line of the script.", "A second, longer line, spoken after a pause.", "Three."}) {
        ASSERT_TRUE(b.speech(QString::fromLatin1(line), 0.8));
        b.noise(2200, 30, 9);
    }
    const Pauses p = detectFile(b, 589, 1500);
    // One pause before the first line and one after each of the three lines make four. Short gaps
    // inside the speech stay below 1500 ms.
    EXPECT_EQ(p.list.size(), 4u);
}

TEST(Detection, WithoutASoundOrWithBadArgumentsFailsWithBothEvents)
{
    SoundEditor editor;
    EventLog log(editor);
    editor.SilencePositionsDetect(589, 1500, 0);
    ASSERT_TRUE(log.waitFor("DetectDone"));
    // A failure raises the same two events in the same order as a success, which lets a listener
    // rely on the pair.
    EXPECT_EQ(log.events, (QStringList{"Audible 0 0", "DetectDone 0"}));
    EXPECT_EQ(editor.GetLastError(), sound::err::NoSound);
    // A bad argument is reported even though no sound is loaded, so this check takes precedence
    // over NoSound.
    EXPECT_EQ(editor.SilencePositionsDetect(-5, 1500, 0), sound::err::InvalidArgument);
    ASSERT_TRUE(log.waitFor("DetectDone", 2));
    EXPECT_EQ(editor.GetLastError(), sound::err::InvalidArgument);
    // The values start at 7 to show that a failed call sets both outputs to 0 and does not leave
    // them untouched.
    int s = 7, f = 7;
    EXPECT_NE(editor.GetSilencePosition(0, s, f), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(f, 0);
}
