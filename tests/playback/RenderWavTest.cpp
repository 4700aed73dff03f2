// bytetune-render --wav: the melody rendered by the program's synthesizer into a WAV file.
#include <gtest/gtest.h>

#include "tests/platform/media/MediaFixtures.h"
#include "tests/playback/PlaybackSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(RenderWavTest, TheWavHoldsTheWholeMelodyAndItsFadingEnd) {
  testsupport::TempDir dir;
  // 40 equal bytes read from the head: 20 notes of the skipping rhythm (eighth, sixteenth
  // triplet, …), 320 ticks at 48 to the quarter, tempo 100: 4.0 seconds.
  const std::string file = dir.Write("tune.bin", std::string(40, 'x'));
  const double melodySeconds = 4.0;
  ASSERT_TRUE(playbacktest::RunRender("--method head --rhythm 2 -o '" + dir.Path() + "tune.mid' --wav '" +
                                      dir.Path() + "tune.wav' '" + file + "'"));

  const mediatest::Wav wav = mediatest::ReadWav(dir.Path() + "tune.wav");
  EXPECT_GT(wav.Seconds(), melodySeconds + 0.5) << "the last notes ring out";
  EXPECT_LT(wav.Seconds(), melodySeconds + 10);
  EXPECT_GT(wav.Rms(0, melodySeconds), 0.003) << "the melody sounds";
  const double ringing = wav.Rms(melodySeconds, melodySeconds + 0.3);
  EXPECT_GT(ringing, 0.0005);
  EXPECT_LT(wav.Rms(wav.Seconds() - 0.1, wav.Seconds()), ringing / 10) << "it ends once faded";
}

}  // namespace
