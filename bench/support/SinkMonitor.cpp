/*
 * A recording thread reads the sink's monitor block by block and stamps the audible ones, while
 * callers poll those stamps. Call Arm before starting a sound, then WaitHeard. The mutex guards
 * the armed state; lastSound_ is atomic, so WaitSilence reads it without the lock.
 */
#include "bench/support/SinkMonitor.h"

#include <pulse/simple.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace benchsupport {
namespace {
// About -80 dBFS: the null sink is exactly silent when nothing plays.
constexpr float kAudible = 1e-4f;
}  // namespace

SinkMonitor::SinkMonitor(int rate) : blockFrames_(rate / 1000) {
  const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(rate), 2};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  // At 44100 Hz a block is 44 frames, so 44 * 2 * 4 = 352 bytes; larger fragments would make the
  // stamps coarser.
  attr.fragsize = static_cast<uint32_t>(blockFrames_ * 2 * sizeof(float));
  int error = 0;
  stream_ = pa_simple_new(nullptr, "bench", PA_STREAM_RECORD, "bench.monitor", "monitor", &format, nullptr, &attr, &error);
  if (!stream_) throw std::runtime_error("the sound server does not record");
  thread_ = std::thread([this] { Run(); });
}

// The thread must have ended before the stream it reads is freed.
SinkMonitor::~SinkMonitor() {
  quit_ = true;
  thread_.join();
  pa_simple_free(stream_);
}

void SinkMonitor::Arm(bool afterSilence) {
  std::lock_guard lock(mutex_);
  heard_.reset();
  awaitingSilence_ = afterSilence;
}

Clock::time_point SinkMonitor::WaitHeard(double timeout) {
  const auto start = Clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (heard_) return *heard_;
    }
    if (SecondsSince(start) > timeout) throw std::runtime_error("nothing was heard");
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// Returns at the 15 s limit without an error, even if sound goes on.
void SinkMonitor::WaitSilence(double seconds) {
  const auto start = Clock::now();
  while (SecondsSince(lastSound_.load()) < seconds && SecondsSince(start) < 15)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void SinkMonitor::Run() {
  std::vector<float> block(static_cast<std::size_t>(blockFrames_) * 2);
  int error = 0;
  while (!quit_) {
    // A failed read ends the thread; a WaitHeard with nothing heard yet then times out.
    if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &error) < 0) return;
    const auto now = Clock::now();
    bool audible = false;
    for (float v : block) audible = audible || std::fabs(v) > kAudible;
    std::lock_guard lock(mutex_);
    if (!audible) {
      awaitingSilence_ = false;
      continue;
    }
    lastSound_ = now;
    if (!heard_ && !awaitingSilence_) heard_ = now;
  }
}

}  // namespace benchsupport
