/*
 * Turns sample bytes into notes, two bytes to a note: the first gives the pitch code or a rest,
 * the second the length when the rhythm is improvised. For a pattern rhythm the step tables give
 * the length and can force a rest. The path overload only builds the sample source and delegates.
 */
#include "engine/core/Notes.h"

#include <algorithm>

namespace engine {
namespace {

bool IsRestByte(std::uint8_t b) {
  return std::find(RestBytes.begin(), RestBytes.end(), b) != RestBytes.end();
}

}  // namespace

void GenerateNotes(SampleSource& samples, std::int32_t rhythm, bool extendedImpro,
                   const RhythmTables& tables, const MenuChoices& menus, NoteList& notes) {
  notes.NoteCodes.fill(-1);
  notes.NoteOffsets.fill(-1);
  notes.CodeMin = 999;
  notes.CodeMax = 0;
  const bool improvised = rhythm == ImproRhythm || menus.RhythmIndex == ImproRhythm;
  const SampleBuffer& sample = samples.Bytes();
  std::int32_t i = 0;
  // A spread sample holds at most 2,499 pairs and is the same for every block, so later blocks
  // repeat it until the limit.
  for (std::int32_t block = 1; i < NoteLimit; ++block) {
    const ReadResult r = samples.Read(block);
    if (!r.Read) break;
    const std::int32_t pairs = r.Count / 2;
    if (pairs == 0) break;
    for (std::int32_t e = 0; e < pairs && i < NoteLimit; ++e) {
      const std::uint8_t b1 = sample[static_cast<std::size_t>(2 * e)];
      const std::uint8_t b2 = sample[static_cast<std::size_t>(2 * e + 1)];
      std::int32_t code = IsRestByte(b1) ? 0 : b1 % 20 + 28;
      std::int32_t length;
      // Indexes run from 1 to 6 or 1 to 3, never 0: b2 = 8 picks entry 4 of the mixed table, entry
      // 1 of the plain one.
      if (improvised) {
        length = extendedImpro ? tables.ImproMixedLengths[static_cast<std::size_t>(6 - b2 % 6)]
                               : tables.ImproLengths[static_cast<std::size_t>(3 - b2 % 3)];
      } else {
        // Restarts at step 0 with each block; PatternLast must not be -1, which would make the
        // divisor zero.
        const auto k = static_cast<std::size_t>(e % (tables.PatternLast + 1));
        length = tables.PatternLengths[k];
        if (tables.PatternRests[k] > 0) code = 0;
      }
      // Rests stay out of the range, so a list without pitches keeps 999 and 0.
      if (code > 0) {
        notes.CodeMin = std::min(notes.CodeMin, code);
        notes.CodeMax = std::max(notes.CodeMax, code);
      }
      notes.NoteCodes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(code);
      notes.NoteLengths[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(length);
      notes.NoteOffsets[static_cast<std::size_t>(i)] = r.OffsetOf(2 * e);
      notes.NoteBytes[static_cast<std::size_t>(i)] = b1;
      ++i;
    }
  }
  notes.NoteCount = i;
}

void GenerateNotes(const text::String& path, std::int32_t rhythm, bool extendedImpro,
                   const RhythmTables& tables, const MenuChoices& menus, NoteList& notes) {
  SampleSource samples(path, menus.Method);
  GenerateNotes(samples, rhythm, extendedImpro, tables, menus, notes);
}

}  // namespace engine
