#pragma once
// The melody's time as written in a score: bars of the rhythm's metre, filled exactly, each
// sound cut at bar lines and beats into note values that a musician reads, tied where one sound
// is written as several notes, with tuplets where the rhythm's lengths are not binary, and the
// beams of each beat. Pure arithmetic on lengths; the pitches are only carried along.

#include <array>
#include <cstdint>
#include <vector>

namespace engine::score {

// Length units of the score: a whole note has 144, so that every note length the rhythms use
// (1/4, 1/6, 1/8, 1/9, 1/12, 1/16, 1/18, 1/24) is a whole number of them. MusicXML's divisions
// (units per quarter note) are then 36.
inline constexpr std::int32_t WholeUnits = 144;
inline constexpr std::int32_t Divisions = WholeUnits / 4;

// Written note values are counted in display units, 64 to a score unit, so that the values
// inside a nine-in-eight tuplet are whole numbers too: a whole note has 9,216.
inline constexpr std::int32_t DisplayPerUnit = 64;
inline constexpr std::int32_t WholeDisplay = WholeUnits * DisplayPerUnit;

// The time signature of a rhythm and how its bars are grouped: beams and tuplets never reach
// across a group.
struct Meter {
  std::int32_t Beats;     // numerator of the time signature
  std::int32_t BeatType;  // denominator
  std::int32_t GroupUnits;
  std::int32_t BarUnits() const { return WholeUnits * Beats / BeatType; }
};

// The metre of rhythm 1-5: the improvised rhythm, whose lengths follow no bar, is written in
// 4/4 (the tempo counts quarter notes); "skipping" in 4/4 grouped by half notes, so that each
// half holds three dotted pairs under one triplet; "tan, ta-ta, tan, tan" in 4/4; the Boléro
// in 3/4; Kokiriko in 2/4.
Meter MeterOf(std::int32_t rhythm);

// One stretch of a part's time line: a sounding MIDI key, or a rest (key 0).
struct Sound {
  std::int32_t Start;   // score units from the beginning
  std::int32_t Length;  // score units, at least 1
  std::int32_t Key;
};

enum class Beam : std::uint8_t { None, Begin, Continue, End, ForwardHook, BackwardHook };
inline constexpr std::size_t MaxBeams = 6;

// One note or rest as written.
struct WrittenNote {
  std::int32_t Key = 0;          // MIDI key; 0 = rest
  std::int32_t Duration = 0;     // score units (MusicXML <duration>)
  std::int32_t Display = 0;      // written value without its dot, in display units
  bool Dotted = false;
  bool MeasureRest = false;      // a rest that fills the whole bar
  bool TieStart = false;         // the sound goes on in the next note
  bool TieStop = false;          // the sound began in the previous note
  // A tuplet of TupletActual notes in the time of TupletNormal notes of NormalDisplay each;
  // 0 when the note is in no tuplet.
  std::int32_t TupletActual = 0;
  std::int32_t TupletNormal = 0;
  std::int32_t NormalDisplay = 0;
  bool TupletStart = false;
  bool TupletStop = false;
  std::array<Beam, MaxBeams> Beams{};  // level 1 (eighths) first
};

using WrittenBar = std::vector<WrittenNote>;

// The bars of a part whose time line is `sounds` (contiguous from 0, in order), `bars` bars of
// `meter`; the time after the last sound is rest. Every bar's durations add up to its length.
std::vector<WrittenBar> WriteBars(const std::vector<Sound>& sounds, std::int32_t bars, const Meter& meter);

}  // namespace engine::score
