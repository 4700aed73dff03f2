/*
 * Merges the tempo changes of all tracks into one list of segments, each with a constant duration
 * per tick. Both conversions walk that list from tick 0, adding up whole segments until they reach
 * the one that holds the tick or time asked for.
 */
#include "platform/media/MidiTiming.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MidiTrack.h"

namespace media::detail {
namespace {

constexpr double kDefaultMicrosPerQuarter = 500'000.0;  // 120 beats a minute until told otherwise

}  // namespace

MidiTiming::MidiTiming(std::string_view bytes) {
  const std::uint32_t division = BigEndian(bytes, 12, 2);
  // Ticks per quarter note, or (high bit set) frames a second and ticks per frame.
  const bool smpte = (division & 0x8000) != 0;
  const double ticksPerQuarter = division & 0x7FFF;
  // The high byte holds the frame rate as a negative number: 0xE728 means 25 frames of 40 ticks,
  // so 0.001 s per tick. The minimum of 1 keeps the divisor from being zero.
  const double framesPerSecond = std::max(1.0, std::abs(static_cast<double>(static_cast<std::int8_t>(division >> 8))));
  const double smpteSecondsPerTick = smpte ? 1.0 / (framesPerSecond * std::max(1u, division & 0xFF)) : 0.0;
  std::vector<std::pair<std::int64_t, std::uint32_t>> changes;
  ForEachTrack(bytes, [&](std::string_view track) {
    const std::int64_t end = TrackReader(track).Walk(
        [&](std::int64_t tick, std::uint32_t micros) { changes.emplace_back(tick, micros); },
        [](std::int64_t, unsigned, unsigned, unsigned) {});
    totalTicks_ = std::max(totalTicks_, end);
  });
  auto perTick = [&](double micros) {
    return smpte ? smpteSecondsPerTick : micros / 1e6 / std::max(1.0, ticksPerQuarter);
  };
  // Stable, so that changes at the same tick stay in file order and the last one wins below.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tempi_.push_back({0, perTick(kDefaultMicrosPerQuarter)});
  for (const auto& [tick, micros] : changes) {
    // A zero tempo would make a segment without duration, and SecondsToTick divides by
    // secondsPerTick.
    if (micros == 0) continue;
    if (tempi_.back().tick == tick)
      tempi_.back().secondsPerTick = perTick(micros);
    else
      tempi_.push_back({tick, perTick(micros)});
  }
}

// At 480 ticks per quarter, with a change from the default to 1,000,000 at tick 960, tick 1440
// lies at 1 + 1 = 2 s.
double MidiTiming::TickToSeconds(std::int64_t tick) const {
  double seconds = 0;
  for (std::size_t i = 0; i < tempi_.size(); ++i) {
    const std::int64_t end = i + 1 < tempi_.size() ? std::min(tick, tempi_[i + 1].tick) : tick;
    if (end <= tempi_[i].tick) break;
    seconds += static_cast<double>(end - tempi_[i].tick) * tempi_[i].secondsPerTick;
  }
  return seconds;
}

std::int64_t MidiTiming::SecondsToTick(double seconds) const {
  if (!(seconds > 0)) return 0;
  double start = 0;
  for (std::size_t i = 0; i < tempi_.size(); ++i) {
    const bool last = i + 1 == tempi_.size();
    const double span =
        last ? 0 : static_cast<double>(tempi_[i + 1].tick - tempi_[i].tick) * tempi_[i].secondsPerTick;
    if (last || seconds < start + span) {
      // The small allowance keeps a time that came from TickToSeconds from being rounded up to the
      // following tick.
      const double ticks = std::ceil((seconds - start) / tempi_[i].secondsPerTick - 1e-9);
      const double left = static_cast<double>(totalTicks_ - tempi_[i].tick);
      if (!(ticks < left)) return totalTicks_;  // also for a time that is not a number
      return tempi_[i].tick + static_cast<std::int64_t>(std::max(0.0, ticks));
    }
    start += span;
  }
  return totalTicks_;
}

}  // namespace media::detail
