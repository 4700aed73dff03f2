#pragma once
// Blocks of the synthesizer's sound, held under the limiter's ceiling, into a WAV file
// (44.1 kHz or the synthesizer's rate, 16-bit stereo PCM): the one way a melody is written as
// sound, for bytetune-render --wav, the window's saved WAV and the player's WAV output alike.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/media/PeakLimiter.h"
#include "platform/media/Synth.h"

namespace media::detail {

class WavRenderer {
 public:
  // Creates the file at `wavPath` (UTF-8). Raises platform::PlayerError(kNoAudioOutput) when
  // it cannot be created.
  WavRenderer(Synth& synth, const std::string& wavPath);
  // Closes the file, complete or not.
  ~WavRenderer();
  WavRenderer(const WavRenderer&) = delete;
  WavRenderer& operator=(const WavRenderer&) = delete;

  // Renders kBlockFrames frames into the file; false when the file can no longer be written
  // (a full disk).
  bool RenderBlock();
  // Writes the sizes into the header and closes the file; false when that fails.
  bool Finish();

 private:
  bool WriteHeader();

  Synth& synth_;
  PeakLimiter limiter_;
  std::FILE* file_;
  std::uint64_t frames_ = 0;
  std::vector<float> left_, right_;
  std::vector<unsigned char> bytes_;  // one block as it stands in the file
};

}  // namespace media::detail
