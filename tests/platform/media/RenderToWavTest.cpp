/*
 * Renders short melodies straight to WAV files, without a Player, and judges them by their format
 * and by their loudness over spans of time. The failure cases vary the melody, the output path and
 * the SoundFont in turn, and check both the code raised and that no WAV file exists afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error/Error.h"
#include "platform/media/Player.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempDir.h"

namespace {

TEST(RenderToWav, HoldsTheMelodyAndItsFadingEnd) {
  testsupport::TempDir dir;
  std::string midi = dir.Write("two.mid", mediatest::Melody({{60, 240}, {64, 240}}));  // 0.5 s
  std::string wavPath = dir.Path() + "two.wav";
  media::RenderToWav(midi, wavPath);

  mediatest::Wav wav = mediatest::ReadWav(wavPath);
  EXPECT_EQ(wav.rate, 44100);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_GT(wav.Rms(0.0, 0.5), 1e-3);
  EXPECT_GT(wav.Rms(0.6, 0.9), 1e-4) << "the notes ring on after their end";
  EXPECT_GT(wav.Seconds(), 1.0);
  // Half a second of melody leaves about ten for the fade, so a tail that is never ended fails
  // here.
  EXPECT_LT(wav.Seconds(), 11.0);
  EXPECT_LT(wav.Rms(wav.Seconds() - 0.05, wav.Seconds()), 1e-4) << "faded out, not cut off";
}

TEST(RenderToWav, FailuresRaiseTheirCode) {
  testsupport::TempDir dir;
  std::string melody = dir.Write("two.mid", mediatest::Melody({{60, 240}}));
  std::string garbage = dir.Write("garbage.mid", "not a melody");
  struct Case {
    const char* what;
    std::string midi, wav, soundFont;
    int code;
  } cases[] = {
      {"not a MIDI file", garbage, dir.Path() + "a.wav", {}, media::kNotMidiFile},
      {"WAV in a missing folder", melody, dir.Path() + "none/b.wav", {}, media::kNoAudioOutput},
      {"missing SoundFont", melody, dir.Path() + "c.wav", dir.Path() + "none.sf2", media::kNoSoundFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      media::RenderToWav(c.midi, c.wav, c.soundFont);
      ADD_FAILURE() << "rendered";
    } catch (const platform::PlayerError& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
    // A file created before the melody or the SoundFont was checked would have to be removed again
    // to pass this.
    EXPECT_FALSE(std::filesystem::exists(c.wav));
  }
}

}  // namespace
