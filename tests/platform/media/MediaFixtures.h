#pragma once
// Small melodies and WAV reading for the player's tests.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mediatest {

// One note of a melody: a MIDI key (0 for a rest) held for `ticks` ticks; without `released`,
// its note-off is left out.
struct Note {
  int key;
  int ticks;
  bool released = true;
};

// 480 ticks to the quarter at 120 beats a minute: 960 ticks a second.
inline constexpr double kTicksPerSecond = 960.0;

// A format-0 Standard MIDI File that plays `notes` one after the other with General MIDI
// program `program` (46, the harp, unless given).
std::string Melody(const std::vector<Note>& notes, int program = 46);

// A 16-bit PCM WAV file, samples scaled to -1..1, channels interleaved.
struct Wav {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
  double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
  // Root mean square of the samples between the two times (seconds), clipped to the file.
  double Rms(double from, double to) const;
};
// Reads the file; fails the calling test (and returns an empty Wav) when it is not such a file.
Wav ReadWav(const std::string& path);

// Counts the calls of a player's callback (an end, a lost output), which arrive on the audio
// thread, for a test to wait on.
class CallbackCount {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  // True once `count` calls have come; false when `timeout` passes first.
  bool WaitFor(int count, std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

}  // namespace mediatest
