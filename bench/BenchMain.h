// The main() of the benchmark programs: Google Benchmark's run inside a Qt application, which is
// offscreen unless QT_QPA_PLATFORM names another platform.
#pragma once

#include <functional>

namespace bench {

// Runs the benchmarks named on the command line; atEnd runs after them, while the application
// still exists. Returns main()'s result.
int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {});

}  // namespace bench
