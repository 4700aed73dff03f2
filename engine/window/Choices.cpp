// The main window's engine steps: each reads the option menus as they stand and calls the
// engine core with them.
#include <algorithm>
#include <memory>

#include "engine/core/Analysis.h"
#include "engine/core/MidiFile.h"
#include "engine/core/Sampling.h"
#include "engine/window/MenuState.h"
#include "shell/Bytetune_01.h"

bool TfmBytetune_01::ReadSample(const text::String& path, std::int32_t blockNumber,
                                std::int32_t blockSize, std::uint8_t* buffer, std::int32_t& count) {
  // `buffer` holds BlockSize bytes, as every caller's sample buffer does. The core reads into a
  // SampleBuffer of its own; only the bytes it delivered reach the caller's, whose other bytes
  // stay as they were.
  auto sample = std::make_unique<engine::SampleBuffer>();
  const engine::ReadResult r =
      engine::ReadSample(path, CurrentMenuChoices().Method, blockNumber, blockSize, *sample);
  std::copy_n(sample->begin(), r.Count, buffer);
  count = r.Count;
  return r.Read;
}

std::int32_t TfmBytetune_01::ChooseScale(std::int32_t Scale) {
  return engine::ChooseScale(Scale, CurrentMenuChoices());
}

engine::RhythmChoice TfmBytetune_01::ChooseRhythm(std::int32_t Rhythm, bool ExtendedImpro) {
  return engine::ChooseRhythm(Rhythm, ExtendedImpro, CurrentMenuChoices(), engine::window::RhythmTables());
}

engine::ToneChoice TfmBytetune_01::ChooseTone(std::int32_t Tone) {
  return engine::ChooseTone(Tone, CurrentMenuChoices());
}

void TfmBytetune_01::WriteMidiFile(const engine::Melody& melody) {
  engine::WriteMidiFile(MidiPath, GV.CurrentFile(), GV.Notes, melody);
  // Kept for a save, which then writes this melody even after "Bytetune.mid" has changed.
  MelodyBytes = engine::BuildMidiFile(GV.Notes, GV.CurrentFile(), melody);
  if (!LastScore) LastScore = std::make_unique<ScoreInput>();
  LastScore->Notes = GV.Notes;
  LastScore->CurrentFile = GV.CurrentFile();
  LastScore->Melody = melody;
  LastScore->Method = CurrentMenuChoices().Method;
  mnSaveMelody->SetEnabled(true);
}
