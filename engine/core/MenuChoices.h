#pragma once
// The option menus as the engine sees them: which entry of each group is checked, and the
// menu-wide values that the choices read. The window fills one from its menus; the command-line
// tool and the tests fill one directly.

#include <cstdint>

#include "engine/core/MenuTable.h"

namespace engine {

// Entries of the reading-method menu (MethodItems): 0 reads the head of the file, 1 the whole
// file evenly.
enum class ReadMethod : std::int32_t { Head = 0, Spread = 1 };

struct MenuChoices {
  ReadMethod Method = static_cast<ReadMethod>(MethodMenu.defaultIndex);
  // Tag (= index) of the first checked entry of ScaleItems, RhythmItems and ToneItems; 0 leaves
  // the choice to the file, -1 means that no entry is checked (the choice is the file's as well).
  std::int32_t ScaleIndex = ScaleMenu.defaultIndex;
  std::int32_t RhythmIndex = RhythmMenu.defaultIndex;
  std::int32_t ToneIndex = ToneMenu.defaultIndex;
  TonePrograms ToneProgram = ToneMenuPrograms;
  // Leading scale entries that are enabled; a scale derived from the file lies in 1 to this − 1.
  std::int32_t EnabledScaleCount = ShownScaleCount;
};

}  // namespace engine
