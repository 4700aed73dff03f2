#pragma once
// What the main window's engine methods share: the option menus read as the engine's values,
// and the rhythm tables that ChooseRhythm builds and the note generation reads.
#include "engine/core/MenuChoices.h"
#include "engine/core/Rhythm.h"

class TfmBytetune_01;

namespace enginewindow {

// The checked entries of the four option menus, ToneProgram and EnabledScaleCount of `form`,
// as they stand now.
engine::MenuChoices CurrentMenuChoices(const TfmBytetune_01& form);

// The rhythm tables of the main window, kept for the run: each ChooseRhythm rebuilds them,
// and the improvised rhythm's tables keep their values until the next improvised melody.
engine::RhythmTables& RhythmTables();

}  // namespace enginewindow
