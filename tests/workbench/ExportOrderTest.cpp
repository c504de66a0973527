// The order of the export's steps on a project built by the window's own chain: the question
// about differing counts comes before any check of the rows, and an export asked for while the
// backup's save is still written (just after an edit) starts by itself once that save and the new
// table are done; an edit meanwhile ends the wait.
#include "ChainFixture.h"

#include "batch/frmBatchProcessor.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>

#include <sndfile.h>

namespace {

constexpr int kToneMs = 600;
constexpr int kPauseMs = 2000;

class ExportOrderTest : public ChainTest {
protected:
    void TearDown() override
    {
        delete frmBatchProcessor::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChainTest::TearDown();
    }

    // A take of that many segments, each at its own level, and a script of that many rows.
    frmMain& loadProject(int segments, int rows, bool backup)
    {
        frmMain& main = open();
        main.chBUSource->setChecked(backup);
        fixtures::AudioBuilder audio(44100, 1);
        audio.silence(kPauseMs);
        for (int i = 1; i <= segments; ++i)
            audio.level(kToneMs, 1000 * i).silence(kPauseMs);
        EXPECT_TRUE(audio.write(path("take.wav")));
        QFile script(path("script.xlsx"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("script");
        state.ScriptFileName = QStringLiteral("script.xlsx");
        setScript(rows);
        EXPECT_TRUE(runChain("take.wav"));
        EXPECT_TRUE(waitFor([&] { return main.exportRun().pending.empty() && idle(); }));
        return main;
    }

    QStringList wavFiles() const { return QDir(folder.path()).entryList({"*.wav"}, QDir::Files, QDir::Name); }

    // Every row's file holds its own segment.
    void expectRowFiles(int rows) const
    {
        for (int row = 1; row <= rows; ++row) {
            const QString file = path(QStringLiteral("row%1.wav").arg(row));
            EXPECT_EQ(fixtures::readFacts(file).frames, std::int64_t(kToneMs) * 441 / 10) << row;
            int off = 0;
            for (const double sample : fixtures::readSamples(file))
                off += std::abs(std::abs(sample) - 1000 * row) > 0.01;
            EXPECT_EQ(off, 0) << "row " << row << " holds audio of another row";
        }
    }
};

TEST_F(ExportOrderTest, MoreRowsThanSegmentsAskFirstThenTheRefusalNamesBothCounts)
{
    frmMain& main = loadProject(20, 25, false);
    ASSERT_EQ(main.txbNberFileNames->text(), "25");
    ASSERT_EQ(main.txbNberAudioFiles->text(), "20");
    const QStringList before = wavFiles();

    boxes->answerMessage(ui::Answer::No);
    main.mnuExport->trigger();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Warning!");

    boxes->answerMessage(ui::Answer::Yes).answerMessage(ui::Answer::Ok);
    main.mnuExport->trigger();
    ASSERT_EQ(boxes->boxes().size(), 3u);
    EXPECT_EQ(boxes->boxes()[1].title, "Warning!");
    EXPECT_EQ(boxes->boxes()[1].text,
              "The file numbers are different so something is incorrect. Do you want proceed anyway?");
    EXPECT_EQ(boxes->boxes()[2].text, "Rows 21 to 25 have no segment to export: the script has 25 rows but only 20 "
                                      "segments were found in the recording. Nothing has been exported.");
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_TRUE(main.frExportFiles->isHidden());
    EXPECT_TRUE(waitFor([&] { return main.exportRun().pending.empty(); }));
    EXPECT_EQ(wavFiles(), before);
}

TEST_F(ExportOrderTest, AnExportAskedForDuringTheBackupsSaveStartsOnceTheSaveAndTheNewTableAreDone)
{
    frmMain& main = loadProject(4, 4, true);
    const int copies = state.BackupCounter;

    // The backup's save over the recording is written, and a new detection runs with the table
    // emptied, as just after an edit.
    main.mnuBackupSourceFile_Click();
    ASSERT_TRUE(main.exportRun().backupPending());
    main.cbProcess_Click();
    main.mnuExport->trigger();
    EXPECT_FALSE(state.ExportStarted);

    ASSERT_TRUE(waitFor([&] { return !state.ExportStarted && frmBatchProcessor::Loaded() != nullptr; }));
    EXPECT_TRUE(boxes->boxes().empty()) << test::Describe(boxes->boxes().front()).toStdString();
    expectRowFiles(4);
    EXPECT_EQ(state.BackupCounter, copies + 1);
    // The recording moved after the export is the one that save wrote.
    EXPECT_EQ(fixtures::readFacts(path("BU_Source_Files/take.wav")).format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
}

TEST_F(ExportOrderTest, AnEditWhileTheExportWaitsForTheSaveEndsTheWait)
{
    frmMain& main = loadProject(4, 4, true);
    main.mnuBackupSourceFile_Click();
    ASSERT_TRUE(main.exportRun().backupPending());
    main.mnuExport->trigger();
    const int before = detections;
    main.txbInsertSilence->setText("400");
    main.cbInsertSilence_Click();
    ASSERT_TRUE(waitForDetections(before + 1));
    ASSERT_TRUE(waitFor([&] { return main.exportRun().pending.empty() && idle(); }));
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_EQ(frmBatchProcessor::Loaded(), nullptr);
    EXPECT_EQ(wavFiles(), QStringList{"take.wav"});
    EXPECT_TRUE(boxes->boxes().empty());

    // Asked for again, it exports the table of the edited sound.
    main.mnuExport->trigger();
    ASSERT_TRUE(waitFor([&] { return !state.ExportStarted && frmBatchProcessor::Loaded() != nullptr; }));
    expectRowFiles(4);
    EXPECT_TRUE(boxes->boxes().empty());
}

} // namespace
