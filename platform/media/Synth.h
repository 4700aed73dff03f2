#pragma once
// The synthesizer with its General MIDI SoundFont, loaded once and kept by its owner. It may be
// made on one thread and used on another.
#include "platform/media/SynthLibrary.h"

#include <string>

namespace media::detail {

// Frames per rendered block, for every output: 256 frames are about 6 ms at 44.1 kHz.
inline constexpr int kBlockFrames = 256;

class Synth {
 public:
  // Loads the SoundFont at `soundFont` (UTF-8), or the program's own General MIDI SoundFont
  // (TimGM6mb) when it is empty. Raises platform::PlayerError:
  // kNoSoundFont when there is no such file, kSoundFontUnreadable when it does not load.
  explicit Synth(const std::string& soundFont);
  ~Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // Both stay owned by this object. The settings also configure the outputs.
  fluid_settings_t* Settings() const { return settings_; }
  fluid_synth_t* Get() const { return synth_; }
  double SampleRate() const;
  // The output gain (linear, up to 10) for what is rendered from now on; set per melody
  // (MelodyGain) while no output renders.
  void SetGain(double gain);

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

}  // namespace media::detail
