#pragma once
// Records the monitor of the null sink "bench" of the benchmark's own sound server
// (tests/platform/media/SoundServer) in blocks of 1 ms, and notes when the first audible sample
// arrives after Arm; the time includes the recording's own latency, so it is an upper bound.
// The recording also keeps the sink from idling at a long latency.
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "bench/support/Clock.h"

typedef struct pa_simple pa_simple;

namespace benchsupport {

class SinkMonitor {
 public:
  // Raises std::runtime_error when the sound server does not record.
  explicit SinkMonitor(int rate);
  ~SinkMonitor();
  SinkMonitor(const SinkMonitor&) = delete;
  SinkMonitor& operator=(const SinkMonitor&) = delete;

  // Forgets what was heard; the next audible sample counts, or with `afterSilence` the next one
  // that follows a silent block (for a sound that replaces one that plays now).
  void Arm(bool afterSilence = false);
  // When the first audible sample since Arm arrived; raises std::runtime_error after `timeout`
  // seconds.
  Clock::time_point WaitHeard(double timeout = 5);
  // Waits until the sink has been silent for `seconds` (at most 15 s).
  void WaitSilence(double seconds);

 private:
  void Run();

  int blockFrames_;
  pa_simple* stream_ = nullptr;
  std::atomic<bool> quit_{false};
  std::atomic<Clock::time_point> lastSound_{Clock::time_point{}};
  std::mutex mutex_;
  std::optional<Clock::time_point> heard_;
  bool awaitingSilence_ = false;
  std::thread thread_;
};

}  // namespace benchsupport
