// Writes a benchmark take: make_take <out.wav> [seconds, default 3600] [rate channels bits,
// default 44100 1 16]; prints its pauses as "begin_ms end_ms" lines.
#include "TakeGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || (argc > 3 && argc != 6)) {
        std::fprintf(stderr, "usage: make_take <out.wav> [seconds] [rate channels bits]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3600;
    bench::TakeFormat format;
    if (argc == 6)
        format = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    const auto pauses = bench::writeTake(argv[1], seconds, format);
    if (pauses.empty()) {
        std::fprintf(stderr, "make_take: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& p : pauses)
        std::printf("%.3f %.3f\n", p.begin * 1000.0 / format.rate, p.end * 1000.0 / format.rate);
    return 0;
}
