// The program's own settings file beside "Bytetune.dat", and the SoundFont chosen through it.
#include "shell/OwnSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/MainWindowFixture.h"

namespace {

TEST(OwnSettings, ReadsKeyValueLinesAndWritesThemBackInTheirOrder) {
  struct Case {
    const char* text;
    const char* soundFont;
    const char* written;
  };
  const Case cases[] = {
      {"", "", ""},
      {"soundfont=/a b/c.sf2\n", "/a b/c.sf2", "soundfont=/a b/c.sf2\n"},
      {"soundfont=/x.sf2\r\nvolume=80", "/x.sf2", "soundfont=/x.sf2\nvolume=80\n"},  // CR LF, no last LF
      {"# note\n\n=odd\nvolume=80\nsoundfont=/1.sf2\nsoundfont=/2.sf2\n", "/2.sf2", "volume=80\nsoundfont=/2.sf2\n"},
      {"soundfont=/a=b.sf2\n", "/a=b.sf2", "soundfont=/a=b.sf2\n"},  // only the first "=" parts
  };
  for (const Case& c : cases) {
    const shell::OwnSettings s = shell::OwnSettings::Parse(c.text);
    EXPECT_EQ(s.Get(shell::kSoundFontKey), c.soundFont) << c.text;
    EXPECT_EQ(s.Text(), c.written) << c.text;
  }

  shell::OwnSettings s = shell::OwnSettings::Parse("soundfont=/x.sf2\nvolume=80\n");
  s.Set(shell::kSoundFontKey, "/line\nbreak.sf2");  // the file could not hold it
  EXPECT_EQ(s.Get(shell::kSoundFontKey), "/x.sf2");
  s.Set(shell::kSoundFontKey, "");
  EXPECT_EQ(s.Text(), "volume=80\n");
}

class SoundFontChoiceTest : public testsupport::MainWindowFixture {
 protected:
  void TearDown() override {
    ui::testing::SetOpenDialogHandler(nullptr);
    MainWindowFixture::TearDown();
  }
};

// The File menu's new entry picks a SoundFont in the open-file dialog: the player takes it, the
// choice lands in the own settings file beside the other keys there, and the next start
// gives it to the player again; OPEN's filter stays the user's.
TEST_F(SoundFontChoiceTest, TheChosenSoundFontIsKeptForPlaybackAndTheNextStart) {
  const std::string copy = folder.Path() + "mine.sf2";
  std::filesystem::copy_file(media::kProgramSoundFont, copy);
  testsupport::WriteFile(File(shell::kOwnSettingsFile), "volume=80\n");
  TfmBytetune_01& window = Start();
  MainWindowState& w = Seam(window);
  EXPECT_EQ(w.MediaPlayer1->Player().SoundFont(), "");
  ASSERT_NE(w.mnSoundFont, nullptr);
  EXPECT_EQ(w.mnFile1->IndexOf(w.mnSoundFont) + 2, w.mnFile1->IndexOf(w.mnExit1)) << "above the entry that saves";

  w.OpenDialog1->SetFilterIndex(3);
  std::vector<ui::testing::OpenDialogCall> calls;
  ui::testing::SetOpenDialogHandler([&](const ui::testing::OpenDialogCall& call) {
    calls.push_back(call);
    return std::optional<ui::testing::OpenDialogAnswer>(ui::testing::OpenDialogAnswer{copy, 1});
  });
  w.mnSoundFont->Click();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fileName, media::kProgramSoundFont);
  EXPECT_EQ(calls[0].filterIndex, 1);
  EXPECT_EQ(w.OpenDialog1->FilterIndex(), 3);
  EXPECT_EQ(w.MediaPlayer1->Player().SoundFont(), copy);
  EXPECT_EQ(testsupport::ReadAll(File(shell::kOwnSettingsFile)), "volume=80\nsoundfont=" + copy + "\n");
  EXPECT_TRUE(boxes.empty());

  Quit();
  EXPECT_EQ(Seam(Start()).MediaPlayer1->Player().SoundFont(), copy);
}

// A SoundFont that has gone since it was chosen is reported at PLAY with the player's own
// error, as a missing one of the program would be.
TEST_F(SoundFontChoiceTest, AChosenSoundFontThatIsGoneIsReportedAtPlay) {
  testsupport::WriteFile(File(shell::kOwnSettingsFile), "soundfont=" + folder.Path() + "gone.sf2\n");
  testsupport::WriteFile(folder.Path() + "tune.txt", "a few notes");
  TfmBytetune_01& window = Start();
  GV.SetCurrentFile(folder.Path() + "tune.txt");
  Seam(window).btnPlay->Click();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text.rfind("301:", 0), 0u) << boxes[0].text;
}

}  // namespace
