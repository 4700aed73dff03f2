// bytetune-render --wav: the melody rendered by the program's synthesizer into a WAV file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// The synthesizer's library is loaded only for the sound: without it, melodies and dumps are
// still written, and --wav fails with a message that names the library.
TEST(RenderWavTest, WithoutTheSynthesizerLibraryOnlyTheSoundFails) {
  testsupport::TempDir dir;
  // The loader takes a library of that name found here first; this one does not load.
  dir.Write("libfluidsynth.so.3", "not a library");
  const std::string file = dir.Write("tune.bin", "xyz");
  const std::string render = "LD_LIBRARY_PATH='" + dir.Path() + "' '" BYTETUNE_BINARY_DIR "/bytetune-render' ";
  const std::string errors = dir.Path() + "errors.txt";

  const std::string melody = render + "-o '" + dir.Path() + "a.mid' --dump '" + dir.Path() + "a.txt' '" + file + "'";
  EXPECT_EQ(std::system((melody + " 2>'" + errors + "'").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "a.mid"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "a.txt"));

  const std::string sound = render + "-o '" + dir.Path() + "b.mid' --wav '" + dir.Path() + "b.wav' '" + file + "'";
  const int status = std::system((sound + " 2>'" + errors + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "b.wav"));
  std::stringstream printed;
  printed << std::ifstream(errors).rdbuf();
  EXPECT_EQ(printed.str(), "bytetune-render: cannot render " + dir.Path() + "b.wav: MIDI 音源のライブラリを読み込めません。 " +
                               dir.Path() + "libfluidsynth.so.3: file too short\n");
}

// --soundfont renders with the SoundFont it names: a copy of the program's own sounds exactly
// alike; a SoundFont that is not there fails that FILE with a message naming it, and no WAV
// file is left behind.
TEST(RenderWavTest, TheSoundFontOptionNamesTheSoundFontOfTheWav) {
  testsupport::TempDir dir;
  const std::string file = dir.Write("tune.bin", "a melody of a few notes");
  const std::string copy = dir.Path() + "copy.sf2";
  std::filesystem::copy_file("/usr/share/sounds/sf2/TimGM6mb.sf2", copy);
  const std::string render = "'" BYTETUNE_BINARY_DIR "/bytetune-render' -o '" + dir.Path() + "tune.mid' ";
  ASSERT_TRUE(playbacktest::RunRender("-o '" + dir.Path() + "tune.mid' --wav '" + dir.Path() + "own.wav' '" + file + "'"));
  ASSERT_TRUE(playbacktest::RunRender("-o '" + dir.Path() + "tune.mid' --wav '" + dir.Path() + "copy.wav' --soundfont '" +
                                      copy + "' '" + file + "'"));
  EXPECT_EQ(testsupport::ReadAll(dir.Path() + "copy.wav"), testsupport::ReadAll(dir.Path() + "own.wav"));

  const std::string errors = dir.Path() + "errors.txt";
  const std::string missing = dir.Path() + "missing.sf2";
  const int status = std::system((render + "--wav '" + dir.Path() + "none.wav' --soundfont '" + missing + "' '" + file +
                                  "' 2>'" + errors + "'")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "none.wav"));
  EXPECT_NE(testsupport::ReadAll(errors).find(missing), std::string::npos) << testsupport::ReadAll(errors);

  const int usage = std::system((render + "--soundfont '" + copy + "' '" + file + "' 2>'" + errors + "'").c_str());
  ASSERT_TRUE(WIFEXITED(usage));
  EXPECT_EQ(WEXITSTATUS(usage), 2) << "--soundfont without --wav";
}

}  // namespace
