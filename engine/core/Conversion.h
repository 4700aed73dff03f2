#pragma once
// One whole conversion of a file into a melody, for callers that have no menus to show: the
// analysis, the choices, the note list and the MIDI file, in the pipeline's order. The main
// window runs the same steps itself and shares how the choices make up the melody.

#include <cstdint>
#include <string>

#include "engine/core/Analysis.h"
#include "engine/core/Melody.h"
#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "engine/core/Rhythm.h"
#include "platform/text/Sjis.h"

namespace engine {

// The melody of the analysis `a` under the choices made from it.
Melody ChosenMelody(const Analysis& a, std::int32_t scale, const RhythmChoice& rhythm, const ToneChoice& tone);

// Turns the file at the system path `path` into the melody that the menus ask for and fills
// `notes`, writing nothing. Raises the readers' errors.
Melody ComposeFile(const std::string& path, const MenuChoices& menus, NoteList& notes);

// Turns the file at the system path `path` into the melody that the menus ask for, fills
// `notes` and writes the MIDI file at the system path `midiPath`, its track named after the
// CP932 text of `path`. Raises the readers' and the writer's errors.
Melody ConvertFile(const std::string& path, const MenuChoices& menus, NoteList& notes,
                   const std::string& midiPath);

}  // namespace engine
