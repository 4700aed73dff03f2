// Saving the melody from the File menu through the real main window: the MIDI file as the last
// conversion wrote it, the WAV file as bytetune-render renders it, and nothing left behind by a
// cancel or a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "tests/playback/PlaybackSupport.h"

namespace {

using playbacktest::PlaybackFixture;
using playbacktest::ProcessUntil;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class SaveMelodyTest : public PlaybackFixture {
 protected:
  // Starts the window on a file of 3,000 bytes and plays it once, so that there is a melody.
  TfmBytetune_01& StartWithMelody() {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37) ^ (i >> 3));
    TfmBytetune_01& form = Start();
    input = UseFile("tune.bin", bytes);
    Seam(form).btnPlay->Click();
    return form;
  }

  // Chooses `path` in the next save dialog, on the filter `filterIndex`, recording the call.
  void AnswerSaveDialog(std::optional<std::string> path, int filterIndex = 0) {
    ui::testing::SetOpenDialogHandler(
        [this, path, filterIndex](const ui::testing::OpenDialogCall& call) -> std::optional<ui::testing::OpenDialogAnswer> {
          dialogs.push_back(call);
          if (!path) return std::nullopt;
          return ui::testing::OpenDialogAnswer{*path, filterIndex};
        });
  }

  // Saves through the menu entry and waits for a WAV file's rendering to end.
  void Save(TfmBytetune_01& form) {
    Seam(form).mnSaveMelody->Click();
    ASSERT_TRUE(ProcessUntil([&] { return !Seam(form).SaveTask1->Running(); }, std::chrono::seconds(60)));
  }

  void TearDown() override {
    ui::testing::SetOpenDialogHandler(nullptr);
    PlaybackFixture::TearDown();
  }

  std::string input;
  std::vector<ui::testing::OpenDialogCall> dialogs;
};

TEST_F(SaveMelodyTest, TheEntryStandsAboveExitAfterTheDesignedComponentsAndWaitsForAMelody) {
  TfmBytetune_01& form = Start();
  EXPECT_EQ(playbacktest::Utf8(Seam(form).mnSaveMelody->Caption()), "メロディーを保存(&S)...");
  EXPECT_EQ(Seam(form).mnFile1->IndexOf(Seam(form).mnSaveMelody) + 1, Seam(form).mnFile1->IndexOf(Seam(form).mnExit1));
  int openDialog = -1, saveEntry = -1;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (form.Component(i) == Seam(form).OpenDialog1) openDialog = i;
    if (form.Component(i) == Seam(form).mnSaveMelody) saveEntry = i;
  }
  EXPECT_GT(saveEntry, openDialog);
  EXPECT_FALSE(Seam(form).mnSaveMelody->Enabled());
  UseFile("tune.bin", std::string(500, 'a'));
  Seam(form).btnPlay->Click();
  EXPECT_TRUE(Seam(form).mnSaveMelody->Enabled());
}

TEST_F(SaveMelodyTest, TheMidiFileIsTheLastConversionByteForByte) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string melody = Read(File("Bytetune.mid"));
  std::filesystem::create_directory(folder.Path() + "kept");
  AnswerSaveDialog(folder.Path() + "kept/song.mid");
  Save(form);
  EXPECT_EQ(Read(folder.Path() + "kept/song.mid"), melody);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].initialDir, folder.Path()) << "the current file's folder at first";
  EXPECT_EQ(dialogs[0].fileName, "tune.bin.mid");
  EXPECT_EQ(dialogs[0].filters, (std::vector<std::string>{"MIDI ファイル (*.mid) (*.mid)", "WAV ファイル (*.wav) (*.wav)",
                                                          "MusicXML 楽譜 (*.musicxml) (*.musicxml)"}));
  EXPECT_TRUE(boxes.empty());

  // The next save starts in the folder of this one; a name without an extension takes the
  // filter's; the melody saved is still the one converted, whatever "Bytetune.mid" holds now.
  std::ofstream(File("Bytetune.mid"), std::ios::trunc) << "changed";
  AnswerSaveDialog(folder.Path() + "kept/plain");
  Save(form);
  EXPECT_EQ(dialogs.back().initialDir, folder.Path() + "kept/");
  EXPECT_EQ(Read(folder.Path() + "kept/plain.mid"), melody);
}

TEST_F(SaveMelodyTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string target = folder.Write("old.mid", "keep me");
  for (const int answer : {ui::IDCANCEL, ui::IDOK}) {
    boxes.clear();
    ui::testing::SetMessageBoxHandler([this, answer](const ui::testing::MessageBoxCall& call) {
      boxes.push_back(call);
      return answer;
    });
    AnswerSaveDialog(target);
    Save(form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ファイル \"" + target + "\" は既にあります。\r\n置き換えますか?");
    EXPECT_EQ(Read(target), answer == ui::IDOK ? Read(File("Bytetune.mid")) : "keep me");
  }
}

TEST_F(SaveMelodyTest, TheWavFileIsWhatTheRenderToolMakesWhilePlaybackGoesOn) {
  TfmBytetune_01& form = StartWithMelody();
  ASSERT_EQ(Mode(), media::Mode::Playing);
  const std::string dir = folder.Path() + "out/";
  std::filesystem::create_directory(dir);
  ASSERT_TRUE(playbacktest::RunRender("-o '" + dir + "ref.mid' --wav '" + dir + "ref.wav' '" + input + "'"));
  ASSERT_EQ(Read(dir + "ref.mid"), Read(File("Bytetune.mid"))) << "the same melody";

  AnswerSaveDialog(dir + "song.wav", 2);
  Seam(form).mnSaveMelody->Click();
  EXPECT_TRUE(Seam(form).SaveTask1->Running()) << "rendered on a worker";
  ASSERT_TRUE(ProcessUntil([&] { return !Seam(form).SaveTask1->Running(); }, std::chrono::seconds(60)));
  EXPECT_EQ(Mode(), media::Mode::Playing) << "playback goes on";
  EXPECT_TRUE(boxes.empty());
  const std::string wav = Read(dir + "song.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_TRUE(wav == Read(dir + "ref.wav")) << "the same samples";
  EXPECT_EQ(Names(dir), (std::set<std::string>{"ref.mid", "ref.wav", "song.wav"}));

  // The filter chosen last presets the next name's extension.
  AnswerSaveDialog(std::nullopt);
  Seam(form).mnSaveMelody->Click();
  EXPECT_EQ(dialogs.back().fileName, "tune.bin.wav");
}

TEST_F(SaveMelodyTest, TheScoreIsWhatTheRenderToolWritesTitledAndCreditedAsTheWindowShowsIt) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string choices = ChoiceLine();
  const std::string dir = folder.Path() + "out/";
  std::filesystem::create_directory(dir);
  ASSERT_TRUE(playbacktest::RunRender("-o '" + dir + "ref.mid' --musicxml '" + dir + "ref.musicxml' '" + input + "'"));

  // A name without an extension takes the score filter's.
  AnswerSaveDialog(dir + "song", 3);
  Save(form);
  EXPECT_TRUE(boxes.empty());
  const std::string score = Read(dir + "song.musicxml");
  EXPECT_EQ(score, Read(dir + "ref.musicxml"));
  EXPECT_NE(score.find("<work-title>tune.bin</work-title>"), std::string::npos);
  EXPECT_NE(score.find("\">" + choices + "</credit-words>"), std::string::npos) << choices;
  EXPECT_EQ(Names(dir), (std::set<std::string>{"ref.mid", "ref.musicxml", "song.musicxml"}));

  AnswerSaveDialog(std::nullopt);
  Seam(form).mnSaveMelody->Click();
  EXPECT_EQ(dialogs.back().fileName, "tune.bin.musicxml");
}

TEST_F(SaveMelodyTest, ACancelledWavLeavesNothingAndKeepsTheOldFile) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string dir = folder.Path() + "out/";
  std::filesystem::create_directory(dir);
  folder.Write("out/old.wav", "old sound");
  for (const std::string name : {"new.wav", "old.wav"}) {
    AnswerSaveDialog(dir + name);
    Seam(form).mnSaveMelody->Click();
    ASSERT_TRUE(Seam(form).SaveTask1->Running());
    Seam(form).SaveTask1->Cancel();
    ASSERT_TRUE(ProcessUntil([&] { return !Seam(form).SaveTask1->Running(); }));
    EXPECT_EQ(Names(dir), std::set<std::string>{"old.wav"}) << name;
    EXPECT_EQ(Read(dir + "old.wav"), "old sound");
  }
}

TEST_F(SaveMelodyTest, ClosingTheWindowDuringAWavSaveLeavesNothing) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string dir = folder.Path() + "out/";
  std::filesystem::create_directory(dir);
  AnswerSaveDialog(dir + "song.wav");
  Seam(form).mnSaveMelody->Click();
  ASSERT_TRUE(Seam(form).SaveTask1->Running());
  Quit();
  EXPECT_EQ(fmBytetune_01, nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// A save that fails says so once, naming the file, and leaves the folder as it was.
// The WAV file sounds with the SoundFont that playback uses: one chosen in the File menu that
// has gone since fails the save with the player's own text, and leaves nothing.
TEST_F(SaveMelodyTest, TheWavFileUsesTheSoundFontOfPlayback) {
  TfmBytetune_01& form = StartWithMelody();
  const std::string gone = folder.Path() + "gone.sf2";
  AnswerSaveDialog(gone);
  ASSERT_EQ(Mode(), media::Mode::Playing);
  Seam(form).mnSoundFont->Click();
  ASSERT_EQ(Seam(form).MediaPlayer1->Player().SoundFont(), gone);
  EXPECT_NE(Mode(), media::Mode::Playing) << "the choice stops the melody, as STOP does";

  const std::set<std::string> before = Names(folder.Path());
  AnswerSaveDialog(folder.Path() + "song.wav", 2);
  Save(form);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(text::ToUtf8(media::ErrorText(media::kNoSoundFont))), std::string::npos) << boxes[0].text;
  EXPECT_EQ(Names(folder.Path()), before);
}

TEST_F(SaveMelodyTest, AFailedSaveNamesTheFileAndLeavesNothing) {
  TfmBytetune_01& form = StartWithMelody();
  std::filesystem::create_directory(folder.Path() + "taken.mid");
  std::filesystem::create_directory(folder.Path() + "taken.wav");
  const std::set<std::string> before = Names(folder.Path());
  for (const std::string name : {"missing/song.mid", "missing/song.wav", "taken.mid", "taken.wav"}) {
    boxes.clear();
    AnswerSaveDialog(folder.Path() + name);
    Save(form);
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_NE(boxes[0].text.find("\"" + folder.Path() + name + "\""), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_EQ(Names(folder.Path()), before) << name;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "taken.mid"));
  }
}

}  // namespace
