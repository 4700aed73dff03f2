// The size modes and the zoom on a real X server whose window manager draws frames
// (run-under-xvfb.sh: 1024 × 768, openbox). The frame counts in the outer sizes, so the modes
// that fit the player measure it. With BYTETUNE_ZOOM_SHOTS naming a folder, each state is
// also saved there as a BMP picture of the screen, to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/capture/Capture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/display/TestFiles.h"
#include "tests/support/ProcessUntil.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

// Handles events until `done` holds: the window manager answers moves and resizes some time
// after they were asked for.
bool WaitFor(const std::function<bool()>& done) { return testsupport::ProcessUntil(done); }

// After a change of size mode: the window manager answers the resize, and the program's own
// answer to that, with no event that tells the test that both are done; clicking on before
// then changes where the window ends up.
void Settle() { ui::testing::Wait(300); }

class ZoomX11Test : public zoomtest::ZoomFixture {
 protected:
  void SetUp() override {
    ZoomFixture::SetUp();
    ASSERT_EQ(ui::Screen::Width(), 1024);
    ASSERT_EQ(ui::Screen::Height(), 768);
  }

  // The framed window, started without saved bounds, with a picture of 300 × 200 shown.
  TfmBytetune_01& StartFramed() {
    TfmBytetune_01& w = StartLikeProgram();
    EXPECT_TRUE(WaitFor([&] { return w.FrameWidth() > 0; })) << "the window manager drew no frame";
    const std::string path = File("picture.bmp");
    std::ofstream(path, std::ios::binary) << displaytest::Bmp(300, 200, 0x3060C0);
    w.LoadFile(path);
    return w;
  }

  void Click(TfmBytetune_01& w) {
    Seam(w).Btn_Resize->Click();
    Settle();
  }

  // Saves what the screen shows as <BYTETUNE_ZOOM_SHOTS>/<name>.bmp, when that folder is named.
  static void Shot(const std::string& name) {
    const char* dir = std::getenv("BYTETUNE_ZOOM_SHOTS");
    if (!dir) return;
    Settle();
    const picture::Picture screen = capture::GrabScreen({0, 0, ui::Screen::Width(), ui::Screen::Height()});
    picture::SaveBmp(screen, text::FromUtf8(std::string(dir) + "/" + name + ".bmp"));
  }
};

TEST_F(ZoomX11Test, ThePlayerModesMeasureTheRealFrame) {
  TfmBytetune_01& w = StartFramed();
  // The first show knows the frame before the window is mapped: mode 1 is the player's width.
  EXPECT_EQ(w.ClientWidth(), 356);
  EXPECT_EQ(w.Width(), w.FrameWidth() + 356);
  EXPECT_EQ(w.Height(), 360);
  Shot("mode1-first-show");
  Click(w);  // 2
  EXPECT_EQ(w.Width(), 665);
  EXPECT_EQ(w.Height(), 499);
  EXPECT_TRUE(Seam(w).FitImage);
  Shot("mode2-fitted");
  Click(w);  // 3
  EXPECT_EQ(w.Width(), 665);
  EXPECT_EQ(w.Height(), 499);
  EXPECT_FALSE(Seam(w).FitImage);
  EXPECT_EQ(Seam(w).Image1->Bounds(), (ui::Rect{0, 0, 300, 200}));
  Shot("mode3-own-size");
  Click(w);  // 0: the player only
  EXPECT_GT(w.FrameWidth(), 0);
  EXPECT_EQ(w.ClientWidth(), 356);
  EXPECT_EQ(w.ClientHeight(), 71);
  Shot("mode0-player");
  Click(w);  // 1
  EXPECT_EQ(w.ClientWidth(), 356);
  EXPECT_EQ(w.Height(), 360);
  Shot("mode1-small");
  EXPECT_EQ(w.Left(), 337);
  EXPECT_EQ(w.Top(), 189);
}

// The first show, in mode 1 at the player's width, lays the window out under both lines of the
// menu bar: the bar is as high as two of the lines that a wide window shows one of.
TEST_F(ZoomX11Test, TheFirstShowLaysTheWindowOutUnderBothMenuLines) {
  TfmBytetune_01& w = StartFramed();
  ASSERT_EQ(ui::testing::MenuBarLines(w).size(), 2u);
  const int shown = ui::testing::MenuBarHeight(w);
  w.SetWidth(w.FrameWidth() + 688);
  EXPECT_TRUE(WaitFor([&] { return ui::testing::MenuBarLines(w).size() == 1; }));
  const int oneLine = ui::testing::MenuBarHeight(w);
  ASSERT_GT(oneLine, 10);
  EXPECT_EQ(shown, 2 * oneLine);
}

TEST_F(ZoomX11Test, ZoomedDesignsKeepTheirOuterSizesWithAFrame) {
  TfmBytetune_01& w = StartFramed();
  struct Case {
    int entry;
    const char* name;
    int width, height;
  };
  const Case cases[] = {
      {0, "zoom-050", 344, 184},
      {25, "zoom-100", 688, 369},
      {75, "zoom-200", 1376, 738},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seam(w).cmbScale->Pick(c.entry);
    EXPECT_TRUE(WaitFor([&] { return w.Width() == c.width && w.Height() == c.height; }))
        << w.Width() << " x " << w.Height();
    EXPECT_TRUE(w.Showing());
    Shot(c.name);
  }
}

}  // namespace
