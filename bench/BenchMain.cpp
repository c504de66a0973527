#include "BenchMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}

}  // namespace bench
