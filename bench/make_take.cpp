// Writes a benchmark take: make_take <out.wav> [seconds, default 3600]; prints its pauses as
// "begin_ms end_ms" lines.
#include "TakeGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_take <out.wav> [seconds]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3600;
    const auto pauses = bench::writeTake(argv[1], seconds);
    if (pauses.empty()) {
        std::fprintf(stderr, "make_take: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& p : pauses)
        std::printf("%.3f %.3f\n", p.begin * 1000.0 / bench::kTakeRate, p.end * 1000.0 / bench::kTakeRate);
    return 0;
}
