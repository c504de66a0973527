// The export of the segment table: one WAV per row, the count question, the panel and its
// captions, the move of the sources and the batch window at the end, and the stops and refusals.
#include "ExportFixture.h"

#include <QThread>

using exporttest::waitFor;

namespace {

const char* const kCountQuestion =
    "The file numbers are different so something is incorrect. Do you want proceed anyway?";

// Uses the menu action instead of calling the handler as most other tests do, so the connection
// behind the menu is covered too.
TEST_F(ExportTest, EqualCountsExportEveryRowThenMoveTheSourcesAndOpenTheBatchWindow)
{
    frmMain& main = loadProject(20);
    EXPECT_TRUE(main.frExportFiles->isHidden());
    main.mnuExport->setEnabled(true);
    main.mnuExport->trigger();
    // The command returns with the export still running; the writes are completed by the events
    // that waitForExport processes.
    EXPECT_TRUE(state.ExportStarted);
    ASSERT_TRUE(waitForExport(main));

    EXPECT_TRUE(boxes->boxes().empty());
    // There were 21 WAV files before the sources were moved, so exactly 20 also shows that the
    // recording has left the folder.
    ASSERT_EQ(wavFilesInProject().size(), 20);
    // Each row has its own level, so a file cut from the wrong range fails. Row 20 starts at 300 +
    // 19 * 400 = 7900 ms and has level 20000.
    for (int row = 1; row <= 20; ++row)
        expectRowFile(row);
    EXPECT_FALSE(QFile::exists(inProject("take1.wav")));
    EXPECT_FALSE(QFile::exists(inProject("script.xlsx")));
    EXPECT_TRUE(QFile::exists(inBackup("take1.wav")));
    EXPECT_TRUE(QFile::exists(inBackup("script.xlsx")));

    EXPECT_TRUE(main.isHidden());
    EXPECT_FALSE(main.frExportFiles->isHidden()) << "the batch window's Close hides the panel";
    frmBatchProcessor* batch = frmBatchProcessor::Loaded();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->txbProjectFolder->text(), project);
    // The batch window counts the row files alone, so it has to be opened after the recording has
    // gone to the backup folder.
    EXPECT_EQ(batch->txbProjectFiles->text(), "20");
    EXPECT_FALSE(state.ExportStarted);
}

TEST_F(ExportTest, DifferentCountsAskFirst)
{
    frmMain& main = loadProject(20);
    setCounts(main, 20, 21); // one segment more than rows: every row has its audio

    boxes->answerMessage(ui::Answer::No);
    main.mnuExport_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Warning!");
    EXPECT_EQ(boxes->boxes()[0].text, kCountQuestion);
    EXPECT_EQ(boxes->boxes()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes->boxes()[0].icon, ui::Icon::None);
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_TRUE(main.frExportFiles->isHidden());
    EXPECT_TRUE(waitForWrites(main));
    EXPECT_TRUE(wavFilesInProject() == QStringList{"take1.wav"});

    boxes->answerMessage(ui::Answer::Yes);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    EXPECT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(wavFilesInProject().size(), 20);
    EXPECT_TRUE(QFile::exists(inBackup("take1.wav")));
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

// The files are 44100 Hz whatever the recording's rate, and here they take the channel count
// chosen in the window.
TEST_F(ExportTest, OneRowInStereoFromA48kRecordingWithAWordScript)
{
    frmMain& main = loadProject(1, "take1.wav", "script.docx", 0, 48000, 2);
    main.cbxChannels->setCurrentText("2");
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    EXPECT_TRUE(boxes->boxes().empty());
    const fixtures::FileFacts facts = fixtures::readFacts(inProject("Intro_01.wav"));
    EXPECT_EQ(facts.sampleRate, 44100);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    // 200 ms at 44100 Hz is 8820 frames. Converting from 48000 Hz may round the length, hence the
    // margin of 2; expectRowFile is not used because it demands the exact length and level.
    EXPECT_NEAR(double(facts.frames), kRowMs * 44.1, 2);
    EXPECT_TRUE(QFile::exists(inBackup("script.docx")));
    EXPECT_TRUE(QFile::exists(inBackup("take1.wav")));
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

TEST_F(ExportTest, ThePanelShowsWhichRowIsWritten)
{
    frmMain& main = loadProject(12);
    EXPECT_EQ(main.frExportFiles->title(), "Exporting Individual Files...");
    EXPECT_EQ(main.lbExporting->text(), "Exporting Individual Files...");

    QStringList seen;
    // Samples the caption and the bar at the moment a write ends. The window must still show the
    // row just written then, and go on to the next one only afterwards.
    QObject::connect(main.EDT, &sound::SoundEditor::SoundExportDone, [&] {
        seen << QStringLiteral("%1 | %2/%3").arg(main.lbExporting->text()).arg(main.pbExporting->value()).arg(main.pbExporting->maximum());
    });
    main.mnuExport_Click();
    // The panel has to be visible as soon as the command returns, before any event has been
    // processed.
    EXPECT_FALSE(main.frExportFiles->isHidden());
    EXPECT_EQ(main.frExportFiles->geometry(), QRect(170, 280, 560, 89));
    ASSERT_TRUE(waitForExport(main));

    QStringList expected;
    for (int row = 1; row <= 12; ++row)
        expected << QStringLiteral("Exporting file %1 of 12 | %1/12").arg(row);
    // Comparing the whole list also proves that there was one signal per row, in table order, with
    // none missing or repeated.
    EXPECT_EQ(seen, expected);
}

// Row 1 is written before the failure and is kept, row 3 is never written, and the sources stay so
// that the export can be repeated.
TEST_F(ExportTest, ARowThatCannotBeWrittenStopsTheExportAndKeepsTheSources)
{
    frmMain& main = loadProject(3);
    // A file cannot be opened for writing where a folder of that name exists, so the write of row
    // 2 fails while the plan itself is accepted.
    ASSERT_TRUE(QDir().mkpath(inProject("Intro_02.wav"))); // a folder in the file's place
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));

    ASSERT_EQ(boxes->boxes().size(), 1u);
    const QString text = boxes->boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Row 2 could not be exported to %1:").arg(inProject("Intro_02.wav"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains("1 of 3 files were written")) << text.toStdString();
    expectRowFile(1);
    EXPECT_FALSE(QFile::exists(inProject("Intro_03.wav")));
    EXPECT_TRUE(QFile::exists(inProject("take1.wav")));
    EXPECT_TRUE(QFile::exists(inProject("script.xlsx")));
    // A stopped export brings the user back to the main window: the panel goes away and the batch
    // window is not opened.
    EXPECT_FALSE(main.isHidden());
    EXPECT_TRUE(main.frExportFiles->isHidden());
    EXPECT_EQ(frmBatchProcessor::Loaded(), nullptr);
}

TEST_F(ExportTest, ASourceThatCannotBeMovedIsReportedAndTheBatchWindowStillOpens)
{
    frmMain& main = loadProject(1);
    ASSERT_TRUE(QDir().mkpath(inBackup({})));
    {
        QFile earlier(inBackup("take1.wav"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier take");
    }
    ASSERT_TRUE(QFile::remove(inProject("script.xlsx")));
    boxes->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));

    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith("The recording take1.wav could not be moved into \"BU_Source_Files\": "))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes->boxes()[0].text.endsWith("File already exists. It stays in the project folder. Move it out before "
                                                "processing the batch, or it is processed with the exported files."))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes->boxes()[1].text.startsWith("The script script.xlsx could not be moved into \"BU_Source_Files\": "));
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1.wav")), "an earlier take");
    EXPECT_TRUE(QFile::exists(inProject("take1.wav")));
    expectRowFile(1);
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

TEST_F(ExportTest, RefusalsComeBeforeAnyFile)
{
    frmMain& main = loadProject(0);
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "There is nothing to export: the segment table is empty.");

    // A row named after the recording would overwrite the take.
    addRow(main, rowName(1), rowStart(1), rowStart(1) + kRowMs);
    addRow(main, "take1", rowStart(1), rowStart(1) + kRowMs);
    setCounts(main, 2, 2);
    const QByteArray take = fixtures::fileBytes(inProject("take1.wav"));
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_TRUE(boxes->boxes()[1].text.startsWith("Row 2 (take1.wav) cannot be exported: its file would replace the recording."));
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_TRUE(main.frExportFiles->isHidden());
    EXPECT_TRUE(waitForWrites(main));
    EXPECT_TRUE(wavFilesInProject() == QStringList{"take1.wav"});
    EXPECT_EQ(fixtures::fileBytes(inProject("take1.wav")), take);
}

// Both commands are refused with a message while the export runs, and the running export must come
// through them undisturbed.
TEST_F(ExportTest, ASecondExportOrTheBatchWindowWaitsForTheRunningExport)
{
    frmMain& main = loadProject(4);
    // No events are processed between this call and the next two commands, so the export is
    // certain to be still running when they arrive.
    main.mnuExport_Click();
    boxes->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    main.mnuBatchProcessor_Click();
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[0].text, "The files are already being exported.");
    EXPECT_EQ(boxes->boxes()[1].text, "The files are being exported. Open the batch processor once the export is done.");
    EXPECT_FALSE(main.isHidden());
    EXPECT_EQ(frmBatchProcessor::Loaded(), nullptr);

    ASSERT_TRUE(waitForExport(main));
    EXPECT_EQ(wavFilesInProject().size(), 4);
    EXPECT_NE(frmBatchProcessor::Loaded(), nullptr);
}

// The table's ranges apply to the recording as it was at the start. With 1000 ms inserted at 0,
// row 2's range of 700 to 900 ms would hold nothing but silence, so the export must stop instead
// of writing such files.
TEST_F(ExportTest, AnEditDuringTheExportStopsIt)
{
    frmMain& main = loadProject(6);
    // Limits the edit to the first finished write; without the flag a further signal would insert
    // silence again.
    bool edited = false;
    QObject::connect(main.EDT, &sound::SoundEditor::SoundExportDone, [&] {
        if (!edited) {
            edited = true;
            main.EDT->InsertSilence(0, 1000);
        }
    });
    // Holds back the reload that follows an edit, as the fixture's insertSilence does, so that the
    // load chain does not touch the table during the test.
    QObject::connect(main.EDT, &sound::SoundEditor::SoundEditDone, [&] { main.TimerReload->stop(); });
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(
        "The recording changed while the files were being exported, so the export has stopped; 1 of 6 files were written."))
        << boxes->boxes()[0].text.toStdString();
    expectRowFile(1);
    // The two files are Intro_01.wav and the recording, which has not been moved.
    EXPECT_EQ(wavFilesInProject().size(), 2);
    EXPECT_TRUE(QFile::exists(inProject("take1.wav")));
    EXPECT_EQ(frmBatchProcessor::Loaded(), nullptr);
}

// Loading or closing a sound drops the waiting writes, so no further signal may come for them. The
// export must notice this by itself, or ExportStarted would stay set and block each later export.
TEST_F(ExportTest, ALoadOrAClosedSoundDuringTheExportEndsItSoThatTheNextExportCanRun)
{
    frmMain& main = loadProject(4);
    ASSERT_TRUE(recording(4).write(inProject("take2.wav")));
    bool loading = false;
    const auto once = QObject::connect(main.EDT, &sound::SoundEditor::SoundExportDone, [&] {
        if (!loading) {
            loading = true;
            main.EDT->LoadSound(inProject("take2.wav")); // drops the writes still waiting
        }
    });
    // Stays connected for the rest of the test, unlike the handler above, so that the load chain
    // never starts on the second recording.
    QObject::connect(main.EDT, &sound::SoundEditor::SoundLoadingDone, [&] { main.TimerReload->stop(); });
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith("The recording changed while the files were being exported"))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(inProject("take1.wav")));
    // The load was needed for the first export only; the next part closes the sound instead.
    QObject::disconnect(once);

    // Closed in the middle: the next command finds the export cut off and says so, then runs.
    ASSERT_TRUE(waitFor([&] { return main.EDT->GetSoundDuration() > 0; }));
    main.mnuExport_Click();
    main.EDT->CloseSound();
    // Two messages follow from one command: first the notice that the earlier export was cut off,
    // then the refusal because no recording is loaded.
    boxes->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    ASSERT_EQ(boxes->boxes().size(), 3u);
    EXPECT_TRUE(boxes->boxes()[1].text.startsWith("The recording changed while the files were being exported"));
    EXPECT_EQ(boxes->boxes()[2].text, "There is nothing to export: no recording is loaded.");
    EXPECT_FALSE(state.ExportStarted);
    // Nothing may be left of the cut-off run, neither the flag nor a waiting write, since either
    // would hold up the next export.
    EXPECT_TRUE(main.exportRun().pending.empty());
}

TEST_F(ExportTest, ALoadThatStopsTheExportCountsTheRowWrittenJustBeforeIt)
{
    frmMain& main = loadProject(6);
    const QString other = folder.filePath(QStringLiteral("Job13"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(recording(2).write(other + QStringLiteral("/take2.wav")));
    main.mnuExport_Click();
    // The first row's file is whole under its name while its done event still waits...
    const QString firstRow = inProject(rowName(1) + QStringLiteral(".wav"));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(firstRow) && clock.elapsed() < 60000)
        QThread::msleep(1);
    ASSERT_TRUE(QFile::exists(firstRow));
    // ...when the next project's recording load takes over, as its import hands over.
    ProjectFolder = other;
    state.LoadedProjectFolder = other;
    state.RecordingFileName = QStringLiteral("take2.wav");
    boxes->answerMessage(ui::Answer::Ok);
    main.LoadSourceSound();
    ASSERT_TRUE(waitForExport(main));

    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(
        QStringLiteral("The recording changed while the files were being exported, so the export has stopped; 1 of 6 "
                       "files were written. The last file written is %1.")
            .arg(firstRow)))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_EQ(wavFilesInProject(), (QStringList{rowName(1) + QStringLiteral(".wav"), QStringLiteral("take1.wav")}));
    expectRowFile(1);
    EXPECT_TRUE(exporttest::waitFor([&] { return main.EDT->LoadedFile() == other + QStringLiteral("/take2.wav"); }));
}

// The export keeps the folder and the source names it started with. Reading them again at the end
// would move the wrong files and open the batch window on the wrong folder.
TEST_F(ExportTest, TheExportFinishesInItsOwnFolderWhenAnotherOneWasPickedMeanwhile)
{
    frmMain& main = loadProject(2);
    const QString other = folder.filePath("Refused");
    // The other folder gets a backup folder and a take1.wav of its own, so a move made there by
    // mistake would succeed and show up in the checks below.
    ASSERT_TRUE(QDir().mkpath(other + "/BU_Source_Files"));
    ASSERT_TRUE(QFile::copy(inProject("take1.wav"), other + "/take1.wav"));
    main.mnuExport_Click();
    // Another window (the batch window's Browse) may point the project folder elsewhere meanwhile.
    ProjectFolder = other;
    // The script's name changes as well, yet script.xlsx is the file that must end up in the
    // backup folder.
    state.ScriptFileName = "other.xlsx";
    ASSERT_TRUE(waitForExport(main));

    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_TRUE(QFile::exists(inBackup("take1.wav")));
    EXPECT_TRUE(QFile::exists(inBackup("script.xlsx")));
    EXPECT_TRUE(QFile::exists(other + "/take1.wav"));
    // Finishing the export also sets the project folder back to the exported one, so the main
    // window and the batch window agree.
    EXPECT_EQ(ProjectFolder, project);
    ASSERT_NE(frmBatchProcessor::Loaded(), nullptr);
    EXPECT_EQ(frmBatchProcessor::Loaded()->txbProjectFolder->text(), project);
}

TEST_F(ExportTest, ClosingTheBatchWindowResetsTheMainWindow)
{
    frmMain& main = loadProject(2);
    // These four lines put the window into a state that differs from its starting one, so that the
    // checks below can tell a real reset from values that never changed.
    main.txbContent->show();
    main.cbContent->setText("Hide Content");
    main.LabelTotalDuration->setText("00:00:01.100");
    main.lbStatus->setText("Status13: Idle");
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    frmBatchProcessor* batch = frmBatchProcessor::Loaded();
    ASSERT_NE(batch, nullptr);

    batch->cbClose_Click();
    // The batch window is gone only once events have been processed, so the test waits for it
    // before looking at the main window.
    ASSERT_TRUE(waitFor([] { return frmBatchProcessor::Loaded() == nullptr; }));
    EXPECT_FALSE(main.isHidden());
    EXPECT_TRUE(main.frExportFiles->isHidden());
    EXPECT_EQ(main.EDT->GetSoundDuration(), 0);
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 0);
    EXPECT_DOUBLE_EQ(main.DesignGeometry(main.lvAudioDetails).height, 4215);
    EXPECT_TRUE(main.txbContent->isHidden());
    EXPECT_EQ(main.cbContent->text(), "Expand Content");
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:00:00.000");
    // Both boxes return to 0 and to a white background, whatever colour an earlier comparison of
    // the counts gave them.
    for (QLineEdit* count : {main.txbNberFileNames, main.txbNberAudioFiles}) {
        EXPECT_EQ(count->text(), "0");
        EXPECT_EQ(count->palette().color(QPalette::Base), QColor(255, 255, 255));
    }
    EXPECT_EQ(main.lbStatus->text(), "Status: Idle");
    EXPECT_TRUE(boxes->boxes().empty());

    // With the table emptied there is nothing to export any more.
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuExport_Click();
    EXPECT_EQ(boxes->boxes().back().text, "There is nothing to export: the segment table is empty.");
}

// The batch window can be opened without an export; it takes over the current project folder, and
// closing it brings the main window back.
TEST_F(ExportTest, TheBatchCommandHidesTheWindowAndOpensTheBatchWindowCentred)
{
    frmMain& main = loadProject(1);
    ui::SetOuterSizeTwips(&main, 13750, 10250);
    const QSizeF size = main.MainWindowSizeTwips();
    // Window sizes are whole pixels. At 96 dpi a pixel is 1440 / 96 = 15 twips, so the margin of
    // 7.5 allows for half a pixel of rounding.
    EXPECT_NEAR(size.width(), 13750, 7.5);
    EXPECT_NEAR(size.height(), 10250, 7.5);

    main.mnuBatchProcessor->trigger();
    EXPECT_TRUE(main.isHidden());
    frmBatchProcessor* batch = frmBatchProcessor::Loaded();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->txbProjectFolder->text(), project);
    batch->cbClose_Click();
    ASSERT_TRUE(waitFor([] { return frmBatchProcessor::Loaded() == nullptr; }));
    EXPECT_FALSE(main.isHidden());
}

} // namespace
