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

TEST(PlaybackLevel, TheSoundServerGetsTheLevelOfTheWavFile) {
  testsupport::TempDir dir;
  mediatest::SoundServer server(dir.Path(), 44100);
  // Overlapping notes without their ends, as in a fast melody; about a second.
  const std::string midi = dir.Write("tune.mid", mediatest::Melody({{60, 120, false},
                                                                    {64, 120, false},
                                                                    {67, 120, false},
                                                                    {72, 120, false},
                                                                    {76, 240},
                                                                    {0, 240}}));

  const std::string recorded = dir.Path() + "recorded.raw";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, recorded.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {"parec", "-d", "bench.monitor", "--raw", "--format=float32le", "--rate=44100",
                        "--channels=2", nullptr};
  pid_t recorder = 0;
  ASSERT_EQ(posix_spawnp(&recorder, "parec", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::this_thread::sleep_for(300ms);

  {
    media::Player player({media::Output::Audio, {}, {}});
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

  media::RenderToWav(midi, dir.Path() + "tune.wav");
  const mediatest::Wav wav = mediatest::ReadWav(dir.Path() + "tune.wav");
  const float rendered = *std::max_element(wav.samples.begin(), wav.samples.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  const float played = Peak(testsupport::ReadAll(recorded));
  ASSERT_GT(std::fabs(rendered), 0.05f) << "the melody sounds";
  EXPECT_NEAR(20 * std::log10(played / std::fabs(rendered)), 0.0, 0.5) << "dB between playback and WAV";
}

}  // namespace
