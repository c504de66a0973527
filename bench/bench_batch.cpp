// A batch of 500 files through the batch window (offscreen, its own sound editor, a settings file
// of its own): each take 3.5 s of 44.1 kHz mono 16-bit, half a second of silence around 2.5 s of
// shaped noise. Two runs: no edit step (load and write back as 16-bit WAV), and every step (cuts,
// silences, normalization) with MP3 output. The counters split the time into the one-shot timers'
// fixed 100 ms per step and the work itself, and give the process's peak memory.
#include "BenchMain.h"
#include "batch/frmBatchProcessor.h"

#include "platform/files/Files.h"
#include "support/ScriptedDialogs.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFiles = 500;

class Host : public BatchWindowHost {
public:
    QSizeF MainWindowSizeTwips() const override { return {13750, 10250}; }
    void ReturnFromBatch() override {}
};

double peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return 0.0;
}

bool writeTake(const QString& path, unsigned seed)
{
    std::vector<short> samples;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const auto silence = [&](int ms) { samples.insert(samples.end(), std::size_t(ms) * kRate / 1000, 0); };
    silence(500);
    for (int i = 0; i < 2500 * kRate / 1000; ++i) {
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * 3.0 * i / kRate);
        samples.push_back(static_cast<short>(8000.0 * envelope * noise(gen)));
    }
    silence(500);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t written = sf_write_short(f, samples.data(), sf_count_t(samples.size()));
    return sf_close(f) == 0 && written == sf_count_t(samples.size());
}

// Runs one batch over kFiles fresh takes; every step ticked or none.
void BM_BatchOf500Files(benchmark::State& state)
{
    const bool everyStep = state.range(0) != 0;
    double elapsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir temp;
        const QString program = temp.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        files::SetProgramFolder(program);
        CreateSettingsFile(program + QStringLiteral("/Cadenzo.mdb"), QStringLiteral("bench"));
        ConnectionText = MakeConnectionText(program, QStringLiteral("bench"));
        ProjectFolder = temp.filePath(QStringLiteral("project"));
        QDir().mkpath(ProjectFolder);
        for (int i = 0; i < kFiles; ++i)
            if (!writeTake(ProjectFolder + QStringLiteral("/take%1.wav").arg(i, 3, 10, QChar(u'0')), unsigned(i + 1))) {
                state.SkipWithError("cannot write the takes");
                return;
            }
        test::ScriptedDialogs boxes;
        ui::Dialogs* previous = ui::InstallDialogs(&boxes);
        BatchState batchState;
        Host host;
        auto* window = new frmBatchProcessor(batchState, host);
        window->Form_Load();
        window->opFrequency[4]->setChecked(true);
        window->opChannel[0]->setChecked(true);
        if (everyStep) {
            window->chCutEnd->setChecked(true);
            window->chSilenceEnds->setChecked(true);
            window->chNormalize->setChecked(true);
            window->opFormat[1]->setChecked(true);
        } else {
            window->opRate[1]->setChecked(true);
        }
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        window->cbProcess->click();
        // An event loop that sleeps between events, as the program's does.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window->cbProcess->isVisibleTo(window))
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        elapsed += clock.nsecsElapsed() / 1e9;

        state.PauseTiming();
        if (window->lbConversion->text() != QStringLiteral("%1 Files Have Been Processed!").arg(kFiles))
            state.SkipWithError(window->lbConversion->text().toStdString().c_str());
        delete window;
        ui::InstallDialogs(previous);
        ReleaseAdminObjects();
        files::SetProgramFolder({});
        state.ResumeTiming();
    }
    // One-shot timers per file: load, each edit (two cuts, two silences, normalization), export.
    const int timersPerFile = everyStep ? 7 : 2;
    state.counters["files"] = kFiles;
    state.counters["timer_wait_s"] = kFiles * timersPerFile * 0.1;
    state.counters["work_s"] = elapsed - kFiles * timersPerFile * 0.1;
    state.counters["peak_MB"] = peakResidentBytes() / 1e6;
}
BENCHMARK(BM_BatchOf500Files)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
