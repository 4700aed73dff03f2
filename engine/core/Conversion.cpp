/*
 * ComposeFile carries the analysis through the menu choices into the notes, and ConvertFile adds
 * the MIDI file once that has succeeded.
 */
#include "engine/core/Conversion.h"

#include <memory>

#include "engine/core/Analysis.h"
#include "engine/core/MidiFile.h"
#include "engine/core/Notes.h"
#include "engine/core/Rhythm.h"
#include "engine/core/Sampling.h"
#include "platform/text/PathText.h"

namespace engine {

Melody ChosenMelody(const Analysis& a, std::int32_t scale, const RhythmChoice& rhythm, const ToneChoice& tone) {
  // Filled by position: neighbouring fields share a type, so a swapped pair would still compile.
  return Melody{scale,        rhythm.Rhythm,   tone.Tone,        a.Key,
                a.TempoShift, a.ExtendedImpro, rhythm.BaseTempo, tone.ProgramNumber};
}

Melody ComposeFile(const std::string& path, const MenuChoices& menus, NoteList& notes) {
  SampleSource samples(path, menus.Method);  // shared by the analysis and the notes
  const Analysis a = AnalyseSample(samples, menus);
  const std::int32_t scale = ChooseScale(a.Scale, menus);
  auto tables = std::make_unique<RhythmTables>();
  const RhythmChoice rhythm = ChooseRhythm(a.Rhythm, a.ExtendedImpro, menus, *tables);
  const ToneChoice tone = ChooseTone(a.Tone, menus);
  // Takes the chosen rhythm, not a.Rhythm, and the tables that ChooseRhythm was given, so it must
  // follow that call.
  GenerateNotes(samples, rhythm.Rhythm, a.ExtendedImpro, *tables, menus, notes);
  return ChosenMelody(a, scale, rhythm, tone);
}

Melody ConvertFile(const std::string& path, const MenuChoices& menus, NoteList& notes,
                   const std::string& midiPath) {
  // Runs before the writer, so an error while composing leaves midiPath untouched.
  const Melody m = ComposeFile(path, menus, notes);
  WriteMidiFile(midiPath, text::TextOfPath(path).text, notes, m);
  return m;
}

}  // namespace engine
