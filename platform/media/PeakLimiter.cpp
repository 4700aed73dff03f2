#include "platform/media/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace media::detail {
namespace {

constexpr int kRing = PeakLimiter::kLookAheadFrames + 1;
// How fast the gain comes back after a peak: slow enough not to be heard as a swell.
constexpr double kReleaseSeconds = 0.08;

}  // namespace

PeakLimiter::PeakLimiter(double sampleRate)
    : ceiling_(std::pow(10.0, kCeilingDb / 20.0)),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      left_(kRing),
      right_(kRing),
      needed_(kRing, 1.0),
      held_(kRing, 1.0) {}

double PeakLimiter::Needed(float left, float right) const {
  const double peak = std::max(std::fabs(left), std::fabs(right));
  return peak > ceiling_ ? ceiling_ / peak : 1.0;
}

double PeakLimiter::LowestNeeded() const {
  if (sinceLimited_ >= kRing) return 1.0;
  return *std::min_element(needed_.begin(), needed_.end());
}

// The gain applied to a frame is the mean of the held gains of the kRing frames that entered
// since it did; each of those is at most the lowest need in its own look-ahead, which holds
// that frame, so the mean never exceeds the frame's need and the gain changes over a ramp.
void PeakLimiter::Process(float* left, float* right, int frames) {
  for (int f = 0; f < frames; ++f) {
    const double need = Needed(left[f], right[f]);
    sinceLimited_ = need < 1.0 ? 0 : sinceLimited_ + 1;
    needed_[at_] = need;
    const double held = std::min(LowestNeeded(), lastHeld_ + (1.0 - lastHeld_) * release_);
    lastHeld_ = held;
    heldSum_ += held - held_[at_];
    held_[at_] = held;

    // The slot of the frame that entered kLookAheadFrames ago is the next one to be reused.
    const int out = (at_ + 1) % kRing;
    const double gain = std::min(1.0, heldSum_ / kRing);
    const float inLeft = left[f], inRight = right[f];
    left[f] = static_cast<float>(left_[out] * gain);
    right[f] = static_cast<float>(right_[out] * gain);
    left_[at_] = inLeft;
    right_[at_] = inRight;
    at_ = out;
  }
}

}  // namespace media::detail
