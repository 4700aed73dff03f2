// The first start on a screen of 1920 × 1080 pixels at a scale factor of 2 (run by CTest with
// QT_SCALE_FACTOR=2 on such an Xvfb screen): sizes and places are the framework's units, 960 ×
// 540 of them, so the window fits on the screen and the picture fits its area from the first
// show. With BYTETUNE_ZOOM_SHOTS naming a folder, the screen is saved there as a BMP picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/capture/Capture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/display/TestFiles.h"
#include "tests/support/ProcessUntil.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

class ScaleX11Test : public zoomtest::ZoomFixture {};

TEST_F(ScaleX11Test, TheFirstStartFitsOnTheScreenWithThePictureFitted) {
  ASSERT_EQ(ui::Screen::Width(), 960);
  ASSERT_EQ(ui::Screen::Height(), 540);
  TfmBytetune_01& w = StartLikeProgram();  // no settings file: the first start's layout
  ASSERT_TRUE(ui::testing::WaitUntilShown(w));
  const std::string path = File("picture.bmp");
  std::ofstream(path, std::ios::binary) << displaytest::Bmp(300, 200, 0x3060C0);
  w.LoadFile(text::FromUtf8(path));
  ASSERT_TRUE(ui::testing::WaitUntilShown(w));
  ASSERT_TRUE(Seam(w).ImageShown);

  EXPECT_GE(w.Left(), 0);
  EXPECT_GE(w.Top(), 0);
  EXPECT_LE(w.Left() + w.Width(), ui::Screen::Width());
  EXPECT_LE(w.Top() + w.Height(), ui::Screen::Height());
  EXPECT_EQ(w.ClientWidth(), 356) << "size mode 1";
  EXPECT_EQ(w.Height(), 360);
  if (const char* dir = std::getenv("BYTETUNE_ZOOM_SHOTS")) {
    ASSERT_TRUE(ui::testing::WaitUntilShown(w));
    const picture::Picture screen = capture::GrabScreen({0, 0, 1920, 1080});
    picture::SaveBmp(screen, text::FromUtf8(std::string(dir) + "/scale2-first-start.bmp"));
  }

  // The first show's layout is the one that a full cycle of the size modes comes back to.
  const ui::Rect picture = Seam(w).Image1->Bounds(), area = Seam(w).ScrollBox1->ClientRect();
  const int width = w.Width(), height = w.Height();
  for (int i = 0; i < 4; ++i) {
    Seam(w).Btn_Resize->Click();
    ASSERT_TRUE(ui::testing::WaitUntilShown(w));
  }
  testsupport::ProcessUntil([&] { return w.Width() == width && w.Height() == height; });
  EXPECT_EQ(w.Width(), width);
  EXPECT_EQ(w.Height(), height);
  EXPECT_EQ(Seam(w).Image1->Bounds(), picture);
  EXPECT_EQ(Seam(w).ScrollBox1->ClientRect(), area);
}

}  // namespace
