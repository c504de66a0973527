// The main window's export on the one-hour take with a script of as many rows as it has segments
// (up to 500): from the export command to the batch window, every row written as a 24-bit WAV
// at 44.1 kHz, the recording and the script moved. Each row after the first waits on the 100 ms
// one-shot timer; beyond_timers_ms is the time the export takes on top of those waits.
#include "BenchMain.h"
#include "TakeGenerator.h"

#include "batch/frmBatchProcessor.h"
#include "platform/files/Files.h"
#include "platform/sound/SoundEditor.h"
#include "support/ScriptedDialogs.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"
#include "workbench/MainLayout.h"
#include "workbench/frmMain.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kMaxRows = 500;

// Processes Qt events in short slices until the condition holds, so that the timers and signals it
// depends on can fire. The condition is tested again after the time limit, so the result tells
// whether it holds and not whether time ran out.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 600000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

void BM_ExportFromTheWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString programFolder = folder.filePath("program");
        QDir().mkpath(programFolder);
        files::SetProgramFolder(programFolder);
        CreateSettingsFile(programFolder + "/Cadenzo.mdb", "bench");
        ConnectionText = MakeConnectionText(programFolder, "bench");
        ScaleFactor = 1.0;
        ProjectFolder = folder.filePath("project");
        QDir().mkpath(ProjectFolder);
        QFile::link(QString::fromStdString(bench::oneHourTake()), ProjectFolder + "/take.wav");
        QFile script(ProjectFolder + "/script.xlsx");
        script.open(QIODevice::WriteOnly);
        script.close();

        workbench::MainWindowState windowState;
        auto window = std::make_unique<frmMain>(windowState);
        frmMain& main = *window;
        main.resize(917, 683);
        main.Form_Load();
        main.SetSegmentTableColumns(workbench::SegmentTableColumns(1.0));
        main.show();
        main.chRecalcTimer->setChecked(false);
        main.chBUSource->setChecked(false);
        for (int i = 1; i <= kMaxRows; ++i)
            windowState.ScriptTable[std::size_t(i)] = {QString("row%1").arg(i), QString("Row %1.").arg(i), "5"};
        windowState.ScriptRowCount = kMaxRows;
        windowState.RecordingFileName = "take.wav";
        windowState.ScriptFileName = "script.xlsx";
        windowState.LoadedProjectFolder = ProjectFolder; // as Load Working Files hands it over
        bool detected = false;
        QObject::connect(main.EDT, &sound::SoundEditor::SilencePosDetectionDone, [&] { detected = true; });
        main.LoadSourceSound();
        if (!spinUntil([&] { return detected && main.lvAudioDetails->topLevelItemCount() > 0; })) {
            state.SkipWithError("the take did not load through the chain");
            break;
        }
        // One row per detected segment, so that every row has its own audio.
        const int segments = main.EDT->GetSilencePositionsCount() - 1;
        windowState.ScriptRowCount = qint16(std::min(kMaxRows, segments));
        main.BuildSegmentTable();
        const int rows = main.lvAudioDetails->topLevelItemCount();

        test::ScriptedDialogs boxes;
        boxes.answerMessage(ui::Answer::Yes);
        ui::Dialogs* previous = ui::InstallDialogs(&boxes);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        main.mnuExport_Click();
        const bool done = spinUntil([] { return frmBatchProcessor::Loaded() != nullptr; });
        const double ms = clock.nsecsElapsed() / 1e6;

        state.PauseTiming();
        ui::InstallDialogs(previous);
        if (!done) {
            state.SkipWithError("the export did not reach the batch window");
            break;
        }
        state.counters["rows"] = rows;
        state.counters["files"] = QDir(ProjectFolder).entryList({"row*.wav"}, QDir::Files).size();
        state.counters["beyond_timers_ms"] = ms - 100.0 * (rows - 1);
        state.counters["per_row_beyond_timers_ms"] = (ms - 100.0 * (rows - 1)) / rows;
        delete frmBatchProcessor::Loaded();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportFromTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
