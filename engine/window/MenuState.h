#pragma once
// What the main window's engine methods share beside the menus: the rhythm tables that
// ChooseRhythm builds and the note generation reads.
#include "engine/core/Rhythm.h"

namespace engine::window {

// The rhythm tables of the main window, kept for the run: each ChooseRhythm rebuilds them,
// and the improvised rhythm's tables keep their values until the next improvised melody.
engine::RhythmTables& RhythmTables();

}  // namespace engine::window
