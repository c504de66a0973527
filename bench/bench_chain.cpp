// The main window's road after an edit, on the one-hour take with a 500-row script: from the
// edit's SoundEditDone through the reload, the waveform analysis, the display step, pause
// detection, the Silences rows and the table build, to the rebuilt segment table. The chain waits
// on three 100 ms one-shot timers; beyond_timers_ms is the time it takes on top of them. Arg 1
// runs it with the backup preference ticked (the design default: every reload saves the whole
// take over the recording), arg 0 with it unticked.
#include "BenchMain.h"
#include "TakeGenerator.h"

#include "platform/files/Files.h"
#include "platform/sound/SoundEditor.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"
#include "workbench/MainLayout.h"
#include "workbench/frmMain.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <unistd.h>
#include <memory>

namespace {

constexpr int kScriptRows = 500;
constexpr double kTimerWaitsMs = 3 * 100;

// The main window on a settings file of its own, with the one-hour take loaded through the chain.
struct Session {
    QTemporaryDir folder;
    workbench::MainWindowState state;
    std::unique_ptr<frmMain> window;
    int builds = 0;  // segment tables filled
    QElapsedTimer clock;
    qint64 builtAt = 0;

    bool idle() const
    {
        for (QTimer* timer : {window->TimerReload, window->TimerDisplayWaveform, window->EDTTimerSilencePosDetectionDone,
                              window->ProcessDelayTimer})
            if (timer->isActive())
                return false;
        return !window->txbCalculating->isVisible();
    }

    bool waitForBuild(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while ((builds < count || !idle()) && waited.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return builds >= count;
    }
};

// Made on first use; ended in main() while the application still exists.
std::unique_ptr<Session> made;

Session* session()
{
    if (made)
        return made.get();
    made = [] {
        auto s = std::make_unique<Session>();
        const QString take = QString::fromStdString(bench::oneHourTake());
        const QString programFolder = s->folder.filePath("program");
        QDir().mkpath(programFolder);
        files::SetProgramFolder(programFolder);
        CreateSettingsFile(programFolder + "/Cadenzo.mdb", "bench");
        ConnectionText = MakeConnectionText(programFolder, "bench");
        ScaleFactor = 1.0;
        ProjectFolder = s->folder.filePath("project");
        QDir().mkpath(ProjectFolder);
        QFile::link(take, ProjectFolder + "/take.wav");

        s->window = std::make_unique<frmMain>(s->state);
        frmMain& main = *s->window;
        main.resize(917, 683);
        main.Form_Load();
        main.SetSegmentTableColumns(workbench::SegmentTableColumns(1.0));
        main.show();
        main.chRecalcTimer->setChecked(false);  // the support-only delay is off for users

        for (int i = 1; i <= kScriptRows; ++i)
            s->state.ScriptTable[std::size_t(i)] = {QString("row%1").arg(i), QString("Row %1 of the script.").arg(i), "5"};
        s->state.ScriptRowCount = kScriptRows;
        s->state.RecordingFileName = "take.wav";
        s->state.LoadedProjectFolder = ProjectFolder; // as Load Working Files hands it over
        s->clock.start();
        Session* raw = s.get();
        QObject::connect(main.lvAudioDetails->model(), &QAbstractItemModel::rowsInserted, [raw] {
            raw->builtAt = raw->clock.nsecsElapsed();
            ++raw->builds;
        });
        main.LoadSourceSound();
        if (!s->waitForBuild(1))
            return std::unique_ptr<Session>();
        return s;
    }();
    return made.get();
}

void BM_EditToRebuiltTable(benchmark::State& state)
{
    Session* s = session();
    if (!s) {
        state.SkipWithError("the take did not load through the chain");
        return;
    }
    frmMain& main = *s->window;
    main.chBUSource->setChecked(state.range(0) != 0);
    qint64 editDoneAt = 0, detectionDoneAt = 0;
    const auto onEdit = QObject::connect(main.EDT, &sound::SoundEditor::SoundEditDone,
                                         [&] { editDoneAt = s->clock.nsecsElapsed(); });
    const auto onDetection = QObject::connect(main.EDT, &sound::SoundEditor::SilencePosDetectionDone,
                                              [&] { detectionDoneAt = s->clock.nsecsElapsed(); });
    int saves = 0;
    const auto onSave = QObject::connect(main.EDT, &sound::SoundEditor::SoundExportDone, [&] { ++saves; });
    double beyond = 0, storeAndBuild = 0;
    int iteration = 0;
    for (auto _ : state) {
        // Untimed: the previous edit's save is complete and on disk, as it is when a user edits
        // a few seconds apart (back to back, the numbered copy waits for the disk to take in the
        // previous saves).
        state.PauseTiming();
        QElapsedTimer waited;
        waited.start();
        while (saves < (state.range(0) ? iteration : 0) && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ::sync();
        state.ResumeTiming();
        // An insert into a pause in the middle, then its undo: the take stays the same.
        if (iteration++ % 2 == 0)
            main.EDT->InsertSilence(main.state.PauseTable[250].StartAt + 100, 200);
        else
            main.EDT->Undo();
        if (!s->waitForBuild(s->builds + 1)) {
            state.SkipWithError("the table was not rebuilt");
            break;
        }
        const double totalMs = (s->builtAt - editDoneAt) / 1e6;
        state.SetIterationTime(totalMs / 1000.0);
        beyond += totalMs - kTimerWaitsMs;
        storeAndBuild += (s->builtAt - detectionDoneAt) / 1e6 - 100;
    }
    QObject::disconnect(onEdit);
    QObject::disconnect(onDetection);
    QObject::disconnect(onSave);
    state.counters["beyond_timers_ms"] = beyond / double(iteration);
    state.counters["store_and_build_ms"] = storeAndBuild / double(iteration);
    state.counters["pauses"] = main.EDT->GetSilencePositionsCount();
    state.counters["rows"] = main.lvAudioDetails->topLevelItemCount();
    state.counters["backups"] = main.state.BackupCounter;
}
BENCHMARK(BM_EditToRebuiltTable)->ArgName("backup")->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] { made.reset(); });
}
