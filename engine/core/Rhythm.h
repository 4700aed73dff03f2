#pragma once
// The rhythm of a melody: a fixed step pattern (rhythms 2-5) or the length tables of the
// improvised rhythm (1), from which the note generation takes each note's length. Lengths are
// note-value denominators: a length L lasts 1/L of a whole note.

#include <array>
#include <cstdint>

#include "engine/core/MenuChoices.h"

namespace engine {

inline constexpr std::size_t PatternCapacity = 1001;

// Zero-initialisable; ChooseRhythm rebuilds the pattern every time and the impro tables only for
// rhythm 1, so that after another rhythm they keep the values of the last improvised one.
struct RhythmTables {
  std::array<std::int32_t, PatternCapacity> PatternLengths;  // -1 marks unused steps
  std::array<std::int32_t, PatternCapacity> PatternRests;    // 1 = the step is a rest
  std::int32_t PatternLast;                                  // index of the last step, -1 = none
  std::int32_t StepCount;                                    // steps appended so far
  std::array<std::int32_t, 11> ImproLengths;                 // 3 × 2^k
  std::array<std::int32_t, 22> ImproMixedLengths;            // 3 × 2^k and 1.5 × that, alternating
};

struct RhythmChoice {
  std::int32_t Rhythm;
  std::int32_t BaseTempo;  // quarter notes per minute before the file's tempo shift
};

// Appends one pattern step (rest flag 0 or 1, length) at the step count.
void AppendPatternStep(RhythmTables& tables, std::int32_t rest, std::int32_t length);

// The rhythm to use (the checked rhythm entry, or `rhythm` when the file decides), its base
// tempo, and the tables of that rhythm.
RhythmChoice ChooseRhythm(std::int32_t rhythm, bool extendedImpro, const MenuChoices& menus,
                          RhythmTables& tables);

}  // namespace engine
