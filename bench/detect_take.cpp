// Loads a take and detects its pauses: detect_take <file> <threshold> <minimum ms>, or
// detect_take --four-hour (the four-hour take of the build folder, made on first use, at 589 /
// 1500 ms). Prints the load and detection times, the peak memory of the process against the
// take's PCM size (its samples at the file's own width), and one "start_ms finish_ms" line per
// pause.
#include "EditorDriver.h"
#include "ProcessMemory.h"
#include "TakeGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Frames x channels x bytes per sample of the file's PCM data (0 when unknown).
double pcmBytes(const char* path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path, SFM_READ, &info);
    if (!f)
        return 0.0;
    sf_close(f);
    int bytes = 2;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: bytes = 1; break;
    case SF_FORMAT_PCM_24: bytes = 3; break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: bytes = 4; break;
    case SF_FORMAT_DOUBLE: bytes = 8; break;
    default: break;
    }
    return double(info.frames) * info.channels * bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string path;
    int threshold = bench::kTakeThreshold, minimum = bench::kTakeMinimumPause;
    if (argc == 2 && std::strcmp(argv[1], "--four-hour") == 0) {
        path = bench::fourHourTake();
    } else if (argc >= 4) {
        path = argv[1];
        threshold = std::atoi(argv[2]);
        minimum = std::atoi(argv[3]);
    } else {
        std::fprintf(stderr, "usage: detect_take <file> <threshold> <minimum ms> | detect_take --four-hour\n");
        return 2;
    }
    const double baseline = bench::statusBytes("VmRSS");
    sound::SoundEditor editor;
    QElapsedTimer t;
    t.start();
    if (path.empty() || !bench::load(editor, QString::fromStdString(path))) {
        std::fprintf(stderr, "detect_take: cannot load %s (error %d)\n", path.c_str(), editor.GetLastError());
        return 1;
    }
    const double loadMs = t.nsecsElapsed() / 1e6;
    t.restart();
    bench::runToDone(editor, &sound::SoundEditor::SilencePosDetectionDone,
                     [&] { editor.SilencePositionsDetect(threshold, minimum, 0); });
    const double detectMs = t.nsecsElapsed() / 1e6;
    const double peak = bench::statusBytes("VmHWM");
    const double pcm = pcmBytes(path.c_str());
    std::printf("take %s\nload_ms %.1f\ndetect_ms %.1f\n", path.c_str(), loadMs, detectMs);
    std::printf("pcm_MB %.1f\npeak_MB %.1f\nbaseline_MB %.1f\npeak_over_pcm %.3f\n", pcm / 1e6, peak / 1e6,
                baseline / 1e6, pcm > 0 ? peak / pcm : 0.0);
    for (int i = 0; i < editor.GetSilencePositionsCount(); ++i) {
        int s = 0, f = 0;
        editor.GetSilencePosition(i, s, f);
        std::printf("%d %d\n", s, f);
    }
    return 0;
}
