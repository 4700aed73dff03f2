// The picture's layout in the display area: fitted with its proportions kept while the window
// is narrower than nine tenths of the screen and the size mode allows it, else at its own size.
#include <algorithm>

#include "platform/ui/Screen.h"
#include "tests/display/TestFiles.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class ImageLayoutTest : public testsupport::MainWindowFixture {
 protected:
  TfmBytetune_01& W() { return *fmBytetune_01; }

  // Sizes the window so that the display area's outer size is w × h.
  void SetDisplayArea(int w, int h) {
    // The height around the area is measured at the new width: the menu bar's lines depend on it.
    const int dw = W().Width() - Seam(W()).ScrollBox1->Width();
    W().SetWidth(w + dw);
    const int dh = W().Height() - Seam(W()).ScrollBox1->Height();
    W().SetHeight(h + dh);
    ASSERT_EQ(Seam(W()).ScrollBox1->Width(), w);
    ASSERT_EQ(Seam(W()).ScrollBox1->Height(), h);
  }
  void LoadPicture(int w, int h) {
    W().LoadFile(folder.Write("p.bmp", displaytest::Bmp(w, h, 0x3366CC)));
    ASSERT_TRUE(Seam(W()).ImageShown);
  }
  static int Threshold() { return static_cast<int>(ui::Screen::Width() * 0.9); }

  void ExpectFitted(int w, int h) {
    EXPECT_EQ(Seam(W()).Image1->Bounds(), (ui::Rect{0, 0, w, h}));
    EXPECT_TRUE(Seam(W()).Image1->Stretch());
    EXPECT_FALSE(Seam(W()).Image1->AutoSize());
    EXPECT_TRUE(Seam(W()).Image1->Visible());
  }
  void ExpectNaturalSize(int w, int h) {
    EXPECT_EQ(Seam(W()).Image1->Bounds(), (ui::Rect{0, 0, w, h}));
    EXPECT_FALSE(Seam(W()).Image1->Stretch());
    EXPECT_TRUE(Seam(W()).Image1->AutoSize());
    EXPECT_TRUE(Seam(W()).Image1->Center());
    EXPECT_TRUE(Seam(W()).Image1->Visible());
  }
};

TEST_F(ImageLayoutTest, AFittedPictureKeepsItsProportionsAndTouchesTheAreasOuterEdges) {
  Start();
  struct Case {
    int picW, picH, areaW, areaH, w, h;
  };
  const Case cases[] = {
      {16, 16, 600, 240, 240, 240},  // enlarged
      {800, 600, 400, 400, 400, 300},
      {600, 800, 400, 400, 300, 400},
      {300, 100, 301, 700, 301, 100},  // 100 × 301/300 = 100.33, truncated
      {800, 600, 400, 0, 0, 0},        // no room at all: the player alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picW << "x" << c.picH << " in " << c.areaW << "x" << c.areaH);
    SetDisplayArea(c.areaW, c.areaH);
    ASSERT_LT(W().Width(), Threshold());
    LoadPicture(c.picW, c.picH);
    ExpectFitted(c.w, c.h);
  }
}

TEST_F(ImageLayoutTest, FromNineTenthsOfTheScreenOnThePictureHasItsOwnSize) {
  Start();
  SetDisplayArea(400, 400);
  LoadPicture(800, 600);
  ExpectFitted(400, 300);
  W().SetWidth(Threshold());
  ExpectNaturalSize(800, 600);
  W().SetWidth(Threshold() - 1);  // narrowing brings the fit back
  const double s = std::min(Seam(W()).ScrollBox1->Width() / 800.0, Seam(W()).ScrollBox1->Height() / 600.0);
  ExpectFitted(static_cast<int>(800 * s), static_cast<int>(600 * s));
}

TEST_F(ImageLayoutTest, EveryResizeOfTheAreaLaysThePictureOutAgain) {
  Start();
  SetDisplayArea(400, 400);
  LoadPicture(800, 600);
  SetDisplayArea(200, 400);
  ExpectFitted(200, 150);
  SetDisplayArea(500, 150);
  ExpectFitted(200, 150);
}

TEST_F(ImageLayoutTest, SizeModeThreeShowsTheOwnSizeWithScrollBarsAndModeZeroFitsAgain) {
  Start();  // the first show has run the size-mode button once: mode 1
  LoadPicture(1000, 900);
  Seam(W()).Btn_Resize->Click();  // mode 2, fitted to the medium size
  EXPECT_TRUE(Seam(W()).FitImage);
  EXPECT_TRUE(Seam(W()).Image1->Stretch());
  Seam(W()).Btn_Resize->Click();  // mode 3
  EXPECT_FALSE(Seam(W()).FitImage);
  ExpectNaturalSize(1000, 900);
  EXPECT_LT(Seam(W()).ScrollBox1->ClientWidth(), 1000) << "the area scrolls over the picture";
  Seam(W()).Btn_Resize->Click();  // mode 0
  EXPECT_TRUE(Seam(W()).FitImage);
  EXPECT_TRUE(Seam(W()).Image1->Stretch());
  EXPECT_LE(Seam(W()).Image1->Height(), Seam(W()).ScrollBox1->Height());
}

TEST_F(ImageLayoutTest, WhileATextIsShownTheEmptyPictureViewTakesNoRoom) {
  Start();
  SetDisplayArea(300, 200);
  const int clientWidth = Seam(W()).ScrollBox1->ClientWidth();
  W().SetWidth(Threshold());
  LoadPicture(1000, 900);
  W().LoadFile(folder.Write("t.txt", "text"));
  SetDisplayArea(300, 201);
  // The layout shows the picture view again, with nothing in it and no size.
  EXPECT_TRUE(Seam(W()).Image1->Visible());
  EXPECT_TRUE(Seam(W()).Image1->Picture().Empty());
  EXPECT_EQ(Seam(W()).Image1->Bounds(), (ui::Rect{0, 0, 0, 0}));
  EXPECT_EQ(Seam(W()).ScrollBox1->ClientWidth(), clientWidth) << "no scroll bar";
  EXPECT_TRUE(Seam(W()).RichEdit1->Visible());
}

TEST_F(ImageLayoutTest, TheLastFileIsShownAtStartUpWithoutPlayingAndLaidOutAtTheFirstShow) {
  const std::string path = folder.Write("last.bmp", displaytest::Bmp(800, 600, 0xCC0000));
  TYPE_SETTINGS s = testsupport::EarlierRunSettings(folder.Path());
  s.WindowTop = s.WindowLeft = -1;
  s.SavedFlag = 1;
  testsupport::SetCurrentFile(s, path);
  testsupport::WriteSettingsFile(folder.Path(), s);

  Create();
  ASSERT_TRUE(Seam(W()).ImageShown);
  ExpectNaturalSize(800, 600);  // not showing yet: the view keeps its first settings
  EXPECT_NE(Seam(W()).MediaPlayer1->Player().GetMode(), media::Mode::Playing);
  W().Show();
  ui::Application::ProcessMessages();
  EXPECT_TRUE(Seam(W()).Image1->Stretch()) << "size mode 1 fits the picture";
  EXPECT_LE(Seam(W()).Image1->Width(), Seam(W()).ScrollBox1->Width());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
