// The clock of a MIDI file that the player accepted: any bytes that pass the player's check
// are walked for their tempo map, and times and ticks are converted both ways; their notes give
// the melody's gain, which stays within the synthesizer's range.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/media/MidiFile.h"
#include "platform/media/Loudness.h"
#include "platform/media/MidiTiming.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!media::detail::IsStandardMidiFile(bytes)) return 0;
  const media::detail::MidiTiming timing(bytes);
  const double length = timing.Length();
  if (timing.TotalTicks() < 0 || !(length >= 0)) __builtin_trap();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (double seconds : {-1.0, 0.0, length / 3, length, length * 2, nan, infinity}) {
    const std::int64_t tick = timing.SecondsToTick(seconds);
    if (tick < 0 || tick > timing.TotalTicks()) __builtin_trap();
    (void)timing.TickToSeconds(tick);
  }
  const double gain = media::detail::MelodyGain(bytes);
  if (!(gain > 0 && gain <= 10)) __builtin_trap();
  return 0;
}
