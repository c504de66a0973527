// Speed and memory of the sound editor on the one-hour take (44.1 kHz mono 16-bit, several hundred
// pauses): load, pause detection, one edit, undo, an edit followed by detection, export of 500
// segments, waveform analysis, a redraw of the whole take in a 1400-pixel view, and the process's
// peak memory over a whole session.
#include "BenchMain.h"
#include "EditorDriver.h"
#include "ProcessMemory.h"
#include "TakeGenerator.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

using sound::SoundEditor;

namespace {

// The path is looked up once per process; the first call may have to generate the whole take.
QString takePath()
{
    static const QString path = QString::fromStdString(bench::oneHourTake());
    return path;
}

double pcmBytes(const SoundEditor& editor)
{
    // The duration is in milliseconds and a mono 16-bit frame takes 2 bytes, so 3600000 ms gives
    // 317.52 MB.
    return editor.GetSoundDuration() / 1000.0 * bench::kTakeRate * 2.0;
}

// The main window's road: load, pad both ends with a minimum pause, detect.
bool loadPadded(SoundEditor& editor)
{
    // The padding brings the silence at both ends up to the minimum pause, so the first and last
    // segments also lie between two detected pauses, which exportSegments relies on.
    if (!bench::load(editor, takePath()))
        return false;
    bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.InsertSilence(0, bench::kTakeMinimumPause); });
    // The duration is read when the lambda runs, after the first insertion has finished, so the
    // second silence lands at the new end.
    bench::runToDone(editor, &SoundEditor::SoundEditDone,
                     [&] { editor.InsertSilence(editor.GetSoundDuration(), bench::kTakeMinimumPause); });
    return bench::runToDone(editor, &SoundEditor::SilencePosDetectionDone,
                            [&] { editor.SilencePositionsDetect(bench::kTakeThreshold, bench::kTakeMinimumPause, 0); });
}

// The editor shared by the benchmarks that need a loaded take.
SoundEditor& loaded()
{
    // Built on first use, when main has already made the QApplication. The benchmarks share this
    // one take, so each that edits it must undo the edit before it returns, or the fixed positions
    // used by the others would shift.
    static std::unique_ptr<SoundEditor> editor = [] {
        auto e = std::make_unique<SoundEditor>();
        loadPadded(*e);
        return e;
    }();
    return *editor;
}

// Exports up to `count` segments between detected pauses as 24-bit WAV, one after the other.
int exportSegments(SoundEditor& editor, const QString& folder, int count)
{
    // The exports form a chain: each done signal starts the next one until the last segment has
    // been started, while runToDone counts the same signals and leaves its loop after total of
    // them. With total 3, next is 4 when the third signal arrives, so nothing more is started.
    const int pauses = editor.GetSilencePositionsCount();
    editor.ExportSettings().OutputFormat = 1;
    editor.ExportSettings().WAVSettings().SampleFormat = 2;
    int next = 1, written = 0;
    auto startNext = [&] {
        int s0 = 0, f0 = 0, s1 = 0, f1 = 0;
        editor.GetSilencePosition(next - 1, s0, f0);
        editor.GetSilencePosition(next, s1, f1);
        // A segment runs from the end of one pause to the start of the next: pauses at 0-1800 and
        // 6000-8000 ms give row1.wav with 1800-6000 ms.
        editor.ExportSound(44100, 1, 0, f0, s1, QStringLiteral("%1/row%2.wav").arg(folder).arg(next));
        ++next;
    };
    const int total = std::min(count, pauses - 1);
    const auto c = QObject::connect(&editor, &SoundEditor::SoundExportDone, [&](int result) {
        written += result;
        if (next <= total)
            startNext();
    });
    // The default limit of 120 s covers the whole chain, not a single export.
    bench::runToDone(editor, &SoundEditor::SoundExportDone, startNext, total);
    QObject::disconnect(c);
    return written;
}

void BM_PeakMemoryOfASession(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        bench::resetPeakMemory();
        const double baseline = bench::statusBytes("VmRSS");
        SoundEditor editor;
        loadPadded(editor);
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.DeleteRange(600000, 601000); });
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Undo(); });
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Effects().Normalize(0, -1, 95.0f, 100.0f, 100.0f); });
        exportSegments(editor, dir.path(), 500);
        // The next project: the old take must be gone before the new one is read.
        editor.CloseSound();
        bench::load(editor, takePath());
        const double peak = bench::statusBytes("VmHWM");
        const double pcm = pcmBytes(editor);
        state.counters["pcm_MB"] = pcm / 1e6;
        state.counters["peak_MB"] = peak / 1e6;
        state.counters["baseline_MB"] = baseline / 1e6;
        state.counters["peak_over_pcm"] = peak / pcm;
        state.counters["growth_over_pcm"] = (peak - baseline) / pcm;
    }
}
BENCHMARK(BM_PeakMemoryOfASession)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadOneHourTake(benchmark::State& state)
{
    // Makes the take now if it does not exist, so that its generation is not timed as loading.
    takePath();
    for (auto _ : state) {
        SoundEditor editor;
        QElapsedTimer t;
        t.start();
        const bool ok = bench::load(editor, takePath());
        // The time is set before the editor leaves scope, so freeing the take is not measured.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok)
            state.SkipWithError("load failed");
        state.counters["duration_s"] = editor.GetSoundDuration() / 1000.0;
    }
}
BENCHMARK(BM_LoadOneHourTake)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DetectPauses(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    for (auto _ : state) {
        // Detection leaves the samples alone, so it can be repeated without an undo.
        bench::runToDone(editor, &SoundEditor::SilencePosDetectionDone,
                         [&] { editor.SilencePositionsDetect(bench::kTakeThreshold, bench::kTakeMinimumPause, 0); });
    }
    state.counters["pauses"] = editor.GetSilencePositionsCount();
}
BENCHMARK(BM_DetectPauses)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteRange(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.DeleteRange(1800000, 1801500); });
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // The undo comes after the time is set: it is not measured, and each round deletes from
        // the same take.
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Undo(); });
    }
}
BENCHMARK(BM_DeleteRange)->Iterations(50)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Undo(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    for (auto _ : state) {
        // Only prepares something to undo, and so stays outside the clock.
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.InsertSilence(1200000, 800); });
        QElapsedTimer t;
        t.start();
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Undo(); });
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_Undo)->Iterations(50)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EditThenDetect(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // One clock spans both steps, so the figure is the full wait from an edit to fresh pause
        // positions.
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Effects().ChangeLevel(900000, 903000, 0, 0.0f, 0); });
        bench::runToDone(editor, &SoundEditor::SilencePosDetectionDone,
                         [&] { editor.SilencePositionsDetect(bench::kTakeThreshold, bench::kTakeMinimumPause, 0); });
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Undo(); });
    }
}
BENCHMARK(BM_EditThenDetect)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Export500Segments(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    // Earlier benchmarks may have changed or restored the take since the last detection, so the
    // positions are found again before segments are cut by them.
    bench::runToDone(editor, &SoundEditor::SilencePosDetectionDone,
                     [&] { editor.SilencePositionsDetect(bench::kTakeThreshold, bench::kTakeMinimumPause, 0); });
    for (auto _ : state) {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        const int written = exportSegments(editor, dir.path(), 500);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["files"] = written;
    }
}
BENCHMARK(BM_Export500Segments)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnalyzeWaveform(benchmark::State& state)
{
    SoundEditor& editor = loaded();
    for (auto _ : state)
        bench::runToDone(editor, &SoundEditor::WaveformAnalysisDone, [&] { editor.WaveformDisplay().AnalyzeWaveform(); });
}
BENCHMARK(BM_AnalyzeWaveform)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paints the whole take into a 1400 x 300 view; arg 1: after an analysis, 0: straight from the
// block summaries (an edit not yet analysed).
void BM_RedrawWholeTake(benchmark::State& state)
{
    // The iteration count is not fixed, so the library may call this function several times, and
    // the setup has to be repeatable on the shared editor.
    SoundEditor& editor = loaded();
    QWidget host;
    host.resize(1400, 300);
    editor.WaveformDisplay().Create(&host, 0, 0, 1400, 300);
    if (state.range(0))
        bench::runToDone(editor, &SoundEditor::WaveformAnalysisDone, [&] { editor.WaveformDisplay().AnalyzeWaveform(); });
    else
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.InsertSilence(0, 10); });
    editor.WaveformDisplay().SetVisibleRange(0, -1);
    QImage image(1400, 300, QImage::Format_ARGB32_Premultiplied);
    // render paints synchronously into the image, so this loop needs no event loop.
    for (auto _ : state)
        editor.WaveformDisplay().widget()->render(&image);
    // Takes back the 10 ms inserted for arg 0; arg 1 made no edit, and an undo there would have
    // nothing of its own to revert.
    if (!state.range(0))
        bench::runToDone(editor, &SoundEditor::SoundEditDone, [&] { editor.Undo(); });
}
BENCHMARK(BM_RedrawWholeTake)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
