// Makes the benchmark takes: long recordings of "spoken" segments (bursts of shaped noise with
// short gaps between words) separated by pauses of 1.6 to 2.6 s over a low noise floor, so that a
// 589 / 1500 ms detection finds several hundred pauses: the one-hour take (44.1 kHz mono 16-bit)
// and the four-hour take (48 kHz stereo 24-bit).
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

struct TakeFormat {
    int rate = kTakeRate;
    int channels = 1;
    int bits = 16;  // 16 or 24
};

inline constexpr TakeFormat kFourHourFormat{48000, 2, 24};

// Writes the take (seconds long) to path and returns the pauses it placed (in frames at the
// format's rate); empty on failure.
std::vector<TakePause> writeTake(const std::string& path, int seconds, const TakeFormat& format = {});

// The paths of the one-hour and the four-hour takes in the build folder, made on first use.
std::string oneHourTake();
std::string fourHourTake();

}  // namespace bench
