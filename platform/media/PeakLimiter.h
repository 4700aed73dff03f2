#pragma once
// Holds the sound under a ceiling just below full scale. A melody's gain is worked out from its
// notes, and where notes of one pitch happen to add up in phase, their peak can pass that
// ceiling; the limiter then lowers the level smoothly over a short look-ahead, so that nothing
// clips and nothing clicks. Everything that renders a melody (playback and WAV files) passes
// through one, so that both keep the same level.
#include <vector>

namespace media::detail {

class PeakLimiter {
 public:
  // The ceiling, in dB below full scale, under the -1 dB that a melody may reach at most.
  static constexpr double kCeilingDb = -1.1;
  // Frames by which the sound is delayed: the time the level takes to come down before a peak.
  static constexpr int kLookAheadFrames = 32;

  explicit PeakLimiter(double sampleRate);

  // Limits `frames` stereo frames in place; what comes out is what went in kLookAheadFrames
  // before. The result does not depend on how the sound is cut into blocks.
  void Process(float* left, float* right, int frames);

 private:
  // The gain that the frame entering now needs on its own.
  double Needed(float left, float right) const;
  // The lowest gain that the frames in the look-ahead need.
  double LowestNeeded() const;

  const double ceiling_;
  const double release_;               // the share of the way back to unity gain taken per frame
  std::vector<float> left_, right_;    // rings of kLookAheadFrames + 1 frames
  std::vector<double> needed_, held_;  // the held gain is the need after release
  int at_ = 0;                         // the ring's slot of the frame entering now
  long sinceLimited_ = kLookAheadFrames + 1;  // frames since one needed a gain below 1
  double heldSum_ = kLookAheadFrames + 1;     // of held_, whose mean is the gain applied
  double lastHeld_ = 1.0;
};

}  // namespace media::detail
