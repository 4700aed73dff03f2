#pragma once
// Wall-clock time of a benchmark's own measurements.
#include <chrono>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace benchsupport
