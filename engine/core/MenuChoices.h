#pragma once
// The option menus as the engine sees them: which entry of each group is checked, and the
// menu-wide values that the choices read. The window fills one from its menus; the command-line
// tool and the tests fill one directly.

#include <array>
#include <cstdint>

namespace engine {

// Entries of the reading-method menu (MethodItems): 0 reads the head of the file, 1 the whole
// file evenly.
enum class ReadMethod : std::int32_t { Head = 0, Spread = 1 };

struct MenuChoices {
  ReadMethod Method = ReadMethod::Spread;
  // Tag (= index) of the first checked entry of ScaleItems, RhythmItems and ToneItems; 0 leaves
  // the choice to the file, -1 means that no entry is checked (the choice is the file's as well).
  std::int32_t ScaleIndex = 0;
  std::int32_t RhythmIndex = 0;
  std::int32_t ToneIndex = 0;
  // General MIDI program (counted from 0) of each tone entry: harp 46, koto 107.
  std::array<std::int32_t, 5> ToneProgram = {46, 46, 107, 46, 107};
  // Leading scale entries that are enabled; a scale derived from the file lies in 1 to this − 1.
  std::int32_t EnabledScaleCount = 5;
};

// Tag of the improvised rhythm entry mnRzm_Impro.
inline constexpr std::int32_t ImproRhythm = 1;

}  // namespace engine
