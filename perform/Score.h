#pragma once
// The melody of the last conversion as the performance window shows it: each note of the note
// list with its time, key and instrument as the MIDI file plays them, and the byte behind it.
// Built from the note list and the conversion's values, never from "Bytetune.mid".
#include <cstdint>
#include <vector>

#include "engine/core/Melody.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace perform {

struct ScoreNote {
  double Start = 0;   // seconds from the melody's start
  double Length = 0;  // seconds
  int Key = 0;        // MIDI key; 0 for a rest
  int Program = 0;    // General MIDI program that plays it
  std::int64_t Offset = 0;  // file offset of the byte behind it
  std::uint8_t Byte = 0;    // that byte, as the note was made from it
};

class Score {
 public:
  Score() = default;
  // One entry per note of `notes`, rests included, in order.
  Score(const engine::NoteList& notes, const engine::Melody& melody);

  const std::vector<ScoreNote>& Notes() const { return notes_; }
  double Length() const { return length_; }
  // The beat (a quarter note, as the MIDI file's tempo counts it) in seconds, and the beats of
  // a bar in the melody's rhythm.
  double BeatSeconds() const { return beatSeconds_; }
  int BeatsPerBar() const { return beatsPerBar_; }
  // The note sounding (or resting) at `seconds`; -1 before the start or from the end on.
  int NoteAt(double seconds) const;

 private:
  std::vector<ScoreNote> notes_;
  double length_ = 0;
  double beatSeconds_ = 0;
  int beatsPerBar_ = 4;
};

// "m:ss" of whole seconds, truncated; minutes are not limited to 59.
text::String TimeText(double seconds);
// A byte of the file as "0x0004A3  5A": its offset in six or more hexadecimal digits, two
// blanks, its value in two.
text::String ByteText(std::int64_t offset, std::uint8_t value);

}  // namespace perform
