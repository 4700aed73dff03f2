// A WAV file being saved, on a real X server with a window manager (run-under-xvfb.sh): the
// small window with the progress bar and Cancel beside the main window, which stays usable,
// saved as a picture of the screen (in the build folder's "screens") to be looked at.
#include <filesystem>

#include "platform/capture/Capture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessUntil.h"
#include "tests/support/ScreenPicture.h"

namespace {

class SaveScreenshotTest : public testsupport::MainWindowFixture {};

TEST_F(SaveScreenshotTest, TheProgressWindowOfAWavSave) {
  TfmBytetune_01& w = Start();
  ui::testing::Wait(300);
  // A long melody: every note a half of a beat.
  GV.SetCurrentFile(folder.Write("long.bin", std::string(10000, '\x05')));
  Seam(w).btnPlay->Click();
  ui::testing::SetOpenDialogHandler([this](const ui::testing::OpenDialogCall&) {
    return ui::testing::OpenDialogAnswer{folder.Path() + "long.wav", 0};
  });
  Seam(w).mnSaveMelody->Click();
  ui::testing::SetOpenDialogHandler(nullptr);
  ui::testing::Wait(400);
  ASSERT_TRUE(Seam(w).SaveTask1->Running());
  Seam(w).Btn_Resize->Click();  // the main window answers meanwhile
  ui::testing::Wait(200);
  testsupport::SaveScreenPicture({0, 0, ui::Screen::Width(), ui::Screen::Height()}, "save-wav-progress");
  Seam(w).SaveTask1->Cancel();
  EXPECT_TRUE(testsupport::ProcessUntil([&] { return !Seam(w).SaveTask1->Running(); }));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "long.wav"));
}

}  // namespace
