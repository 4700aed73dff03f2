#pragma once
// The note list of the last conversion: what GenerateNotes produces and what the
// MIDI writer, the player and the score view read.

#include <array>
#include <cstdint>

namespace engine {

inline constexpr std::int32_t MaxNotes = 30001;

struct NoteList {                                  // the note list of the last conversion
  std::array<std::int16_t, MaxNotes> NoteCodes;    // -1 = no note, 0 = rest, 28-47 = pitch code
  std::array<std::int16_t, MaxNotes> NoteLengths;  // note-value denominators
  // File offset of the first byte of the pair that made each note: what the views mark while
  // the note sounds. The MIDI file does not carry it.
  std::array<std::int64_t, MaxNotes> NoteOffsets;
  // That byte itself, as the note was made from it: a file changed since does not change it.
  std::array<std::uint8_t, MaxNotes> NoteBytes;
  std::int32_t NoteCount;
  std::int32_t CodeMin;
  std::int32_t CodeMax;
};

}  // namespace engine
