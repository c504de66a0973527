// Ends editors in the middle of their work, round after round: a new editor loads a short take,
// gets about 40 queued edits, undos and exports, and after 0 to 3 ms is closed (every fourth round)
// and deleted. A job that saw a half-destroyed editor crashes the loop. Run under ThreadSanitizer
// too. delete_loop [rounds, default 100000] [folder for the take and the exports, default a
// temporary one]; prints the rounds done and the time taken.
#include "platform/sound/SoundEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

bool writeTake(const QString& path)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(8000 * std::sin(0.3 * static_cast<double>(i)));
    const bool ok = sf_writef_short(f, samples.data(), 8000) == 8000;
    sf_close(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long rounds = argc > 1 ? std::atol(argv[1]) : 100000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(folder);
    const QString take = QDir(folder).filePath(QStringLiteral("take.wav"));
    if (!writeTake(take)) {
        std::fprintf(stderr, "delete_loop: cannot write %s\n", qPrintable(take));
        return 1;
    }
    std::mt19937 random(23);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds
    std::uniform_int_distribution<int> call(0, 2);
    QElapsedTimer clock;
    clock.start();
    for (long round = 0; round < rounds; ++round) {
        auto* editor = new sound::SoundEditor;
        editor->LoadSound(take);
        for (int i = 0; i < 40; ++i) {
            switch (call(random)) {
            case 0: editor->InsertSilence(0, 10); break;
            case 1: editor->Undo(); break;
            default:
                editor->ExportSound(0, 0, 0, 0, -1, QDir(folder).filePath(QStringLiteral("out%1.wav").arg(i % 4)));
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        QCoreApplication::processEvents();
        if (round % 4 == 0)
            editor->CloseSound();
        delete editor;
        if ((round + 1) % 10000 == 0)
            std::printf("%ld rounds, %.1f s\n", round + 1, clock.elapsed() / 1000.0);
    }
    std::printf("delete_loop: %ld rounds without a crash in %.1f s\n", rounds, clock.elapsed() / 1000.0);
    return 0;
}
