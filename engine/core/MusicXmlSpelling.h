#pragma once
// How the pitches of a melody are written: the key signature of a scale that has one (the
// major scale), and for the others one letter and accidental for each pitch class, the same
// throughout the piece, taken from the scale's steps above its key note.

#include <cstdint>

namespace engine::score {

struct SpelledPitch {
  char Step;           // 'A' to 'G'
  std::int32_t Alter;  // -1 flat, 0 natural, +1 sharp
  std::int32_t Octave; // scientific octave: middle C (MIDI key 60) is C4
};

class Spelling {
 public:
  // `scale` 1-8, `key` 0-11 (the key note's pitch class, C = 0).
  Spelling(std::int32_t scale, std::int32_t key);

  // Sharps (positive) or flats (negative) of the key signature; 0 when the scale has none.
  std::int32_t Fifths() const { return fifths_; }
  bool HasKeySignature() const { return signature_; }
  // The alteration that the key signature gives letter `step`.
  std::int32_t SignatureAlter(char step) const;
  SpelledPitch Of(std::int32_t midiKey) const;

 private:
  std::int32_t letter_[12];  // letter index (C = 0 ... B = 6) of each pitch class
  std::int32_t alter_[12];
  std::int32_t fifths_ = 0;
  bool signature_ = false;
};

}  // namespace engine::score
