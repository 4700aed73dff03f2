#pragma once
// The note list of a melody: one note for each pair of sample bytes, at most 2,501 notes.

#include <array>
#include <cstdint>

#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "engine/core/Rhythm.h"
#include "engine/core/Sampling.h"
#include "platform/text/Sjis.h"

namespace engine {

inline constexpr std::int32_t NoteLimit = 2501;

// First bytes that always give a rest.
inline constexpr std::array<std::uint8_t, 4> RestBytes = {1, 65, 80, 130};

// Fills `notes` from the samples of blocks 1, 2, 3, … until 2,501 notes are made or a block
// gives no pair. `rhythm` 1-5 and `tables` as ChooseRhythm left them for this conversion. On a
// reader's error the list is left incomplete and NoteCount keeps its previous value.
void GenerateNotes(SampleSource& samples, std::int32_t rhythm, bool extendedImpro,
                   const RhythmTables& tables, const MenuChoices& menus, NoteList& notes);

// The same for the file at `path`, read by the menus' method (the spread sample once).
void GenerateNotes(const text::String& path, std::int32_t rhythm, bool extendedImpro,
                   const RhythmTables& tables, const MenuChoices& menus, NoteList& notes);

}  // namespace engine
