// Makes the benchmark take: a long 44.1 kHz mono 16-bit recording of "spoken" segments (bursts
// of shaped noise with short gaps between words) separated by pauses of 1.6 to 2.6 s over a low
// noise floor, so that a 589 / 1500 ms detection finds several hundred pauses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct TakePause {
    std::int64_t begin;  // frames
    std::int64_t end;
};

inline constexpr int kTakeRate = 44100;
inline constexpr int kTakeThreshold = 589;    // -35 dB
inline constexpr int kTakeMinimumPause = 1500;

// Writes the take (seconds long) to path and returns the pauses it placed; empty on failure.
std::vector<TakePause> writeTake(const std::string& path, int seconds);

// The path of the one-hour take in the build folder, made on first use.
std::string oneHourTake();

}  // namespace bench
