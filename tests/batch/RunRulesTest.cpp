// The batch run's pure rules: the order of the steps, the silence arithmetic, the output names,
// the bit-rate entries and MP3 check, the boxes the run takes as numbers, and the captions.
#include "batch/RunRules.h"
#include "batch/OutputOptions.h"
#include "batch/StepChain.h"

#include "platform/sound/ExportSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using batch::Step;
using batch::StepTicks;

TEST(BatchStepChain, FirstStepAndWhatFollows)
{
    struct Case {
        StepTicks ticks;
        double cutStart;
        Step first;
        Step afterCuts;
    };
    const Case cases[] = {
        {{false, false, false, false}, 50, Step::Export, Step::Export},
        {{true, false, false, false}, 50, Step::CutStart, Step::Export},
        {{true, false, false, false}, 0, Step::CutEnd, Step::Export},  // whatever the cut-end length
        {{true, true, false, true}, -5, Step::CutEnd, Step::DetectSilences},
        {{false, true, true, true}, 50, Step::DetectSilences, Step::DetectSilences},
        {{false, false, true, true}, 50, Step::HissFilter, Step::HissFilter},
        {{false, false, false, true}, 50, Step::Normalize, Step::Normalize},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(batch::FirstStep(c.ticks, c.cutStart), c.first);
        EXPECT_EQ(batch::StepAfterCuts(c.ticks), c.afterCuts);
    }
    EXPECT_EQ(batch::StepAfterSilences({true, true, true, true}), Step::HissFilter);
    EXPECT_EQ(batch::StepAfterSilences({true, true, false, true}), Step::Normalize);
    EXPECT_EQ(batch::StepAfterSilences({true, true, false, false}), Step::Export);
    EXPECT_EQ(batch::StepAfterHissFilter({false, false, true, true}), Step::Normalize);
    EXPECT_EQ(batch::StepAfterHissFilter({false, false, true, false}), Step::Export);
}

TEST(BatchStepChain, SilenceIsBroughtToItsTarget)
{
    // Trailing silence of a 9650 ms sound whose last audible position is 8650 or 9450, target 500;
    // leading silence 200 or 1200, target 500.
    EXPECT_EQ(batch::PlanSilence(9650 - 8650, 500).edit, batch::SilenceEdit::Remove);
    EXPECT_EQ(batch::PlanSilence(9650 - 8650, 500).adjustment, 500);
    EXPECT_EQ(batch::PlanSilence(9650 - 9450, 500).edit, batch::SilenceEdit::Add);
    EXPECT_EQ(batch::PlanSilence(9650 - 9450, 500).adjustment, 300);
    EXPECT_EQ(batch::PlanSilence(200, 500).adjustment, 300);
    EXPECT_EQ(batch::PlanSilence(1200, 500).adjustment, 700);
    EXPECT_EQ(batch::PlanSilence(500, 500).edit, batch::SilenceEdit::None);
}

TEST(BatchOutput, OutputNamesDropFourCharactersAndAddTheFormatsExtension)
{
    struct Case {
        const char* name;
        int format;
        const char* output;
    };
    const Case cases[] = {
        {"take01.wav", 0, "/p/take01.wav"}, {"take01.wav", 1, "/p/take01.mp3"}, {"take01.wav", 2, "/p/take01.wav"},
        {"take01.wav", 3, "/p/take01.aiff"}, {"TAKE.WAV", 1, "/p/TAKE.mp3"},   {"clip.aiff", 3, "/p/clip..aiff"},
        {"a.wv", 0, "/p/.wav"},              {"ab", 1, "/p/.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::OutputFilePath("/p", c.name, c.format), c.output) << c.name;
}

TEST(BatchOutput, BitRateEntriesAndTheMp3Check)
{
    const QLocale english(QLocale::English);
    EXPECT_EQ(batch::BitRateOfEntry("128 kbps", english), 128000.0);
    EXPECT_EQ(batch::BitRateOfEntry(batch::BitRateEntry(8000, english), english), 8000.0);
    EXPECT_FALSE(batch::BitRateOfEntry("", english));
    EXPECT_FALSE(batch::BitRateOfEntry("fast kbps", english));
    EXPECT_FALSE(batch::BitRateOfEntry("128", english));

    const sound::MP3Settings mp3;
    EXPECT_FALSE(batch::Mp3OutputProblem(44100, "128 kbps", mp3, english));
    EXPECT_FALSE(batch::Mp3OutputProblem(11025, "64 kbps", mp3, english));
    EXPECT_EQ(batch::Mp3OutputProblem(96000, "128 kbps", mp3, english),
              "MP3 files cannot be written at 96000 Hz. Choose a sample rate of 48 kHz or below.");
    EXPECT_EQ(batch::Mp3OutputProblem(11025, "320 kbps", mp3, english),
              "The bit rate \"320 kbps\" cannot be written in an MP3 file at 11025 Hz. Choose a bit rate from the list.");
    EXPECT_TRUE(batch::Mp3OutputProblem(48000, "", mp3, english));
    EXPECT_TRUE(batch::Mp3OutputProblem(48000, "129 kbps", mp3, english));
}

TEST(BatchRunRules, BoxesTheRunTakesAsNumbers)
{
    EXPECT_EQ(batch::LengthOfText("300"), 300);
    EXPECT_EQ(batch::LengthOfText("12abc"), 12);
    EXPECT_EQ(batch::LengthOfText("abc"), 0);
    EXPECT_EQ(batch::LengthOfText("2147483647"), 2147483647);
    EXPECT_FALSE(batch::LengthOfText("2147483648"));
    EXPECT_FALSE(batch::LengthOfText("1e999"));
    EXPECT_FALSE(batch::LengthOfText("-50"));

    EXPECT_EQ(batch::LevelOfText("10.1"), 10.1);
    EXPECT_EQ(batch::LevelOfText("1e999"), std::numeric_limits<double>::infinity());

    const QLocale english(QLocale::English);
    EXPECT_EQ(batch::SampleThresholdOfPercent("5.0", english), 1638);
    EXPECT_EQ(batch::SampleThresholdOfPercent("10", english), 3276);
    EXPECT_EQ(batch::SampleThresholdOfPercent("0.001", english), 0);
    EXPECT_FALSE(batch::SampleThresholdOfPercent("5abc", english));
    EXPECT_FALSE(batch::SampleThresholdOfPercent("-1", english));
    EXPECT_EQ(batch::SampleThresholdOfPercent("5,0", QLocale(QLocale::German)), 1638);
}

TEST(BatchRunRules, CaptionsAndTheEndReport)
{
    EXPECT_EQ(batch::FileProgressCaption(2, 3), "Batch Processing File 2 of 3 ...");
    EXPECT_EQ(batch::RunDoneCaption(3), "3 Files Have Been Processed!");
    QStringList problems;
    for (int i = 0; i < 22; ++i)
        problems << QString("problem %1").arg(i);
    const QString report = batch::RunProblemsReport(problems, "/p/Raw_Files");
    EXPECT_TRUE(report.startsWith("Not every file was processed:\n\nproblem 0\n"));
    EXPECT_TRUE(report.contains("problem 19\n... and 2 more."));
    EXPECT_FALSE(report.contains("problem 20"));
    EXPECT_TRUE(report.endsWith("The source files are in /p/Raw_Files."));
}

TEST(BatchRunFailures, ACodeIsToldWithItsMeaningAndAFullDiskAsSuch)
{
    EXPECT_EQ(batch::ExportErrorText(9, 1000, 5000), "9 (the disk is full)");
    // Room enough for the output: the write failed for another reason.
    EXPECT_EQ(batch::ExportErrorText(9, 5000, 5000), "9 (the file could not be written)");
    EXPECT_EQ(batch::ExportErrorText(9, -1, 5000), "9 (the file could not be written)");
    EXPECT_EQ(batch::ExportErrorText(10, 0, 5000), "10 (this output format cannot be written)");
    EXPECT_EQ(batch::ExportErrorText(7, 0, 5000), "7 (not a readable audio file)");
    EXPECT_EQ(batch::ExportErrorText(99, 0, 5000), "99");

    // 2 s at 48 kHz, stereo, 24 bits; MP3 at 128 kbit/s; a codec at its smallest.
    EXPECT_EQ(batch::LeastOutputBytes(0, 2000, 48000, 2, 2, 0), 2 * 48000 * 2 * 3);
    EXPECT_EQ(batch::LeastOutputBytes(3, 2000, 8000, 1, 0, 0), 2 * 8000);
    EXPECT_EQ(batch::LeastOutputBytes(1, 2000, 44100, 2, 1, 128000), 2 * 16000);
    EXPECT_EQ(batch::LeastOutputBytes(2, 2000, 0, 0, 1, 0), 2 * 1625);
}

TEST(BatchRunFailures, NothingAudibleOnlyWhenOnePauseSpansTheWholeSound)
{
    EXPECT_TRUE(batch::NothingAudible(0, 0, 1, 0, 9000, 9000));
    EXPECT_FALSE(batch::NothingAudible(0, 0, 0, 0, 0, 1));      // a take shorter than the shortest pause, loud
    EXPECT_FALSE(batch::NothingAudible(0, 0, 1, 1, 9000, 9000));  // audible at its start only
    EXPECT_FALSE(batch::NothingAudible(0, 40, 1, 41, 9000, 9000));
    EXPECT_FALSE(batch::NothingAudible(500, 2500, 2, 0, 500, 9000));
}
