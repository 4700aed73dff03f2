// The table of faults, the capture's row: "Bytetune.bmp" on a full disk, on a real X server
// with a window manager (run-under-xvfb.sh). The error is reported, the earlier capture, the
// current file, the view and the player are kept, and the next capture works.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/capture/Capture.h"
#include "platform/error/Error.h"
#include "tests/hostile/HostileFixture.h"
#include "tests/hostile/MachineFaults.h"
#include "tests/support/ProcessUntil.h"

namespace {

namespace fs = std::filesystem;

class CaptureFaultTest : public hostile::HostileFixture {
 protected:
  void SetUp() override {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_STREQ(platform ? platform : "", "xcb") << "run this program with run-under-xvfb.sh";
    HostileFixture::SetUp();
  }
  // Waits until the window manager names a window in front, which the capture needs.
  static bool SomeWindowInFront() {
    return testsupport::ProcessUntil(
        [] {
          try {
            capture::ForegroundWindowRect();
            return true;
          } catch (const platform::CaptureError&) {
            return false;
          }
        },
        std::chrono::seconds(10));
  }
};

TEST_F(CaptureFaultTest, FullDiskForTheCapture) {
  TfmBytetune_01& w = Start();
  w.BringToFront();
  ASSERT_TRUE(SomeWindowInFront());
  const std::string bmp = File("Bytetune.bmp");
  Seam(w).Btn_Capture->Click();
  ExpectBoxes({});
  ASSERT_TRUE(fs::is_regular_file(bmp));
  const std::string earlier = testsupport::ReadAll(bmp);

  const std::string tune = GoodFile();
  Drop(tune);
  ExpectBoxes({});
  const std::string dump = Seam(w).RichEdit1->TextUtf8();
  {
    const hostile::FileSizeLimit limit(100);
    Seam(w).Btn_Capture->Click();
    ExpectBoxes({{"ファイル \"" + bmp + "\" への書き込み中にエラーが発生しました。ファイルが大きすぎます。", hostile::kError}});
  }
  EXPECT_EQ(testsupport::ReadAll(bmp), earlier);
  for (const auto& entry : fs::directory_iterator(File("")))
    EXPECT_FALSE(entry.path().filename().string().starts_with("Bytetune.bmp.")) << "left behind: " << entry.path();
  EXPECT_EQ(text::ToUtf8(GV.CurrentFile()), tune);
  EXPECT_EQ(Seam(w).RichEdit1->TextUtf8(), dump);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);

  Seam(w).Btn_Capture->Click();
  ExpectBoxes({});
  EXPECT_EQ(GV.CurrentFile(), Seam(w).CapturePath);
  EXPECT_TRUE(Seam(w).ImageShown);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  ExpectClosesAndSaves();
}

// A link planted where a fixed temporary name of the capture would be: the capture is
// written in the program folder and nowhere else.
TEST_F(CaptureFaultTest, LinkPlantedBesideTheCapture) {
  TfmBytetune_01& w = Start();
  w.BringToFront();
  ASSERT_TRUE(SomeWindowInFront());
  const std::string victim = elsewhere.Write("victim", "precious");
  fs::create_symlink(victim, File("Bytetune.bmp.new"));
  Seam(w).Btn_Capture->Click();
  ExpectBoxes({});
  EXPECT_TRUE(Seam(w).ImageShown);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("Bytetune.bmp"))));
  EXPECT_EQ(testsupport::ReadAll(victim), "precious");
  ExpectClosesAndSaves();
}

// The capture in a program folder whose path has no CP932 form becomes the current file
// through its system path: it is shown and played, and the settings do not hold it.
TEST_F(CaptureFaultTest, CaptureInAProgramFolderNamedCafe) {
  const std::string cafe = folder.Path() + "café/";
  fs::create_directory(cafe);
  UseProgramFolder(cafe);
  TfmBytetune_01& w = Start();
  w.BringToFront();
  ASSERT_TRUE(SomeWindowInFront());
  Seam(w).Btn_Capture->Click();
  ExpectBoxes({});
  EXPECT_EQ(GV.CurrentFilePath, cafe + "Bytetune.bmp");
  EXPECT_TRUE(Seam(w).ImageShown);
  EXPECT_EQ(Seam(w).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  EXPECT_EQ(text::ToUtf8(Seam(w).edtTitle->Text()), " [Play] Bytetune.bmp --- " + folder.Path() + "caf?/");
  EXPECT_EQ(GV.SettingsBlock.CurrentFileLength, 0);
  ExpectClosesAndSaves();
}

}  // namespace
