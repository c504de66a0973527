// The speech fixture itself: rows in order, apart by the pauses asked for, noise below the threshold.
#include "support/AudioFixtures.h"
#include "workbench/SpeechTake.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SpeechTake, RowsLieInOrderWithThePausesBetweenThem)
{
    if (!fixtures::espeakAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::SpeechTakeOptions options;
    // The shortest of these also sets the limit for gaps inside a sentence: 1700 - 200 = 1500 ms.
    options.pausesMs = {1700, 2300, 3000};
    QString why;
    const auto take = test::MakeSpeechTake(dir.path(), "take.wav", test::ScriptSentences(), options, &why);
    ASSERT_TRUE(take) << why.toStdString();
    ASSERT_EQ(take->rows.size(), 24u);
    // The 2 ms leave room for lengths cut to whole samples and for edge samples that the noise
    // pushes below the threshold.
    EXPECT_NEAR(take->rows[0].startMs, 400, 2);
    EXPECT_NEAR(take->lengthMs - take->rows.back().endMs, 600, 2);
    // Row 4 follows row 3 after pause (4 - 1) % 3 = 0, so 1700 ms again.
    for (std::size_t i = 1; i < take->rows.size(); ++i)
        EXPECT_NEAR(take->rows[i].startMs - take->rows[i - 1].endMs, options.pausesMs[(i - 1) % 3], 2) << i;
    EXPECT_EQ(take->rows[4].words, 13);
}
