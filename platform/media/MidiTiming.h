#pragma once
// The clock of a Standard MIDI File: how its ticks map to seconds through the division and the
// tempo changes of all its tracks, and how long it lasts. Lets the player report its position
// and length in seconds and seek to a time.
#include <cstdint>
#include <string_view>
#include <vector>

namespace media::detail {

class MidiTiming {
 public:
  // Reads the tracks of `bytes`, a file that IsStandardMidiFile accepted. A track cut short
  // counts up to its last whole event.
  explicit MidiTiming(std::string_view bytes);

  std::int64_t TotalTicks() const { return totalTicks_; }
  double TickToSeconds(std::int64_t tick) const;
  // The first tick at or after `seconds`, within 0 to TotalTicks().
  std::int64_t SecondsToTick(double seconds) const;
  double Length() const { return TickToSeconds(totalTicks_); }

 private:
  struct Tempo {
    std::int64_t tick;
    double secondsPerTick;
  };
  std::vector<Tempo> tempi_;  // by tick, the first at tick 0
  std::int64_t totalTicks_ = 0;
};

}  // namespace media::detail
