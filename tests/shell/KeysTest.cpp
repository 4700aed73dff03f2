// The keys of the main window's actions, pressed as the keyboard presses them, and the Tab
// order of the player's buttons.
#include <gtest/gtest.h>

#include <string>

#include "help/browse.h"
#include "platform/ui/Testing.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class KeysTest : public testsupport::MainWindowFixture {
 protected:
  void TearDown() override {
    if (Fm_Browse) ui::Application::FreeForm(Fm_Browse);
    MainWindowFixture::TearDown();
  }

  // The main window with the browse window, a short text as the current file.
  TfmBytetune_01& StartWithFile() {
    TfmBytetune_01& w = Create();
    ui::Application::CreateForm(Fm_Browse);
    w.Show();
    ui::Application::ProcessMessages();
    GV.SetCurrentFile(text::FromUtf8(folder.Write("notes.txt", "Bytetune keys\r\n")));
    return w;
  }
};

TEST_F(KeysTest, PlayPauseAndStopKeysDriveThePlayer) {
  TfmBytetune_01& w = StartWithFile();
  struct Step {
    const char* keys;
    media::Mode mode;
  };
  const Step steps[] = {
      {"Ctrl+P", media::Mode::Playing}, {"Escape", media::Mode::NotReady},
      {"Media Play", media::Mode::Playing}, {"Media Stop", media::Mode::NotReady},
      // The Play/Pause key: makes the melody when none plays, then holds and resumes it; PLAY's
      // key makes the melody anew.
      {"Media Play", media::Mode::Playing}, {"Media Play", media::Mode::Paused},
      {"Media Play", media::Mode::Playing}, {"Media Play", media::Mode::Paused},
      {"Ctrl+P", media::Mode::Playing}, {"Escape", media::Mode::NotReady},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    ui::testing::PressKey(w, s.keys);
    EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), s.mode);
  }
  // The Pause key (and the keyboard's Pause media key) holds the melody; it does nothing more.
  // The test library cannot type these keys, so their shortcut is run as a press would run it.
  ui::testing::PressKey(w, "Ctrl+P");
  Seam(w).keyPause->OnKey(Seam(w).keyPause);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Paused);
  Seam(w).keyPause->OnKey(Seam(w).keyPause);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Paused);
  ui::testing::PressKey(w, "Escape");
  Seam(w).keyPause->OnKey(Seam(w).keyPause);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::NotReady);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(KeysTest, OpenHelpAndExitKeys) {
  TfmBytetune_01& w = StartWithFile();
  int dialogs = 0;
  ui::testing::SetOpenDialogHandler([&](const ui::testing::OpenDialogCall&) {
    ++dialogs;
    return std::optional<ui::testing::OpenDialogAnswer>();
  });
  ui::testing::PressKey(w, "Ctrl+O");
  EXPECT_EQ(dialogs, 1) << "the open dialog of OPEN";

  ui::testing::PressKey(w, "F1");
  ASSERT_NE(Fm_Browse, nullptr);
  EXPECT_TRUE(Fm_Browse->Showing()) << "the usage help";

  w.BringToFront();
  ui::Application::ProcessMessages();
  ui::testing::PressKey(w, "Ctrl+Q");
  ui::Application::ProcessMessages();
  EXPECT_EQ(fmBytetune_01, nullptr) << "the program ended";
}

TEST_F(KeysTest, TabGoesFromOpenToPlayStopAndTheSizeModeButton) {
  TfmBytetune_01& w = StartWithFile();
  Seam(w).Btn_FileOpen->SetFocus();
  ASSERT_EQ(ui::testing::FocusedControl(w), Seam(w).Btn_FileOpen);
  for (ui::Control* next : {static_cast<ui::Control*>(Seam(w).btnPlay), static_cast<ui::Control*>(Seam(w).btnStop),
                            static_cast<ui::Control*>(Seam(w).Btn_Resize)}) {
    ui::testing::PressKey(w, "Tab");
    EXPECT_EQ(ui::testing::FocusedControl(w), next) << next->Name();
  }
}

// The keys come after the designed components, whose indices the zoom records.
TEST_F(KeysTest, TheKeysFollowTheDesignedComponents) {
  TfmBytetune_01& w = Create();
  EXPECT_EQ(w.Component(59), Seam(w).OpenDialog1);
  EXPECT_EQ(w.Component(60), Seam(w).keyOpen);
  EXPECT_EQ(w.Component(64), Seam(w).keyUsage);
}

// The menus show the keys beside the designed captions, which stay as they are.
TEST_F(KeysTest, TheMenuEntriesShowTheirKeys) {
  TfmBytetune_01& w = Create();
  const std::pair<ui::MenuItem*, const char*> entries[] = {
      {Seam(w).mnExit1, "終了(&X)\tCtrl+Q"},
      {Seam(w).mnHelp_Usage, "2. 使用方法 (&U)\tF1"},
      {Seam(w).mnSaveMelody, "メロディーを保存(&S)...\tCtrl+S"},
      {Seam(w).mnView1, "演奏の様子(&V)\tF2"},
  };
  for (const auto& [entry, shown] : entries) {
    EXPECT_EQ(ui::testing::MenuEntryText(*entry), shown);
    EXPECT_EQ(text::ToUtf8(entry->Caption()), std::string(shown).substr(0, std::string(shown).find('\t')));
  }
}

}  // namespace
