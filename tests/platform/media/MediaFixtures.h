#pragma once
// Small melodies and WAV reading for the player's tests.
#include <string>
#include <vector>

namespace mediatest {

// One note of a melody: a MIDI key (0 for a rest) held for `ticks` ticks; without `released`,
// its note-off is left out.
struct Note {
  int key;
  int ticks;
  bool released = true;
};

// 480 ticks to the quarter at 120 beats a minute: 960 ticks a second.
inline constexpr double kTicksPerSecond = 960.0;

// A format-0 Standard MIDI File that plays `notes` one after the other with General MIDI
// program `program` (46, the harp, unless given).
std::string Melody(const std::vector<Note>& notes, int program = 46);

// A 16-bit PCM WAV file, samples scaled to -1..1, channels interleaved.
struct Wav {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
  double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
  // Root mean square of the samples between the two times (seconds), clipped to the file.
  double Rms(double from, double to) const;
};
// Reads the file; fails the calling test (and returns an empty Wav) when it is not such a file.
Wav ReadWav(const std::string& path);

}  // namespace mediatest
