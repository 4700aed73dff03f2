#pragma once
// One whole conversion of a file into a melody, for callers that have no menus to show: the
// analysis, the choices, the note list and the MIDI file, in the pipeline's order.

#include <cstdint>
#include <string>

#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace engine {

// The values one conversion used.
struct Melody {
  std::int32_t Scale;          // 1-8
  std::int32_t Rhythm;         // 1-5
  std::int32_t Tone;           // 1-4
  std::int32_t Key;            // 0-11
  std::int32_t TempoShift;     // -14 to +15
  bool ExtendedImpro;
  std::int32_t BaseTempo;      // 70, 80, 100 or 120
  std::int32_t ProgramNumber;  // 46 or 107
  std::int32_t Tempo() const { return BaseTempo + TempoShift; }
};

// Turns the file at the system path `path` into the melody that the menus ask for and fills
// `notes`, writing nothing. Raises the readers' errors.
Melody ComposeFile(const std::string& path, const MenuChoices& menus, NoteList& notes);

// Turns the file at the system path `path` into the melody that the menus ask for, fills
// `notes` and writes the MIDI file at the system path `midiPath`, its track named after the
// CP932 text of `path`. Raises the readers' and the writer's errors.
Melody ConvertFile(const std::string& path, const MenuChoices& menus, NoteList& notes,
                   const std::string& midiPath);

}  // namespace engine
