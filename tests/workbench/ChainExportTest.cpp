// The whole road of a project through the window's own chain: load, padding, detection and table,
// then the export of one WAV per row, the sources moved and the batch window opened; with the
// automatic backup, one numbered copy per load and one more per completed edit.
#include "ChainFixture.h"

#include "batch/frmBatchProcessor.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QGroupBox>
#include <QFile>

#include <sndfile.h>

namespace {

// Takes a generated recording through load, detection, table and export, then reads the written
// WAV files back sample by sample. Each row's tone has a level of its own, so a file cut at the
// wrong times shows up by its contents and not just by its length. A test opens the window first,
// then writes the project, since the script rows go into that window's state, and then runs the
// chain. Edits and exports end later than the calls that start them, so the tests wait on the
// detection count and the export state in between.
constexpr int kRows = 4;
// At 44100 Hz a tone is 700 * 441 / 10 = 30870 frames, the length expected of an exported row.
constexpr int kToneMs = 700;
// The recording opens with one pause and has one after each tone: 2000 + 4 * (700 + 2000) = 12800
// ms.
constexpr int kPauseMs = 2000;

class ChainExportTest : public ChainTest {
protected:
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test that opened no batch window passes
        // through here too.
        delete frmBatchProcessor::Loaded();
        // Objects released with deleteLater() are destroyed now, before the base class takes the
        // window's surroundings down; processEvents() alone can leave such events waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChainTest::TearDown();
    }

    // Rows at their own levels between pauses longer than the minimum pause.
    void writeProject()
    {
        fixtures::AudioBuilder audio(44100, 1);
        audio.silence(kPauseMs);
        for (int row = 1; row <= kRows; ++row)
            audio.level(kToneMs, 2000 * row).silence(kPauseMs);
        // A failed assertion leaves this helper only; the calling test runs on.
        ASSERT_TRUE(audio.write(path("take.wav")));
        QFile script(path("script.xlsx"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The file just has to exist so that the export can move it: the rows come from setScript
        // below, not from these bytes.
        script.write("script");
        state.ScriptFileName = QStringLiteral("script.xlsx");
        setScript(kRows);
    }

    // Covers the saves of a backup as well as an export. The condition is tested before any event
    // is processed, so with nothing started yet it returns true at once; after an edit, wait for
    // the new detection first.
    bool waitForExportEnd()
    {
        return waitFor([&] { return !state.ExportStarted && win->exportRun().pending.empty() && idle(); });
    }
};

TEST_F(ChainExportTest, ALoadedProjectExportsOneWavPerRowMovesItsSourcesAndOpensTheBatchWindow)
{
    frmMain& main = open();
    main.chBUSource->setChecked(false);
    writeProject();
    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_EQ(main.txbNberAudioFiles->text(), QString::number(kRows));
    ASSERT_TRUE(main.mnuExport->isEnabled());

    main.mnuExport->trigger();
    ASSERT_TRUE(waitForExportEnd());
    EXPECT_TRUE(boxes->boxes().empty());
    for (int row = 1; row <= kRows; ++row) {
        const QString file = path(QStringLiteral("row%1.wav").arg(row));
        const fixtures::FileFacts facts = fixtures::readFacts(file);
        EXPECT_EQ(facts.sampleRate, 44100) << row;
        EXPECT_EQ(facts.channels, 1) << row;
        EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24) << row;
        EXPECT_EQ(facts.frames, std::int64_t(kToneMs) * 441 / 10) << row;
        int off = 0;
        // Counts the samples whose size differs from the row's level; the sign is dropped. Row 2
        // must read 4000 throughout, so pause or a neighbour's tone, at least 2000 away, is
        // counted.
        for (const double sample : fixtures::readSamples(file))
            off += std::abs(std::abs(sample) - 2000 * row) > 0.01;
        EXPECT_EQ(off, 0) << "row " << row << " holds audio of another row";
    }
    EXPECT_TRUE(QFile::exists(path("BU_Source_Files/take.wav")));
    EXPECT_TRUE(QFile::exists(path("BU_Source_Files/script.xlsx")));
    EXPECT_FALSE(QFile::exists(path("take.wav")));
    EXPECT_TRUE(main.isHidden());
    ASSERT_NE(frmBatchProcessor::Loaded(), nullptr);
    EXPECT_EQ(frmBatchProcessor::Loaded()->txbProjectFiles->text(), QString::number(kRows));
}

TEST_F(ChainExportTest, WithTheAutomaticBackupALoadKeepsOneCopyAndEachEditOneMore)
{
    frmMain& main = open();
    main.chBUSource->setChecked(true);
    writeProject();
    const QByteArray original = fixtures::fileBytes(path("take.wav"));
    const int counter = state.BackupCounter;
    const QString first = QStringLiteral("BU_Source_Files/take_%1.wav").arg(100 + counter);
    const QString second = QStringLiteral("BU_Source_Files/take_%1.wav").arg(101 + counter);

    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_TRUE(waitForExportEnd());
    EXPECT_EQ(state.BackupCounter, counter + 1);
    EXPECT_EQ(fixtures::fileBytes(path(first)), original);
    const QByteArray padded = fixtures::fileBytes(path("take.wav"));
    // The padded sound was saved over the recording: 1500 ms more at each end.
    EXPECT_EQ(fixtures::readFacts(path("take.wav")).frames,
              std::int64_t(kPauseMs + kRows * (kToneMs + kPauseMs) + 3000) * 441 / 10);

    // An edit: the chain runs again, ending in a new detection, and the backup keeps the last save.
    const int before = detections;
    ASSERT_EQ(main.EDT->DeleteRange(0, 500), 0);
    ASSERT_TRUE(waitForDetections(before + 1));
    ASSERT_TRUE(waitForExportEnd());
    EXPECT_EQ(state.BackupCounter, counter + 2);
    EXPECT_EQ(fixtures::fileBytes(path(second)), padded);
    EXPECT_EQ(QDir(path("BU_Source_Files")).entryList({"take_*.wav"}, QDir::Files).size(), 2);
    EXPECT_TRUE(boxes->boxes().empty());

    main.mnuExport_Click();
    ASSERT_TRUE(waitForExportEnd());
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(fixtures::readFacts(path(QStringLiteral("row%1.wav").arg(row))).frames, std::int64_t(kToneMs) * 441 / 10);
    EXPECT_EQ(QDir(path("BU_Source_Files")).entryList({"take_*.wav"}, QDir::Files).size(), 2)
        << "the export makes no backup";
    EXPECT_TRUE(QFile::exists(path("BU_Source_Files/take.wav")));
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

TEST_F(ChainExportTest, AnExportAskedForBeforeTheTableIsRebuiltAfterAnEditIsRefused)
{
    frmMain& main = open();
    main.chBUSource->setChecked(false);
    writeProject();
    ASSERT_TRUE(runChain("take.wav"));
    ASSERT_EQ(main.txbNberAudioFiles->text(), QString::number(kRows));

    // 1000 ms out of the pause before row 1: the table's times now lie 1000 ms late until the
    // chain after the edit has rebuilt it.
    bool edited = false;
    QObject::connect(main.EDT, &sound::SoundEditor::SoundEditDone, [&] { edited = true; });
    const int before = detections;
    ASSERT_EQ(main.EDT->DeleteRange(200, 1200), 0);
    // Stops between the end of the edit and the new detection, the stretch in which the old rows
    // are still on show.
    ASSERT_TRUE(waitFor([&] { return edited; }));
    ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), kRows) << "the table of the earlier detection";

    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    // The shift of 1000 ms is longer than a tone of 700 ms: row 1 cut at its old times would hold
    // none of its own tone, which is why the export is refused and not merely inexact.
    EXPECT_FALSE(state.ExportStarted);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "The recording has been edited and the segment table is being rebuilt. "
                                      "Export the files once the new table is shown.");
    EXPECT_TRUE(main.frExportFiles->isHidden());

    // Once the chain has rebuilt the table, every row holds its own audio again.
    ASSERT_TRUE(waitForDetections(before + 1));
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExportEnd());
    EXPECT_EQ(boxes->boxes().size(), 1u);
    for (int row = 1; row <= kRows; ++row) {
        const QString file = path(QStringLiteral("row%1.wav").arg(row));
        EXPECT_EQ(fixtures::readFacts(file).frames, std::int64_t(kToneMs) * 441 / 10) << row;
        int off = 0;
        for (const double sample : fixtures::readSamples(file))
            off += std::abs(std::abs(sample) - 2000 * row) > 0.01;
        EXPECT_EQ(off, 0) << "row " << row << " holds audio of another row";
    }
}

TEST_F(ChainExportTest, AFailedEditLeavesTheTableFitForTheExport)
{
    frmMain& main = open();
    main.chBUSource->setChecked(false);
    writeProject();
    ASSERT_TRUE(runChain("take.wav"));

    bool failed = false;
    // A result of 1 is success; anything else counts as failed.
    QObject::connect(main.EDT, &sound::SoundEditor::SoundEditDone, [&](int, int result) { failed = result != 1; });
    boxes->answerMessage(ui::Answer::Ok);  // the failed edit's message
    // The negative length is accepted at the call and fails only when the edit runs, so the
    // failure has to be awaited.
    ASSERT_EQ(main.EDT->InsertSilence(0, -5), 0);
    ASSERT_TRUE(waitFor([&] { return failed; }));
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExportEnd());
    // The one box is the edit's own message: a failed edit leaves the sound as it was, so the
    // table still fits and the export is not refused.
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(QFile::exists(path("row1.wav")));
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

} // namespace
