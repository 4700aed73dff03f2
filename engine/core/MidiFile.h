#pragma once
// The Standard MIDI File of a melody: format 1, one track, 48 ticks per quarter note, the note
// list mapped through the scale and the key, on one instrument or split by pitch between two.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Melody.h"
#include "engine/core/NoteList.h"
#include "platform/text/Sjis.h"

namespace engine {

// Semitone offset of each chromatic step 0-11 in scales 1-8 (row Scale − 1); 12 is the first
// step of the next octave.
inline constexpr std::array<std::array<std::int32_t, 12>, 8> ScaleSteps = {{
    {0, 0, 0, 4, 4, 5, 5, 7, 7, 10, 10, 10},   // Okinawa
    {0, 0, 0, 2, 2, 3, 3, 7, 7, 8, 8, 8},      // folk song, in
    {0, 0, 0, 2, 2, 4, 4, 7, 7, 9, 9, 9},      // folk song, yo
    {0, 0, 1, 4, 4, 5, 5, 7, 8, 8, 11, 11},    // Arabia
    {0, 0, 2, 3, 3, 6, 6, 7, 8, 8, 11, 11},    // Gypsy
    {0, 0, 2, 4, 4, 6, 6, 8, 10, 10, 12, 12},  // whole-tone
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},    // chromatic
    {0, 0, 2, 4, 4, 5, 5, 7, 9, 9, 11, 11},    // major
}};

inline constexpr std::int32_t TicksPerQuarter = 48;

// Follows the file name in the track name.
inline constexpr std::string_view CreditText = "  Bytetune by its developers, bytetune@example.org";
inline constexpr std::size_t TrackNameLength = 127;

// 0 for a shifted code of 0, else 12 × (A div 12) + ScaleSteps[scale][A mod 12] + 1.
// `scale` 1-8, `shiftedCode` 0 or more.
std::int32_t MapToScale(std::int32_t scale, std::int32_t shiftedCode);

// The pitch code from which a note of tones 3 and 4 belongs to the high part (channel 0):
// the middle of CodeMin and CodeMax, truncated; 499 for a list with no sounding note.
std::int32_t SplitCode(std::int32_t codeMin, std::int32_t codeMax);

// MIDI key of pitch code `code` in the melody's scale and key; 0 for a rest.
std::uint8_t MidiKeyOf(std::int32_t code, const Melody& melody);

// Ticks of a note of length L: 192 / L rounded to the nearest, a half to the even neighbour.
std::uint32_t DurationTicks(std::int32_t length);

// The channel a note of pitch code `code` plays on under the melody's tone: with tones 3 and 4
// the notes below `splitCode` (see SplitCode) go to channel 1, all others to channel 0.
std::uint8_t NoteChannel(std::int32_t code, const Melody& melody, std::int32_t splitCode);
// The General MIDI program of `channel` for the notes under the melody's tone; its
// ProgramNumber is the program of channel 0 for tones 1 and 2.
std::uint8_t ChannelProgram(std::uint8_t channel, const Melody& melody);

// The file name part of `currentFile`, the CP932 text of a path (after its last "/", which is
// never part of a double-byte character), then CreditText, padded with blanks or cut to exactly
// 127 bytes.
text::String TrackName(const text::String& currentFile);

// The whole file of `melody` (its tempo at least 4; its rhythm and impro flag are the note
// list's already). Every note length in the list must be at least 2.
std::vector<std::uint8_t> BuildMidiFile(const NoteList& notes, const text::String& currentFile,
                                        const Melody& melody);

// Replaces the file or link at the system path `midiPath` with BuildMidiFile's bytes, as
// files::ReplaceFile does (flushed to the system only, since each conversion makes it again):
// a failed write leaves the previous melody whole. A named pipe or a device there is refused
// (platform::FileOpenError naming the path), never written to nor replaced. Raises
// platform::FileOpenError or FileWriteError.
void WriteMidiFile(const std::string& midiPath, const text::String& currentFile,
                   const NoteList& notes, const Melody& melody);

}  // namespace engine
