// A main window with a loaded project for the export and backup tests: a recording of rows at
// known levels separated by silences, a script file, the segment table filled with the rows'
// names and ranges, and the load chain's own steps held back so that the table stays as made.
#pragma once

#include "MainWindowFixture.h"

#include "batch/frmBatchProcessor.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/WindowGeometry.h"
#include "support/AudioFixtures.h"
#include "workbench/MainLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <sndfile.h>

#include <functional>

namespace exporttest {

// Lets the editor's queued events and the window's timers run until the condition holds.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace exporttest

class ExportTest : public MainWindowTest {
protected:
    static constexpr int kLead = 300;  // ms of silence before row 1
    static constexpr int kGap = 200;   // ms of silence after each row
    static constexpr int kRowMs = 200; // ms of each row's level

    void SetUp() override
    {
        MainWindowTest::SetUp();
        project = folder.filePath(QStringLiteral("Job12"));
        ASSERT_TRUE(QDir().mkpath(project));
        ProjectFolder = project;
        state.LoadedProjectFolder = project; // as Load Working Files hands it over
    }
    void TearDown() override
    {
        delete frmBatchProcessor::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
        ProjectFolder.clear();
    }

    QString inProject(const QString& name) const { return project + QLatin1Char('/') + name; }
    QString inBackup(const QString& name) const { return project + QStringLiteral("/BU_Source_Files/") + name; }

    static int rowStart(int row) { return kLead + (row - 1) * (kRowMs + kGap); }
    static int rowLevel(int row) { return 1000 * row; }
    static QString rowName(int row) { return QStringLiteral("Intro_%1").arg(row, 2, 10, QLatin1Char('0')); }

    // The recording: each row at its own level, so that a file shows which audio it holds.
    static fixtures::AudioBuilder recording(int rows, int rate = 44100, int channels = 1)
    {
        fixtures::AudioBuilder audio(rate, channels);
        audio.silence(kLead);
        for (int row = 1; row <= rows; ++row)
            audio.level(kRowMs, rowLevel(row)).silence(kGap);
        return audio;
    }

    // A loaded project of that many rows; the count boxes show the row count twice.
    frmMain& loadProject(int rows, const QString& recordingName = QStringLiteral("take1.wav"),
                         const QString& scriptName = QStringLiteral("script.xlsx"), int format = 0,
                         int rate = 44100, int channels = 1)
    {
        frmMain& main = load();
        main.SetDesignGeometry(main.frCadenzo, {3, 1, 900, 684});
        main.SetSegmentTableColumns(workbench::SegmentTableColumns(1.0));
        EXPECT_TRUE(recording(rows, rate, channels).write(inProject(recordingName), format));
        {
            QFile script(inProject(scriptName));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("script");
        }
        state.RecordingFileName = recordingName;
        state.ScriptFileName = scriptName;
        loadSound(main, inProject(recordingName));
        state.EditorStage = QStringLiteral("End Silence Added");
        for (int row = 1; row <= rows; ++row)
            addRow(main, rowName(row), rowStart(row), rowStart(row) + kRowMs);
        setCounts(main, rows, rows);
        return main;
    }

    // Loads the sound into the window's editor; the load chain's next step is held back.
    void loadSound(frmMain& main, const QString& file)
    {
        bool done = false;
        const auto connection = QObject::connect(main.EDT, &sound::SoundEditor::SoundLoadingDone, [&] {
            main.TimerReload->stop();
            done = true;
        });
        EXPECT_EQ(main.EDT->LoadSound(file), 0);
        EXPECT_TRUE(exporttest::waitFor([&] { return done; }));
        QObject::disconnect(connection);
    }

    // An edit through the editor, its reload held back like the load's.
    void insertSilence(frmMain& main, int at, int length)
    {
        bool done = false;
        const auto connection = QObject::connect(main.EDT, &sound::SoundEditor::SoundEditDone, [&] {
            main.TimerReload->stop();
            done = true;
        });
        EXPECT_EQ(main.EDT->InsertSilence(at, length), 0);
        EXPECT_TRUE(exporttest::waitFor([&] { return done; }));
        QObject::disconnect(connection);
    }

    static void addRow(frmMain& main, const QString& name, int start, int end)
    {
        auto* item = new QTreeWidgetItem(main.lvAudioDetails);
        item->setText(0, QString::number(main.lvAudioDetails->topLevelItemCount()));
        item->setText(1, name);
        item->setText(3, QString::number(start));
        item->setText(5, QString::number(end));
    }

    static void setCounts(frmMain& main, int names, int audio)
    {
        main.txbNberFileNames->setText(QString::number(names));
        main.txbNberAudioFiles->setText(QString::number(audio));
    }

    // Waits until nothing the window wrote through its editor is outstanding.
    static bool waitForWrites(frmMain& main)
    {
        return exporttest::waitFor([&] {
            return main.exportRun().pending.empty() && main.exportRun().done.empty()
                   && !main.EDTTimerSoundExportDone->isActive();
        });
    }

    // Waits until the export has finished or stopped.
    bool waitForExport(frmMain& main)
    {
        return exporttest::waitFor([&] { return !state.ExportStarted; }) && waitForWrites(main);
    }

    QStringList wavFilesInProject() const
    {
        return QDir(project).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }

    // A row's file read back: 44100 Hz, 24-bit WAV, the channel count, the row's length and level.
    void expectRowFile(int row, int channels = 1) const
    {
        const QString file = inProject(rowName(row) + QStringLiteral(".wav"));
        const fixtures::FileFacts facts = fixtures::readFacts(file);
        EXPECT_EQ(facts.sampleRate, 44100) << file.toStdString();
        EXPECT_EQ(facts.channels, channels) << file.toStdString();
        EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24) << file.toStdString();
        EXPECT_EQ(facts.frames, kRowMs * 441 / 10) << file.toStdString();
        const std::vector<double> samples = fixtures::readSamples(file);
        int off = 0;
        for (const double sample : samples)
            off += std::abs(std::abs(sample) - rowLevel(row)) > 0.01;
        EXPECT_EQ(off, 0) << "samples of another level in " << file.toStdString();
    }

    QString project;
};
