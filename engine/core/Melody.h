#pragma once
// The values one conversion chose for its melody: what the MIDI file, the performance window
// and the command-line tool's report read beside the note list.

#include <cstdint>

namespace engine {

struct Melody {
  std::int32_t Scale;          // 1-8
  std::int32_t Rhythm;         // 1-5
  std::int32_t Tone;           // 1-4
  std::int32_t Key;            // 0-11
  std::int32_t TempoShift;     // -14 to +15
  bool ExtendedImpro;
  std::int32_t BaseTempo;      // 70, 80, 100 or 120
  std::int32_t ProgramNumber;  // General MIDI program of channel 0 for tones 1 and 2: 46 or 107
  std::int32_t Tempo() const { return BaseTempo + TempoShift; }  // beats a minute
};

}  // namespace engine
