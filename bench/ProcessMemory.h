// The benchmarks' view of their own memory, from /proc/self: the current and the peak resident
// size, and a reset of the peak so that one step can be measured on its own.
#pragma once

namespace bench {

// A size from /proc/self/status in bytes ("VmHWM": the peak resident size, "VmRSS": the current one).
double statusBytes(const char* key);

// Starts the peak resident size again from the current one.
void resetPeakMemory();

} // namespace bench
