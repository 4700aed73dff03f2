#pragma once
// The melody's scale, rhythm, tone, key and tempo shift, derived from five bytes of the sample,
// and the user's menu choices that override the scale and the tone.

#include <cstdint>

#include "engine/core/MenuChoices.h"
#include "engine/core/Sampling.h"
#include "platform/text/Sjis.h"

namespace engine {

struct Analysis {
  std::int32_t Scale = 2;        // 1-8, scale menu entry
  std::int32_t Rhythm = 1;       // 1-5, rhythm menu entry
  std::int32_t Tone = 2;         // 1-4, tone menu entry
  std::int32_t Key = 0;          // 0-11 semitones
  std::int32_t TempoShift = 0;   // -14 to +15 quarter notes per minute
  bool ExtendedImpro = false;    // the improvised rhythm's faster, finer variant
};

// Derives the values from bytes 1,000 to 1,004 of the sample of block 1; a value whose byte lies
// beyond the sample keeps its default. Raises the reader's errors.
Analysis AnalyseSample(SampleSource& samples, const MenuChoices& menus);

// The same for the file at `path`, read by the menus' method.
Analysis AnalyseSample(const text::String& path, const MenuChoices& menus);

// The scale to use: the checked scale entry, or `scale` when the file decides.
std::int32_t ChooseScale(std::int32_t scale, const MenuChoices& menus);

struct ToneChoice {
  std::int32_t Tone;
  std::int32_t ProgramNumber;  // General MIDI program from ToneProgram
};

// The tone to use: the checked tone entry, or `tone` when the file decides; and its program.
ToneChoice ChooseTone(std::int32_t tone, const MenuChoices& menus);

}  // namespace engine
