// The source backup (numbered copies in "BU_Source_Files", the edited sound saved over the
// recording) and Open Project Folder.
#include "ExportFixture.h"
#include "FolderChecks.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

using exporttest::waitFor;

namespace {

TEST_F(ExportTest, BackupTwiceKeepsEachEarlierStateAsANumberedCopy)
{
    frmMain& main = loadProject(2);
    ASSERT_TRUE(QDir().mkpath(inBackup({})));
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));
    const int duration = main.EDT->GetSoundDuration();

    main.mnuBackupSourceFile->setEnabled(true);
    main.mnuBackupSourceFile->trigger();
    ASSERT_TRUE(waitForWrites(main));
    const QByteArray firstSave = fixtures::fileBytes(inProject("take1.wav"));
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_100.wav")), original);
    EXPECT_EQ(fixtures::readFacts(inProject("take1.wav")).format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);

    insertSilence(main, 0, 500);
    main.mnuBackupSourceFile_Click();
    ASSERT_TRUE(waitForWrites(main));
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_101.wav")), firstSave);
    const fixtures::FileFacts current = fixtures::readFacts(inProject("take1.wav"));
    EXPECT_EQ(current.sampleRate, 44100);
    EXPECT_EQ(current.frames, std::int64_t(duration + 500) * 441 / 10);
    EXPECT_EQ(state.BackupCounter, 2);
    EXPECT_FALSE(state.ExportRowWritten);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_TRUE(wavFilesInProject() == QStringList{"take1.wav"});
}

// The numbered copy runs beside the window, whose timers go on meanwhile: a backup asked for then
// follows the first one, under the next number, and never shares one with it.
TEST_F(ExportTest, ABackupAskedForDuringTheCopyFollowsItUnderTheNextNumber)
{
    frmMain& main = loadProject(2);
    ASSERT_TRUE(QDir().mkpath(inBackup({})));
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));

    QTimer::singleShot(0, &main, [&main] { main.mnuBackupSourceFile_Click(); });
    main.mnuBackupSourceFile_Click();
    ASSERT_TRUE(waitFor([&] { return state.BackupCounter == 2; }));
    ASSERT_TRUE(waitForWrites(main));

    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_100.wav")), original);
    // The second copy is of the recording as it stands on disk then: before or after the first
    // save has replaced it, but whole.
    const QByteArray second = fixtures::fileBytes(inBackup("take1_101.wav"));
    EXPECT_TRUE(second == original || second == fixtures::fileBytes(inProject("take1.wav")));
    EXPECT_FALSE(QFile::exists(inBackup("take1_102.wav")));
    EXPECT_TRUE(boxes->boxes().empty());
}

// Ctrl+S while the previous backup's save is still written: the new copy waits for that save and
// holds the sound as it saved it, not the file from before it once more.
TEST_F(ExportTest, ABackupAskedForWhileTheLastSaveIsWrittenCopiesWhatThatSaveWrote)
{
    frmMain& main = loadProject(2);
    ASSERT_TRUE(QDir().mkpath(inBackup({})));
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));
    main.mnuBackupSourceFile->setEnabled(true);

    main.mnuBackupSourceFile->trigger();
    ASSERT_TRUE(main.exportRun().backupPending()) << "its done event is handled only by the event loop";
    main.mnuBackupSourceFile->trigger();
    EXPECT_EQ(state.BackupCounter, 1);
    ASSERT_TRUE(waitFor([&] { return state.BackupCounter == 2; }));
    ASSERT_TRUE(waitForWrites(main));

    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_100.wav")), original);
    const QByteArray second = fixtures::fileBytes(inBackup("take1_101.wav"));
    EXPECT_NE(second, original);
    EXPECT_EQ(fixtures::readFacts(inBackup("take1_101.wav")).format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    // Both saves wrote the same sound.
    EXPECT_EQ(second, fixtures::fileBytes(inProject("take1.wav")));
    EXPECT_FALSE(QFile::exists(inBackup("take1_102.wav")));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(ExportTest, BackupKeepsTheBytesOfAnAiffOrMp3RecordingUnderTheNumberedName)
{
    struct Case {
        const char* recording;
        int format;
        const char* copy;
    };
    const Case cases[] = {
        {"take1.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "take1._100.wav"},
        {"take2.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "take2_101.wav"},
    };
    frmMain& main = load();
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.recording);
        ASSERT_TRUE(recording(1).write(inProject(name), c.format)) << c.recording;
        const QByteArray original = fixtures::fileBytes(inProject(name));
        state.RecordingFileName = name;
        loadSound(main, inProject(name));
        state.EditorStage = QStringLiteral("End Silence Added");
        main.mnuBackupSourceFile_Click();
        ASSERT_TRUE(waitForWrites(main));
        EXPECT_EQ(fixtures::fileBytes(inBackup(QString::fromLatin1(c.copy))), original) << c.recording;
        // The sound is saved over the recording in WAV form, whatever its extension.
        EXPECT_EQ(fixtures::readFacts(inProject(name)).format, SF_FORMAT_WAV | SF_FORMAT_PCM_24) << c.recording;
    }
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(ExportTest, BackupDoesNothingWhileThePausesAreBeingAdded)
{
    frmMain& main = loadProject(1);
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));
    for (const char* stage : {"Initial Load", "Start Silence Added"}) {
        state.EditorStage = QString::fromLatin1(stage);
        main.mnuBackupSourceFile_Click();
    }
    EXPECT_TRUE(waitForWrites(main));
    EXPECT_EQ(state.BackupCounter, 0);
    EXPECT_FALSE(QDir(inBackup({})).exists());
    EXPECT_EQ(fixtures::fileBytes(inProject("take1.wav")), original);
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(ExportTest, BackupAfterTheExportSaysTheRecordingWasMovedAndExportsNothing)
{
    frmMain& main = loadProject(2);
    main.mnuExport_Click();
    ASSERT_TRUE(waitForExport(main));
    const QByteArray moved = fixtures::fileBytes(inBackup("take1.wav"));

    boxes->answerMessage(ui::Answer::Ok);
    main.mnuBackupSourceFile_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, QStringLiteral("The recording take1.wav cannot be backed up: it is no longer in "
                                                     "the project folder %1. It was moved into \"BU_Source_Files\" "
                                                     "after the export.")
                                          .arg(project));
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1.wav")), moved);
    EXPECT_FALSE(QFile::exists(inBackup("take1_100.wav")));

    // With a recording in place again the backup runs, and its completion starts no export.
    ASSERT_TRUE(QFile::copy(inBackup("take1.wav"), inProject("take1.wav")));
    const QStringList before = wavFilesInProject();
    main.mnuBackupSourceFile_Click();
    ASSERT_TRUE(waitForWrites(main));
    EXPECT_TRUE(QFile::exists(inBackup("take1_100.wav")));
    EXPECT_EQ(wavFilesInProject(), before);
    EXPECT_FALSE(state.ExportStarted);
    EXPECT_EQ(boxes->boxes().size(), 1u);
}

TEST_F(ExportTest, AnExportAndABackupNeverWriteAtTheSameTime)
{
    frmMain& main = loadProject(3);
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));
    boxes->answerMessage(ui::Answer::Ok);

    main.mnuExport_Click();
    main.mnuBackupSourceFile_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text,
              "The recording take1.wav cannot be backed up while the files are being exported; it has not been saved.");
    ASSERT_TRUE(waitForExport(main));
    EXPECT_EQ(state.BackupCounter, 0);
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1.wav")), original);
    delete frmBatchProcessor::Loaded();
    ASSERT_TRUE(QDir(inProject("Raw_Files")).removeRecursively()); // made by that batch window

    // And the other way round: the export waits for the backup's save, then starts by itself.
    frmMain& second = loadProject(1, "take2.wav", "script2.xlsx");
    second.mnuBackupSourceFile_Click();
    second.mnuExport_Click();
    EXPECT_FALSE(state.ExportStarted);
    ASSERT_TRUE(waitFor([] { return frmBatchProcessor::Loaded() != nullptr; }));
    ASSERT_TRUE(waitForExport(second));
    EXPECT_EQ(boxes->boxes().size(), 1u);
    expectRowFile(1);
    // The recording moved away after the export is the one the backup saved.
    EXPECT_EQ(fixtures::readFacts(inBackup("take2.wav")).format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
}

TEST_F(ExportTest, ABackupThatCannotCopyDoesNotSaveOverTheRecording)
{
    frmMain& main = loadProject(1);
    const QByteArray original = fixtures::fileBytes(inProject("take1.wav"));
    ASSERT_TRUE(QDir().mkpath(inBackup("take1_100.wav"))); // a folder in the copy's place
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuBackupSourceFile_Click();
    EXPECT_TRUE(waitForWrites(main));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith("The recording take1.wav could not be copied into \"BU_Source_Files\""))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_EQ(fixtures::fileBytes(inProject("take1.wav")), original);
    EXPECT_EQ(state.BackupCounter, 0);
}

TEST_F(ExportTest, BackupSavesOnlyOverTheFileTheSoundWasLoadedFrom)
{
    frmMain& main = loadProject(1);
    const QString other = folder.filePath(QStringLiteral("Other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(recording(2).write(other + QStringLiteral("/take1.wav")));
    ASSERT_TRUE(recording(2).write(inProject(QStringLiteral("take2.wav"))));
    // The window's project folder or the recording's name point at another file than the one in
    // the editor.
    const std::pair<QString, QString> cases[] = {{other, QStringLiteral("take1.wav")},
                                                 {project, QStringLiteral("take2.wav")}};
    for (const auto& [projectFolder, recordingName] : cases) {
        state.LoadedProjectFolder = projectFolder;
        state.RecordingFileName = recordingName;
        const QString file = projectFolder + QLatin1Char('/') + recordingName;
        const QByteArray before = fixtures::fileBytes(file);
        boxes->answerMessage(ui::Answer::Ok);
        main.mnuBackupSourceFile_Click();
        EXPECT_EQ(boxes->boxes().back().text,
                  QStringLiteral("The recording %1 in the project folder %2 is not the sound being edited, so it has "
                                 "not been backed up or saved over.")
                      .arg(recordingName, projectFolder));
        EXPECT_TRUE(waitForWrites(main));
        EXPECT_EQ(fixtures::fileBytes(file), before) << file.toStdString();
        EXPECT_FALSE(QDir(projectFolder + QStringLiteral("/BU_Source_Files")).exists()) << file.toStdString();
    }
    EXPECT_EQ(state.BackupCounter, 0);
    EXPECT_EQ(boxes->boxes().size(), 2u);
}

TEST_F(ExportTest, OpenProjectFolderAsksTheDesktopOrSaysTheFolderIsGone)
{
    frmMain& main = load();
    test::FolderRecorder desktop;
    main.mnuProjectFolder->setEnabled(true);
    main.mnuProjectFolder->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(project)});

    state.LoadedProjectFolder = project + QStringLiteral("/gone");
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuProjectFolder_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text,
              QStringLiteral("The project folder %1 does not exist.").arg(state.LoadedProjectFolder));
    EXPECT_EQ(desktop.opened.size(), 1);
}

} // namespace

