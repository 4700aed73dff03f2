// The sound that reaches the speakers through the sound server is as loud as the WAV file that
// RenderToWav makes of the same melody: one synthesizer gain serves both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/media/Player.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/SoundServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// The largest magnitude among 32-bit float samples.
float Peak(const std::string& bytes) {
  float peak = 0;
  for (std::size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
    float v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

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
  const std::string recorded = dir.Path() + "recorded.raw";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, recorded.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {"parec", "-d", "bench.monitor", "--raw", "--format=float32le", "--rate=44100",
                        "--channels=2", nullptr};
  pid_t recorder = 0;
  EXPECT_EQ(posix_spawnp(&recorder, "parec", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::this_thread::sleep_for(300ms);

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
  kill(recorder, SIGINT);
  waitpid(recorder, nullptr, 0);
  return Peak(testsupport::ReadAll(recorded));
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
