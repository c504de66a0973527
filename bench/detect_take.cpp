// Loads a take and detects its pauses: detect_take <file> <threshold> <minimum ms>. Prints the
// load and detection times and one "start_ms finish_ms" line per pause.
#include "EditorDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: detect_take <file> <threshold> <minimum ms>\n");
        return 2;
    }
    sound::SoundEditor editor;
    QElapsedTimer t;
    t.start();
    if (!bench::load(editor, QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "detect_take: cannot load %s (error %d)\n", argv[1], editor.GetLastError());
        return 1;
    }
    const double loadMs = t.nsecsElapsed() / 1e6;
    t.restart();
    bench::runToDone(editor, &sound::SoundEditor::SilencePosDetectionDone,
                     [&] { editor.SilencePositionsDetect(std::atoi(argv[2]), std::atoi(argv[3]), 0); });
    const double detectMs = t.nsecsElapsed() / 1e6;
    std::printf("load_ms %.1f\ndetect_ms %.1f\n", loadMs, detectMs);
    for (int i = 0; i < editor.GetSilencePositionsCount(); ++i) {
        int s = 0, f = 0;
        editor.GetSilencePosition(i, s, f);
        std::printf("%d %d\n", s, f);
    }
    return 0;
}
