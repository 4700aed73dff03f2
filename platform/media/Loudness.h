#pragma once
// The loudness of a melody: the synthesizer's gain at which its loudest moment peaks at the
// level that every melody shares, worked out from its notes before its first sample, so that a
// quiet melody and a loud one sound alike, in playback and in a WAV file.
#include <string_view>

namespace media::detail {

// The level at which the gain aims every melody's loudest moment, in dB below full scale:
// low enough that a melody whose notes add up less than reckoned still peaks above -6 dB,
// high enough that the limiter (PeakLimiter) seldom has to act.
inline constexpr double kTargetPeakDb = -3.3;

// The gain for the melody in `midi`, a file that IsStandardMidiFile accepted: kTargetPeakDb
// over the loudest moment that its notes make with the program's own SoundFont, from the
// loudness table of its programs and keys, the velocities and how many notes still sound at
// each note's start. A melody without a sounding note gets a gain of 1.
double MelodyGain(std::string_view midi);

}  // namespace media::detail
