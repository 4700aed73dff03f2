// The ⇔ button's size modes: their order by the click counter and the kind of view, and the
// size and picture fitting of each.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/ui/Screen.h"
#include "tests/display/TestFiles.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

// What a mode gives. Modes 0 and 1 are as wide as the player's reference extent (356 pixels of
// client area, whatever the frame); mode 0 is as high as the player (71 pixels of client
// area); the medium modes take 65 % of the screen, truncated.
struct ModeSize {
  int clientWidth = -1, clientHeight = -1;  // -1: not fixed by the mode
  int width = -1, height = -1;
  bool fitImage = true;
};
ModeSize SizeOfMode(int mode) {
  const int mediumWidth = 65 * ui::Screen::Width() / 100, mediumHeight = 65 * ui::Screen::Height() / 100;
  switch (mode) {
    case 0: return {356, 71, -1, -1, true};
    case 1: return {356, -1, -1, 5 * 72, true};
    case 2: return {-1, -1, mediumWidth, mediumHeight, true};
    default: return {-1, -1, mediumWidth, mediumHeight, false};
  }
}

void ExpectMode(const TfmBytetune_01& w, int mode) {
  SCOPED_TRACE(::testing::Message() << "mode " << mode);
  const ModeSize m = SizeOfMode(mode);
  if (m.clientWidth >= 0) {
    EXPECT_EQ(w.ClientWidth(), m.clientWidth);
  }
  if (m.clientHeight >= 0) {
    EXPECT_EQ(w.ClientHeight(), m.clientHeight);
  }
  if (m.width >= 0) {
    EXPECT_EQ(w.Width(), m.width);
  }
  if (m.height >= 0) {
    EXPECT_EQ(w.Height(), m.height);
  }
  EXPECT_EQ(Seam(w).FitImage, m.fitImage);
  EXPECT_EQ(w.WindowState(), ui::WindowState::Normal);
}

class SizeModesTest : public zoomtest::ZoomFixture {
 protected:
  // Shows a picture of w × h pixels.
  void LoadPicture(TfmBytetune_01& w, int width, int height) {
    const std::string path = File("picture.bmp");
    std::ofstream(path, std::ios::binary) << displaytest::Bmp(width, height, 0x3060C0);
    w.LoadFile(path);
    ASSERT_TRUE(Seam(w).ImageShown);
  }

  // Clicks ⇔ once per expected mode and checks each.
  void ExpectClicks(TfmBytetune_01& w, const std::vector<int>& modes) {
    for (int mode : modes) {
      Seam(w).Btn_Resize->Click();
      ExpectMode(w, mode);
    }
  }
};

TEST_F(SizeModesTest, TheModeFollowsTheCounterAndTheKindOfView) {
  struct Case {
    const char* what;
    bool savedBounds;
    bool picture;
    std::vector<int> modes;
  };
  const Case cases[] = {
      {"text view after saved bounds", true, false, {1, 2, 0, 1}},
      {"text view after a start in mode 1", false, false, {2, 0, 1, 2}},
      {"picture after saved bounds", true, true, {1, 2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    GV = TYPE_GV{};
    if (c.savedBounds) StoreSettings(120, 100, 500, 400);
    TfmBytetune_01& w = Start();
    if (c.picture) LoadPicture(w, 40, 30);
    ExpectClicks(w, c.modes);
    std::remove(File("Bytetune.dat").c_str());
  }
}

// The first show sizes the window before the window manager's frame is known, so only the
// mode's height and place are checked here; the clicks above check its width.
TEST_F(SizeModesTest, AStartWithoutSavedBoundsOpensInModeOneAtTheDesignedPlace) {
  TfmBytetune_01& w = Start();
  EXPECT_EQ(Seam(w).Btn_Resize->Tag(), 1);
  EXPECT_EQ(w.Height(), 5 * 72);
  EXPECT_TRUE(Seam(w).FitImage);
  EXPECT_EQ(w.Left(), 337);
  EXPECT_EQ(w.Top(), 189);
}

TEST_F(SizeModesTest, ModesNeverMoveTheWindowAndRestoreAMaximisedOne) {
  StoreSettings(120, 100, 500, 400);
  TfmBytetune_01& w = Start();
  LoadPicture(w, 40, 30);
  for (int mode : {1, 2, 3, 0}) {
    w.SetWindowState(ui::WindowState::Maximized);
    Seam(w).Btn_Resize->Click();
    ExpectMode(w, mode);
    EXPECT_EQ(w.Left(), 100);
    EXPECT_EQ(w.Top(), 120);
  }
}

TEST_F(SizeModesTest, ATextLoadedOnACounterOfSixGivesModeOneNext) {
  StoreSettings(120, 100, 500, 400);
  TfmBytetune_01& w = Start();
  LoadPicture(w, 40, 30);
  for (int i = 0; i < 6; ++i) Seam(w).Btn_Resize->Click();  // 6 mod 4: mode 2 of the picture cycle
  ExpectMode(w, 2);
  const std::string path = File("notes.txt");
  std::ofstream(path) << "text\r\n";
  w.LoadFile(path);
  ASSERT_FALSE(Seam(w).ImageShown);
  Seam(w).Btn_Resize->Click();  // 7 mod 3
  ExpectMode(w, 1);
}

// Mode 3 has mode 2's size; changing the height twice still makes the display area lay the
// picture out again, now at its own size. Mode 0 fits it again.
TEST_F(SizeModesTest, ModeThreeShowsThePictureAtItsOwnSizeAfterTheSameSizedModeTwo) {
  StoreSettings(120, 100, 500, 400);
  TfmBytetune_01& w = Start();
  LoadPicture(w, 40, 30);
  ExpectClicks(w, {1, 2});
  EXPECT_GT(Seam(w).Image1->Width(), 40);  // fitted: enlarged to the display area
  ExpectClicks(w, {3});
  EXPECT_EQ(Seam(w).Image1->Bounds(), (ui::Rect{0, 0, 40, 30}));
  ExpectClicks(w, {0});
  EXPECT_NE(Seam(w).Image1->Bounds(), (ui::Rect{0, 0, 40, 30}));
}

}  // namespace
