// The limiter holds every peak under its ceiling, lets quieter sound through untouched (only
// delayed), changes the level without steps, and gives the same sound however it is cut into
// blocks, so that playback and a WAV file of one melody agree.
#include "platform/media/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using media::detail::PeakLimiter;

constexpr double kRate = 44100;
const float kCeiling = static_cast<float>(std::pow(10.0, PeakLimiter::kCeilingDb / 20.0));

// A 440 Hz tone of `quiet` amplitude with a burst of `loud` amplitude from 0.1 s to 0.15 s.
std::vector<float> Burst(float quiet, float loud) {
  std::vector<float> s(static_cast<std::size_t>(0.4 * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    const float amplitude = t >= 0.1 && t < 0.15 ? loud : quiet;
    s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * t));
  }
  return s;
}

// `left` and `right` through one limiter, in blocks of `block` frames.
void Limit(std::vector<float>& left, std::vector<float>& right, int block) {
  PeakLimiter limiter(kRate);
  for (std::size_t at = 0; at < left.size(); at += block) {
    const int frames = static_cast<int>(std::min<std::size_t>(block, left.size() - at));
    limiter.Process(left.data() + at, right.data() + at, frames);
  }
}

TEST(PeakLimiter, SoundUnderTheCeilingComesOutAsItWentInOnlyLater) {
  std::vector<float> left = Burst(0.3f, 0.8f), right = Burst(0.1f, 0.2f);
  const std::vector<float> inLeft = left, inRight = right;
  Limit(left, right, 256);
  for (std::size_t i = 0; i < PeakLimiter::kLookAheadFrames; ++i) ASSERT_EQ(left[i], 0.0f);
  for (std::size_t i = PeakLimiter::kLookAheadFrames; i < left.size(); ++i) {
    ASSERT_EQ(left[i], inLeft[i - PeakLimiter::kLookAheadFrames]) << i;
    ASSERT_EQ(right[i], inRight[i - PeakLimiter::kLookAheadFrames]) << i;
  }
}

TEST(PeakLimiter, PeaksAboveTheCeilingAreHeldUnderItInBothChannelsAlike) {
  std::vector<float> left = Burst(0.3f, 1.6f), right = Burst(0.3f, 0.4f);
  const std::vector<float> inRight = right;
  Limit(left, right, 256);
  float peak = 0;
  for (float v : left) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, kCeiling);
  EXPECT_GT(peak, kCeiling * 0.97f);  // brought down to the ceiling, not below it
  // The quiet channel follows the loud one's level, so that the picture of the sound stays.
  const std::size_t mid = static_cast<std::size_t>(0.125 * kRate) + PeakLimiter::kLookAheadFrames;
  float ratio = 0;
  for (std::size_t i = mid; i < mid + 200; ++i)
    ratio = std::max(ratio, std::fabs(right[i]) / std::max(1e-6f, std::fabs(inRight[i - PeakLimiter::kLookAheadFrames])));
  EXPECT_LT(ratio, 0.7f);
}

TEST(PeakLimiter, TheLevelChangesWithoutStepsAndComesBackAfterThePeak) {
  // A steady signal makes the gain visible: output over input, frame by frame.
  std::vector<float> left(static_cast<std::size_t>(kRate), 0.5f), right = left;
  for (std::size_t i = static_cast<std::size_t>(0.1 * kRate); i < static_cast<std::size_t>(0.1 * kRate) + 50; ++i)
    left[i] = 2.0f;  // a short spike, four times the steady level
  Limit(left, right, 64);
  double steepest = 0, previous = 1;
  for (std::size_t i = PeakLimiter::kLookAheadFrames; i < left.size(); ++i) {
    const double gain = right[i] / 0.5;
    steepest = std::max(steepest, std::fabs(gain - previous));
    previous = gain;
    EXPECT_LE(std::fabs(left[i]), kCeiling) << i;
  }
  // From unity to a quarter over the look-ahead, and no faster.
  EXPECT_LE(steepest, 0.75 / PeakLimiter::kLookAheadFrames * 1.1);
  EXPECT_NEAR(right.back(), 0.5f, 0.0005f);  // back to unity within the second
}

TEST(PeakLimiter, TheSoundDoesNotDependOnTheBlocks) {
  std::vector<float> a = Burst(0.5f, 1.4f), b = Burst(0.2f, 1.1f);
  std::vector<float> c = a, d = b;
  Limit(a, b, 256);
  Limit(c, d, 7);
  EXPECT_EQ(a, c);
  EXPECT_EQ(b, d);
}

}  // namespace
