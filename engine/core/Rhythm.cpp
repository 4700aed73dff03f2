/*
 * Prepares the tables from which the notes take their lengths. ChooseRhythm clears the pattern,
 * then appends the steps of a fixed rhythm or builds the improvisation tables, and finally locates
 * the pattern's end. The caller must pass the same tables on to the note generation.
 */
#include "engine/core/Rhythm.h"

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

void AppendSteps(RhythmTables& tables, std::initializer_list<std::int32_t> lengths) {
  for (std::int32_t length : lengths) AppendPatternStep(tables, 0, length);
}

// Kokiriko: 64 steps; a negative entry is a rest of that length.
constexpr std::int32_t KokirikoSteps[64] = {
    8,  16, 16, 8,  8,  -8, 8,  8,   //
    8,  8,  16, 16, 8,  16, 16, 16,  //
    16, 16, 16, 8,  -8, 8,  16, 16,  //
    8,  16, 16, 8,  8,  8,  16, 16,  //
    8,  8,  8,  16, 16, 4,  -8, -8,  //
    8,  16, 16, 8,  16, 16, 16, 16,  //
    16, 16, 8,  -8, 8,  16, 16, 8,   //
    16, 16, 16, 16, 16, 16, 8,  -8,
};

// Each length doubles the one before, giving 3, 6, 12, 24; the mixed table puts a length 1.5 times
// as large after each, giving 3, 4, 6, 9, 12, 18, 24, 36.
void BuildImproTables(RhythmTables& tables) {
  tables.ImproLengths[0] = 3;
  for (std::size_t k = 1; k < tables.ImproLengths.size(); ++k)
    tables.ImproLengths[k] = 2 * tables.ImproLengths[k - 1];
  for (std::size_t k = 0; k < tables.ImproLengths.size(); ++k) {
    tables.ImproMixedLengths[2 * k] = tables.ImproLengths[k];
    tables.ImproMixedLengths[2 * k + 1] = tables.ImproLengths[k] * 3 / 2;  // 1.5 ×, truncated
  }
}

}  // namespace

void AppendPatternStep(RhythmTables& tables, std::int32_t rest, std::int32_t length) {
  const auto i = static_cast<std::size_t>(tables.StepCount);
  // A full table raises std::out_of_range before StepCount moves on. Lengths must not be negative,
  // since the first negative entry marks the pattern's end.
  tables.PatternLengths.at(i) = length;
  tables.PatternRests.at(i) = rest;
  ++tables.StepCount;
}

RhythmChoice ChooseRhythm(std::int32_t rhythm, bool extendedImpro, const MenuChoices& menus,
                          RhythmTables& tables) {
  RhythmChoice c{menus.RhythmIndex > 0 ? menus.RhythmIndex : rhythm, 100};
  tables.PatternLengths.fill(-1);
  tables.PatternRests.fill(0);
  tables.StepCount = 0;
  switch (c.Rhythm) {
    case 1:
      c.BaseTempo = extendedImpro ? 120 : 100;
      BuildImproTables(tables);
      break;
    case 2:
      AppendSteps(tables, {8, 24, 8, 24});
      break;
    case 3:
      AppendSteps(tables, {8, 16, 16, 8, 8});
      break;
    case 4:
      c.BaseTempo = 70;
      // Three 24s last as long as one 8: 3 × 8 ticks against 24.
      AppendSteps(tables, {8, 24, 24, 24, 8, 24, 24, 24, 8, 8, 8, 24, 24, 24, 8,
                           24, 24, 24, 24, 24, 24, 24, 24, 24});
      break;
    case 5:
      c.BaseTempo = 80;
      // The sign becomes the rest flag: -8 is stored as rest 1 with length 8.
      for (std::int32_t step : KokirikoSteps) AppendPatternStep(tables, step < 0 ? 1 : 0, step < 0 ? -step : step);
      break;
    default:
      break;
  }
  const auto firstUnused = std::find_if(tables.PatternLengths.begin(), tables.PatternLengths.end(),
                                        [](std::int32_t length) { return length < 0; });
  // The five steps of rhythm 3 leave the first -1 at index 5, so PatternLast is 4. Rhythm 1
  // appends none and gets -1, which is harmless only because improvised notes skip the pattern.
  tables.PatternLast = static_cast<std::int32_t>(firstUnused - tables.PatternLengths.begin()) - 1;
  return c;
}

}  // namespace engine
