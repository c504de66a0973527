// The hiss filter edit: what it keeps and what it takes away, its events and its undo.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using fixtures::AudioBuilder;
using sound::SoundEditor;

namespace {

// The largest magnitude of a mono sound over [fromMs, toMs).
double peakOf(const std::vector<double>& samples, int rate, int fromMs, int toMs)
{
    double peak = 0;
    // Turns milliseconds into sample indices, so 50 ms at 44100 Hz starts at 2205. The size check
    // cuts the window at the end of a shorter sound; an empty window gives 0.
    for (std::size_t i = std::size_t(fromMs) * rate / 1000; i < std::size_t(toMs) * rate / 1000 && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Tests see the filter only through exported samples and events. exported() and filter() each wait
// for the done event of their own call, so they can be used in any sequence.
class HissFilterTest : public ::testing::Test {
protected:
    std::vector<double> exported()
    {
        // A new name for each export, so a result can never be read from the file of an earlier
        // one.
        const QString out = dir.filePath(QStringLiteral("out%1.wav").arg(exports++));
        const int before = log.count("ExportDone");
        editor.ExportSettings().OutputFormat = 1;
        editor.ExportSettings().WAVSettings().SampleFormat = 1;
        editor.ExportSound(0, 0, 0, 0, -1, out);
        // A late or failed export gives an empty vector instead of samples.
        if (!log.waitFor("ExportDone", before + 1) || log.last() != QStringLiteral("ExportDone 1"))
            return {};
        return fixtures::readSamples(out);
    }
    // Filters the whole sound and returns the text of its done event. After a timeout the string
    // is null and matches none of the expected texts.
    QString filter()
    {
        const int before = log.count("EditDone");
        editor.Effects().HissFilter(0, -1);
        return log.waitFor("EditDone", before + 1) ? log.last() : QString();
    }

    QTemporaryDir dir;
    SoundEditor editor;
    EventLog log{editor};
    int exports = 0;
};

}  // namespace

TEST_F(HissFilterTest, KeepsTheVoiceBandTakesTheHissAndUndoes)
{
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    // One second each of 500, 3000 and 15000 Hz at the same level: two tones that must stay and
    // one that must go, each in its own window.
    ASSERT_TRUE(AudioBuilder(44100).tone(1000, 500, 8000).tone(1000, 3000, 8000).tone(1000, 15000, 8000).write(path));
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    const auto original = exported();
    // Drops the events of the load and the export, so that first() below is the filter's start.
    // The progress and duration lists are not cleared, which is why only their last entries are
    // read.
    log.events.clear();

    EXPECT_EQ(filter(), QStringLiteral("EditDone 16 1"));
    EXPECT_EQ(log.events.first(), QStringLiteral("EditStarted 16"));
    EXPECT_EQ(log.editProgress.last(), 16 * 1000 + 100);
    EXPECT_EQ(log.durationAtDone.last(), 3000);
    EXPECT_TRUE(editor.IsUndoAvailable());

    const auto filtered = exported();
    ASSERT_EQ(filtered.size(), original.size());
    // Past each section's first 50 ms, where the filter settles.
    EXPECT_NEAR(peakOf(filtered, 44100, 50, 1000), 8000, 80);
    // The 3000 Hz tone may deviate by 2 percent, twice the allowance of the 500 Hz tone.
    EXPECT_NEAR(peakOf(filtered, 44100, 1050, 2000), 8000, 160);
    EXPECT_LT(peakOf(filtered, 44100, 2050, 3000), 8000 * 0.1);  // more than 20 dB down

    const int before = log.count("EditDone");
    editor.Undo();
    ASSERT_TRUE(log.waitFor("EditDone", before + 1));
    // Compared without tolerance: undo has to bring back the very samples, not an approximation.
    EXPECT_EQ(exported(), original);
}

TEST_F(HissFilterTest, ARateWithoutBandAboveTheCutOffStaysAsItIs)
{
    const QString path = dir.filePath(QStringLiteral("phone.wav"));
    // At 16000 Hz a sound holds nothing above 8000 Hz.
    ASSERT_TRUE(AudioBuilder(16000).noise(1000, 6000).write(path));
    ASSERT_EQ(loadAndWait(editor, log, path), 1);
    const auto original = exported();
    // Having nothing to filter counts as success, with the same done event as a real change.
    EXPECT_EQ(filter(), QStringLiteral("EditDone 16 1"));
    // The sound did not change, so there must be no undo step that would seem to do nothing.
    EXPECT_FALSE(editor.IsUndoAvailable());
    EXPECT_EQ(exported(), original);
}
