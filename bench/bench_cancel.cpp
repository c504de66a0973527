// How soon a cancel is felt during a four-hour export and a four-hour load (48 kHz stereo 24-bit,
// about 4.1 GB). Each run starts the work, waits until it is half done (an export also after a
// sixteenth: the cancel ends by removing what was written, which takes the file system time of its
// own), then cancels in one of three ways and measures:
// - close: CloseSound's own time (cancel_ms), and until the worker is free again (free_ms: a
//   load of a short take after it, to its SoundLoadingDone);
// - load: a LoadSound of a short take, from the call to its SoundLoadingDone (cancel_ms);
// - delete: deleting the editor, which joins its lanes (cancel_ms).
// The figures are the slowest of the runs (_max); the benchmark's time is their mean.
// A cancelled export must leave the old target as it was and no temporary file (target_kept,
// temporary_left). The export's take is 10 s of tone after silence (no memory); the load's is the
// generated four-hour take in build/bench-data (made on first use, 4.1 GB; delete it when done).
#include "BenchMain.h"
#include "EditorDriver.h"
#include "TakeGenerator.h"

#include "platform/files/AtomicWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kFourHoursMs = 4 * 3600 * 1000;
constexpr int kRate = 48000;

enum Cancel { Close = 0, Load = 1, Delete = 2 };

QString benchFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-data/cancel"));
    QDir().mkpath(folder);
    return folder;
}

bool writeTone(const QString& path, int ms)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(kRate) * ms / 1000;
    std::vector<float> samples(static_cast<std::size_t>(frames * 2));
    for (sf_count_t i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(2 * i)] = samples[static_cast<std::size_t>(2 * i + 1)] =
            0.4f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

QString shortTake()
{
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("short.wav"));
    return QFile::exists(path) || writeTone(path, 1000) ? path : QString();
}

QString temporaryIn(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (files::IsTemporaryName(name))
            return QDir(folder).filePath(name);
    return {};
}

// Spins the event loop until pred holds (a benchmark may poll).
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The time from cancelling the editor's work to the moment the cancel way says it is over.
double cancel(sound::SoundEditor*& editor, Cancel way, double& freeMs)
{
    QElapsedTimer t;
    t.start();
    switch (way) {
    case Close: {
        editor->CloseSound();
        const double ms = msSince(t);
        bench::load(*editor, shortTake());
        freeMs = msSince(t);
        return ms;
    }
    case Load:
        bench::load(*editor, shortTake());
        return msSince(t);
    case Delete:
        delete editor;
        editor = nullptr;
        return msSince(t);
    }
    return 0.0;
}

// The slowest of the runs.
struct Worst {
    double cancelMs = 0.0;
    double freeMs = 0.0;
    void add(double cancel, double free)
    {
        cancelMs = std::max(cancelMs, cancel);
        freeMs = std::max(freeMs, free);
    }
    void report(benchmark::State& state, Cancel way) const
    {
        state.counters["cancel_ms_max"] = cancelMs;
        if (way == Close)
            state.counters["free_ms_max"] = freeMs;
    }
};

void BM_CancelDuringExport(benchmark::State& state)
{
    const Cancel way = static_cast<Cancel>(state.range(0));
    const QString tone = QDir(benchFolder()).filePath(QStringLiteral("tone.wav"));
    const QString target = QDir(benchFolder()).filePath(QStringLiteral("export.wav"));
    if (!writeTone(tone, 10000) || shortTake().isEmpty()) {
        state.SkipWithError("the takes could not be made");
        return;
    }
    Worst worst;
    bool kept = true, left = false;
    for (auto _ : state) {
        auto* editor = new sound::SoundEditor;
        if (!bench::load(*editor, tone)
            || !bench::runToDone(*editor, &sound::SoundEditor::SoundEditDone,
                                 [&] { editor->InsertSilence(0, kFourHoursMs - 10000); })) {
            state.SkipWithError("the take could not be made");
            delete editor;
            return;
        }
        QFile keep(target);
        keep.open(QIODevice::WriteOnly | QIODevice::Truncate);
        keep.write("keep");
        keep.close();
        editor->ExportSettings().OutputFormat = 1;
        editor->ExportSettings().WAVSettings().SampleFormat = 2;
        editor->ExportSound(0, 0, 0, 0, -1, target);
        // The part of the 4.1 GB written before the cancel.
        const qint64 written = std::int64_t(kFourHoursMs) / 1000 * kRate * 6 * state.range(1) / 16;
        if (!waitUntil([&] { const QString t = temporaryIn(benchFolder()); return !t.isEmpty() && QFileInfo(t).size() >= written; },
                       600000)) {
            state.SkipWithError("the export did not get that far");
            delete editor;
            return;
        }
        double freeMs = 0.0;
        const double ms = cancel(editor, way, freeMs);
        state.SetIterationTime(ms / 1000.0);
        worst.add(ms, freeMs);
        delete editor;
        kept = kept && QFile(target).size() == 4;
        left = left || !temporaryIn(benchFolder()).isEmpty();
    }
    worst.report(state, way);
    state.counters["target_kept"] = kept;
    state.counters["temporary_left"] = left;
    QFile::remove(target);
}
BENCHMARK(BM_CancelDuringExport)->ArgNames({"close_load_delete", "sixteenths_written"})->ArgsProduct({{0, 1, 2}, {1, 8}})->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CancelDuringLoad(benchmark::State& state)
{
    const Cancel way = static_cast<Cancel>(state.range(0));
    const QString take = QString::fromStdString(bench::fourHourTake());
    if (take.isEmpty() || shortTake().isEmpty()) {
        state.SkipWithError("the four-hour take could not be made");
        return;
    }
    Worst worst;
    for (auto _ : state) {
        auto* editor = new sound::SoundEditor;
        bool half = false;
        QObject::connect(editor, &sound::SoundEditor::SoundLoadingProgress, [&](int percent) { half = half || percent >= 50; });
        editor->LoadSound(take);
        if (!waitUntil([&] { return half; }, 600000)) {
            state.SkipWithError("the load did not get half way");
            delete editor;
            return;
        }
        double freeMs = 0.0;
        const double ms = cancel(editor, way, freeMs);
        state.SetIterationTime(ms / 1000.0);
        worst.add(ms, freeMs);
        delete editor;
    }
    worst.report(state, way);
}
BENCHMARK(BM_CancelDuringLoad)->ArgName("close_load_delete")->DenseRange(0, 2)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
