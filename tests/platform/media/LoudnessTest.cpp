// Every melody peaks near one level: the gain that MelodyGain works out from the notes, checked
// against what the real synthesizer renders.
#include "platform/media/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/media/Player.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using media::detail::kTargetPeakDb;
using media::detail::MelodyGain;

// The peak of the WAV file that RenderToWav makes of `midi`, in dB below full scale.
double RenderedPeakDb(const std::string& midi) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("tune.mid", midi);
  media::RenderToWav(path, dir.Path() + "tune.wav");
  const mediatest::Wav wav = mediatest::ReadWav(dir.Path() + "tune.wav");
  float peak = 0;
  for (float v : wav.samples) peak = std::max(peak, std::fabs(v));
  return 20 * std::log10(peak);
}

struct Case {
  const char* what;
  std::string midi;
  double low, high;  // dBFS
};

TEST(Loudness, MelodiesOfFewAndManyNotesPeakNearTheTarget) {
  const auto repeat = [](std::vector<mediatest::Note> bar, int times) {
    std::vector<mediatest::Note> notes;
    for (int i = 0; i < times; ++i) notes.insert(notes.end(), bar.begin(), bar.end());
    return notes;
  };
  const Case cases[] = {
      // A lone note is what the table was measured on: it lands on the target.
      {"one low harp note", mediatest::Melody({{60, 480}}, 46), kTargetPeakDb - 1, kTargetPeakDb + 1},
      {"one high harp note", mediatest::Melody({{90, 480}}, 46), kTargetPeakDb - 1, kTargetPeakDb + 1},
      {"one koto note", mediatest::Melody({{64, 480}}, 107), kTargetPeakDb - 1, kTargetPeakDb + 1},
      {"one high koto note", mediatest::Melody({{91, 480}}, 107), kTargetPeakDb - 1, kTargetPeakDb + 1},
      // Fast notes ring into each other; the melody is turned down so that it does not clip.
      {"fast harp arpeggio", mediatest::Melody(repeat({{60, 60}, {64, 60}, {67, 60}, {72, 60}, {76, 60}}, 8), 46),
       -6.0, -1.0},
      {"fast koto notes", mediatest::Melody(repeat({{72, 50}, {79, 50}, {84, 50}}, 12), 107), -6.0, -1.0},
      // One pitch struck again and again: its notes add up as their phases fall, from hardly
      // at all to fully; the gain reckons with their power, the limiter holds the rest.
      {"one koto pitch repeated fast", mediatest::Melody(repeat({{61, 40}}, 40), 107), -6.0, -1.0},
      {"one harp pitch repeated", mediatest::Melody(repeat({{64, 80}}, 30), 46), -6.0, -1.0},
  };
  for (const Case& c : cases) {
    const double peak = RenderedPeakDb(c.midi);
    EXPECT_GE(peak, c.low) << c.what;
    EXPECT_LE(peak, c.high) << c.what;
  }
}

TEST(Loudness, MoreNotesRingingTogetherGetLessGain) {
  const double alone = MelodyGain(mediatest::Melody({{67, 480}}));
  const double ringing = MelodyGain(mediatest::Melody({{60, 120, false}, {64, 120, false}, {67, 480}}));
  EXPECT_LT(ringing, alone * 0.7);
}

TEST(Loudness, AMelodyOfRestsKeepsTheSynthesizersOwnGain) {
  EXPECT_EQ(MelodyGain(mediatest::Melody({{0, 480}})), 1.0);
}

}  // namespace
