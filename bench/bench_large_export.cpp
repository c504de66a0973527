// Exports past the 32-bit WAV limit, for real: a take of 4 h 20 min at 48 kHz stereo written whole
// as a 24-bit WAV (4.49 GB) is RF64 and reads back with every frame (libsndfile, and soxi and
// ffprobe where installed); with the writer forced to plain WAV the same export fails instead of
// leaving a file that reads as a few minutes. Also the memory of an export at the widest rate
// ratio (1000 Hz to 768 kHz). The big files are deleted at once; run with
// --benchmark_filter=Ratio to skip them.
#include "BenchMain.h"
#include "EditorDriver.h"
#include "ProcessMemory.h"

#include "platform/sound/SoundFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// 10 s of tone, the silence inserted before it brings the take to 4 h 20 min.
constexpr int kToneMs = 10000;
constexpr int kSilenceMs = (4 * 3600 + 20 * 60) * 1000 - kToneMs;
constexpr int kRate = 48000;

QString benchFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-data/large"));
    QDir().mkpath(folder);
    return folder;
}

bool writeTone(const QString& path, int rate, int channels, int ms)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(rate) * ms / 1000;
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = 0.4f * std::sin(2.0 * M_PI * 440.0 * i / rate);
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// The frame count an outside tool reads, -1 when it is not installed.
long long toolFrames(const QString& tool, const QStringList& args)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return -1;
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -2;
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return out.section(u'=', -1).toLongLong();
}

int exportWhole(sound::SoundEditor& editor, int rate, int channels, const QString& path)
{
    int result = -1;
    const auto c = QObject::connect(&editor, &sound::SoundEditor::SoundExportDone, [&](int r) { result = r; });
    bench::runToDone(editor, &sound::SoundEditor::SoundExportDone,
                     [&] { editor.ExportSound(rate, channels, 0, 0, -1, path); }, 1, 3600000);
    QObject::disconnect(c);
    return result;
}

// The take: 10 s of tone after 4 h 19 min 50 s of silence (silence costs no memory).
bool loadLongTake(sound::SoundEditor& editor)
{
    const QString tone = QDir(benchFolder()).filePath(QStringLiteral("tone.wav"));
    if (!writeTone(tone, kRate, 2, kToneMs) || !bench::load(editor, tone))
        return false;
    return bench::runToDone(editor, &sound::SoundEditor::SoundEditDone, [&] { editor.InsertSilence(0, kSilenceMs); })
        && editor.GetSoundDuration() == kSilenceMs + kToneMs;
}

void BM_ExportPast4GiB(benchmark::State& state)
{
    const bool forcePlain = state.range(0) != 0;
    sound::SoundEditor editor;
    if (!loadLongTake(editor)) {
        state.SkipWithError("the take could not be made");
        return;
    }
    editor.ExportSettings().OutputFormat = 1;
    editor.ExportSettings().WAVSettings().SampleFormat = 2;
    const QString out = QDir(benchFolder()).filePath(QStringLiteral("long.wav"));
    QFile::remove(out);
    const long long expected = static_cast<long long>(kSilenceMs + kToneMs) * (kRate / 1000);
    if (forcePlain)
        sound::setPlainFileLimit(std::numeric_limits<std::int64_t>::max());
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int result = exportWhole(editor, 0, 0, out);
        state.counters["export_s"] = clock.elapsed() / 1000.0;
        state.counters["result"] = result;
        state.counters["error"] = editor.GetLastError();
        state.counters["file_bytes"] = static_cast<double>(QFileInfo(out).size());
        state.counters["frames_expected"] = static_cast<double>(expected);
        SF_INFO info{};
        SNDFILE* f = sf_open(QFile::encodeName(out).constData(), SFM_READ, &info);
        if (f) {
            state.counters["rf64"] = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64;
            state.counters["frames_libsndfile"] = static_cast<double>(info.frames);
            state.counters["whole_libsndfile"] = info.frames == expected;
            // The tone at the very end reads back as written.
            std::vector<float> tail(static_cast<std::size_t>(kRate) * 2);
            sf_seek(f, info.frames - kRate, SEEK_SET);
            const sf_count_t got = sf_readf_float(f, tail.data(), kRate);
            float peak = 0.0f;
            for (sf_count_t i = 0; i < got * 2; ++i)
                peak = std::max(peak, std::fabs(tail[static_cast<std::size_t>(i)]));
            state.counters["tail_peak"] = peak;
            sf_close(f);
            const long long soxi = toolFrames(QStringLiteral("soxi"), {QStringLiteral("-s"), out});
            state.counters["whole_soxi"] = soxi == expected;
            const long long ffprobe = toolFrames(
                QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=duration_ts"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1"), out});
            state.counters["whole_ffprobe"] = ffprobe == expected;
        }
        QFile::remove(out);
    }
    sound::setPlainFileLimit(0);
    if (!QDir(benchFolder()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty())
        state.SkipWithError("a temporary file was left behind");
}
BENCHMARK(BM_ExportPast4GiB)->Arg(0)->Arg(1)->ArgName("force_plain_wav")->Iterations(1)->Unit(benchmark::kSecond);

// 60 s at 1000 Hz exported at 768 kHz (46 million frames): the resampler works in fixed pieces,
// so the export's peak memory stays a few megabytes whatever the ratio.
void BM_ExtremeRatioExport(benchmark::State& state)
{
    sound::SoundEditor editor;
    const QString tone = QDir(benchFolder()).filePath(QStringLiteral("low.wav"));
    if (!writeTone(tone, 1000, 1, 60000) || !bench::load(editor, tone)) {
        state.SkipWithError("the take could not be made");
        return;
    }
    editor.ExportSettings().OutputFormat = 1;
    editor.ExportSettings().WAVSettings().SampleFormat = 1;
    const QString out = QDir(benchFolder()).filePath(QStringLiteral("high.wav"));
    for (auto _ : state) {
        bench::resetPeakMemory();
        const double before = bench::statusBytes("VmHWM");
        const int result = exportWhole(editor, 768000, 1, out);
        state.counters["result"] = result;
        state.counters["peak_growth_MB"] = (bench::statusBytes("VmHWM") - before) / 1e6;
        SF_INFO info{};
        if (SNDFILE* f = sf_open(QFile::encodeName(out).constData(), SFM_READ, &info)) {
            state.counters["frames"] = static_cast<double>(info.frames);
            sf_close(f);
        }
        QFile::remove(out);
    }
}
BENCHMARK(BM_ExtremeRatioExport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
