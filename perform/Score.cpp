/*
 * Lays the note list's notes end to end on a time line in seconds, finds the note at a given time,
 * and formats times and bytes as text. Starts never decrease, which the binary search in NoteAt
 * relies on.
 */
#include "perform/Score.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/MidiBytes.h"
#include "engine/core/MidiFile.h"
#include "engine/core/MusicXmlNotation.h"

namespace perform {

Score::Score(const engine::NoteList& notes, const engine::Melody& melody) {
  const double secondsPerTick =
      engine::MicrosPerQuarter(melody.Tempo()) / 1e6 / engine::TicksPerQuarter;
  beatSeconds_ = secondsPerTick * engine::TicksPerQuarter;
  beatsPerBar_ = engine::score::MeterOf(melody.Rhythm).Beats;
  const std::int32_t splitCode = engine::SplitCode(notes.CodeMin, notes.CodeMax);
  std::int64_t tick = 0;
  // A negative count becomes 0; reserve would otherwise get a huge size.
  const std::int32_t count = std::clamp(notes.NoteCount, 0, engine::MaxNotes);
  notes_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int32_t code = notes.NoteCodes[at];
    // A negative code ends the melody before the count does, and length_ then covers only the
    // notes before it.
    if (code < 0) break;
    const std::uint32_t ticks = engine::DurationTicks(notes.NoteLengths[at]);
    const std::uint8_t channel = engine::NoteChannel(code, melody, splitCode);
    ScoreNote n;
    // Taken from the whole-number tick sum, so rounding errors don't build up from note to note.
    n.Start = static_cast<double>(tick) * secondsPerTick;
    n.Length = ticks * secondsPerTick;
    n.Key = engine::MidiKeyOf(code, melody);
    n.Program = engine::ChannelProgram(channel, melody);
    n.Offset = notes.NoteOffsets[at];
    n.Byte = notes.NoteBytes[at];
    notes_.push_back(n);
    tick += ticks;
  }
  length_ = static_cast<double>(tick) * secondsPerTick;
}

int Score::NoteAt(double seconds) const {
  if (seconds < 0 || seconds >= length_) return -1;
  // Finds the first note that starts after `seconds`; the one before it is the answer. With starts
  // 0, 0.5 and 1.0, 0.7 stops at index 2 and gives 1.
  const auto it = std::upper_bound(notes_.begin(), notes_.end(), seconds,
                                   [](double t, const ScoreNote& n) { return t < n.Start; });
  return it == notes_.begin() ? -1 : static_cast<int>(it - notes_.begin()) - 1;
}

text::String TimeText(double seconds) {
  // Negative times show as 0:00; 125.9 becomes 125, shown as 2:05.
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

text::String ByteText(std::int64_t offset, std::uint8_t value) {
  char text[40];
  std::snprintf(text, sizeof text, "0x%06llX  %02X", static_cast<unsigned long long>(offset), value);
  return text;
}

}  // namespace perform
