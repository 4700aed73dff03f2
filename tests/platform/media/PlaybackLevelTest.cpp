// The sound that reaches the speakers through the sound server is as loud as the WAV file that
// RenderToWav makes of the same melody: one synthesizer gain serves both.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/media/Player.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/SinkRecording.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Overlapping notes without their ends, as in a fast melody; about a second.
std::string Chords(const testsupport::TempDir& dir) {
  return dir.Write("tune.mid", mediatest::Melody({{60, 120, false},
                                                 {64, 120, false},
                                                 {67, 120, false},
                                                 {72, 120, false},
                                                 {76, 240},
                                                 {0, 240}}));
}

// The peak that the sink "bench" hears of `midi` played to its end at `volume`.
float PeakHeard(const testsupport::TempDir& dir, const std::string& midi, double volume) {
  mediatest::SinkRecording recording(dir.Path() + "recorded.raw");
  EXPECT_TRUE(recording.Listed()) << "the recorder's stream never came up";

  {
    media::Player player({media::Output::Audio, {}, {}});
    player.SetVolume(volume);
    player.SetFileName(midi);
    player.Open();
    player.SetWait(true);
    player.Play();
    // The notes left sounding are silenced once the player is closed; let them ring first.
    std::this_thread::sleep_for(1500ms);
    player.Close();
    std::this_thread::sleep_for(500ms);
  }
  return recording.StopAndPeak();
}

TEST(PlaybackLevel, TheSoundServerGetsTheLevelOfTheWavFile) {
  testsupport::TempDir dir;
  mediatest::SoundServer server(dir.Path(), 44100);
  const std::string midi = Chords(dir);
  const float played = PeakHeard(dir, midi, 1.0);

  media::RenderToWav(midi, dir.Path() + "tune.wav");
  const mediatest::Wav wav = mediatest::ReadWav(dir.Path() + "tune.wav");
  const float rendered = *std::max_element(wav.samples.begin(), wav.samples.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  ASSERT_GT(std::fabs(rendered), 0.05f) << "the melody sounds";
  EXPECT_NEAR(20 * std::log10(played / std::fabs(rendered)), 0.0, 0.5) << "dB between playback and WAV";
}

// The volume scales what the sink hears: half the volume is half the peak (-6 dB), nothing
// at all at 0; the WAV output at the same volume keeps the rendered level.
TEST(PlaybackLevel, TheVolumeScalesWhatTheSinkHearsAndNotTheWavFile) {
  testsupport::TempDir dir;
  mediatest::SoundServer server(dir.Path(), 44100);
  const std::string midi = Chords(dir);
  const float full = PeakHeard(dir, midi, 1.0);
  const float half = PeakHeard(dir, midi, 0.5);
  const float none = PeakHeard(dir, midi, 0.0);
  ASSERT_GT(full, 0.05f);
  EXPECT_NEAR(20 * std::log10(half / full), -6.02, 0.5);
  EXPECT_EQ(none, 0.0f);

  const std::string wavPath = dir.Path() + "played.wav";
  {
    media::Player player({media::Output::WavFile, wavPath, {}});
    player.SetVolume(0.5);
    player.SetFileName(midi);
    player.Open();
    player.SetWait(true);
    player.Play();
    player.Close();
  }
  media::RenderToWav(midi, dir.Path() + "tune.wav");
  const mediatest::Wav played = mediatest::ReadWav(wavPath);
  const mediatest::Wav rendered = mediatest::ReadWav(dir.Path() + "tune.wav");
  auto peak = [](const mediatest::Wav& w) {
    float p = 0;
    for (float v : w.samples) p = std::max(p, std::fabs(v));
    return p;
  };
  EXPECT_NEAR(peak(played), peak(rendered), 0.01f) << "the WAV output keeps the rendered level";
}

}  // namespace
