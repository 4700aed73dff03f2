// The display area on a real X server with a window manager (run-under-xvfb.sh): a picture
// fitted and at its own size, a Japanese text, a long line and a dump, each checked on the screen's pixels
// and saved as a picture of the window (in the build folder's "screens") to be looked at.
#include "platform/capture/Capture.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Testing.h"
#include "tests/display/TestFiles.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// A picture whose left half is red and right half blue.
std::string Halves(int w, int h) {
  std::string bmp = displaytest::Bmp(w, h, kRed);
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  for (int y = 0; y < h; ++y)
    for (int x = w / 2; x < w; ++x) {
      char* p = &bmp[54 + y * rowBytes + x * 3];
      p[0] = '\xFF', p[1] = 0, p[2] = 0;
    }
  return bmp;
}

class ScreenshotTest : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
    ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  }
  TfmBytetune_01& W() { return *fmBytetune_01; }

  // What the screen shows at a point of a control.
  static std::uint32_t ScreenPixel(const ui::Control& c, int x, int y) {
    const ui::testing::ScreenPoint at = ui::testing::ToScreen(c, x, y);
    return capture::GrabScreen({at.x, at.y, at.x + 1, at.y + 1}).Pixel(0, 0);
  }
  // Saves the window as the screen shows it.
  void Save(const std::string& name) {
    ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
    testsupport::SaveScreenPicture(capture::ForegroundWindowRect(), name);
  }
};

TEST_F(ScreenshotTest, APictureFittedAndAtItsOwnSize) {
  W().LoadFile(folder.Write("halves.bmp", Halves(800, 600)));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  const ui::ImageView& image = *Seam(W()).Image1;
  ASSERT_TRUE(image.Stretch());
  EXPECT_NEAR(image.Height(), image.Width() * 0.75, 1.0) << "the proportions are kept";
  EXPECT_EQ(ScreenPixel(image, 2, 2), kRed);
  EXPECT_EQ(ScreenPixel(image, image.Width() - 3, image.Height() - 3), kBlue);
  Save("picture-fitted");

  Seam(W()).Btn_Resize->Click();  // mode 2
  Seam(W()).Btn_Resize->Click();  // mode 3: the picture at its own size, with scroll bars
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  ASSERT_FALSE(image.Stretch());
  EXPECT_EQ(image.Width(), 800);
  EXPECT_EQ(ScreenPixel(image, 399, 2), kRed) << "no scaling: the halves meet at 400";
  EXPECT_EQ(ScreenPixel(image, 400, 2), kBlue);
  Save("picture-natural");
}

// The scaled picture is kept between paints; a new picture of the same size replaces it.
TEST_F(ScreenshotTest, ANewPictureOfTheSameSizeIsScaledAfresh) {
  W().LoadFile(text::FromUtf8(folder.Write("halves.bmp", Halves(800, 600))));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  const ui::ImageView& image = *Seam(W()).Image1;
  ASSERT_EQ(ScreenPixel(image, 2, 2), kRed);
  W().LoadFile(text::FromUtf8(folder.Write("blue.bmp", displaytest::Bmp(800, 600, kBlue))));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  EXPECT_EQ(ScreenPixel(image, 2, 2), kBlue);
}

// A photo stored on its side with an Exif orientation of 6 (turn clockwise) shows upright: wide,
// red at the top left, green at the top right, blue at the bottom left.
TEST_F(ScreenshotTest, ATurnedPhotoShownUpright) {
  const std::string photo = testsupport::ReadAll(BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-orientation6.jpg");
  W().LoadFile(text::FromUtf8(folder.Write("turned.jpg", photo)));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  const ui::ImageView& image = *Seam(W()).Image1;
  ASSERT_EQ(image.Picture().Width(), 32);
  ASSERT_EQ(image.Picture().Height(), 16);
  EXPECT_NEAR(image.Height(), image.Width() / 2.0, 1.0);
  const auto dominant = [](std::uint32_t c) {  // the strongest channel: 0 red, 1 green, 2 blue
    const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    return r > g && r > b ? 0 : g > b ? 1 : 2;
  };
  const int w = image.Width(), h = image.Height();
  EXPECT_EQ(dominant(ScreenPixel(image, w / 4, h / 4)), 0);
  EXPECT_EQ(dominant(ScreenPixel(image, 3 * w / 4, h / 4)), 1);
  EXPECT_EQ(dominant(ScreenPixel(image, w / 4, 3 * h / 4)), 2);
  Save("picture-turned");
}

// A 9,000 x 8,000 JPEG fitted from its reduced first decode: grey levels that rise by one every
// 16 rows of the picture, from 20 at the top, so a quarter of the way down (row 2,000) is at 145.
TEST_F(ScreenshotTest, ALargePhotoFittedFromItsPreview) {
  W().LoadFile(text::FromUtf8(BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-72mp.jpg"));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  const ui::ImageView& image = *Seam(W()).Image1;
  ASSERT_TRUE(image.Stretch());
  EXPECT_EQ(image.Picture().Width(), 4500);
  const std::uint32_t quarter = ScreenPixel(image, image.Width() / 2, image.Height() / 4);
  EXPECT_NEAR(static_cast<int>(quarter & 0xFF), 145, 4);
  EXPECT_EQ(quarter >> 16 & 0xFF, quarter & 0xFF) << "grey";
  Save("picture-large-fitted");
}

TEST_F(ScreenshotTest, AJapaneseTextAndADumpInTheFixedPitchFont) {
  EXPECT_EQ(ui::testing::ResolvedFontFamily(*Seam(W()).RichEdit1), "IPAGothic");
  Seam(W()).Btn_Resize->Click();  // mode 2: room for the dump's lines
  W().LoadFile(folder.Write("poem.txt",
                            "いろはにほへと　ちりぬるを\n"
                            "わかよたれそ　つねならむ\n"
                            "\tタブの後 / after a tab\n"
                            "ASCII と 全角 が 混ざる 行 0123456789\n"));
  Save("text-japanese");

  std::string bytes = "Hello, world! 12345\n";
  bytes += text::FromUtf8("音階とリズムと音色を選ぶ。ソ表能\\");
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  W().LoadFile(folder.Write("sample.dat", bytes));
  ASSERT_TRUE(Seam(W()).RichEdit1->Visible());
  Save("dump");
}

// A name without a CP932 form and with a tab: the title line shows it on one line, with "?"
// for what CP932 lacks and a mark for the tab.
TEST_F(ScreenshotTest, TheTitleOfANameWithoutACp932Form) {
  const std::string path = folder.Write("café\tsong 🎵.txt", "text");
  W().LoadFile(path);
  EXPECT_EQ(text::ToUtf8(Seam(W()).edtTitle->Text()), " caf?→song ?.txt --- " + folder.Path());
  Save("title-unusual-name");
}

// A line of 20,000 bytes, as a minified file has it, is one row: the rows below it hold only
// their own short lines, and End shows the line's end on the same row.
TEST_F(ScreenshotTest, ALongLineOnOneRow) {
  std::string line;
  while (line.size() < 20'000) line += "{\"key\":\"value\",\"n\":12345},";
  W().LoadFile(text::FromUtf8(folder.Write("minified.txt", line + "]\nend\n")));
  ASSERT_TRUE(ui::testing::WaitUntilShown(W()));
  const ui::TextView& view = *Seam(W()).RichEdit1;
  ASSERT_TRUE(view.Visible());
  const ui::testing::ScreenPoint at = ui::testing::ToScreen(view, 0, 0);
  const picture::Picture screen = capture::GrabScreen({at.x, at.y, at.x + view.Width() - 30, at.y + 80});
  const int lineHeight = 13 + 2;  // about: the rows are told apart by their middles
  // Whether any pixel of the band around the middle of row `row` is not the background.
  auto inked = [&](int row, int fromX) {
    const std::uint32_t background = screen.Pixel(1, 1);
    for (int y = 4 + row * lineHeight + 4; y < 4 + row * lineHeight + lineHeight - 4; ++y)
      for (int x = fromX; x < screen.Width(); ++x)
        if (screen.Pixel(x, y) != background) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 10)) << "the long line";
  EXPECT_FALSE(inked(1, 60)) << "no piece of the long line on the row of \"end\"";
  EXPECT_FALSE(inked(2, 10)) << "nothing below";
  Save("text-long-line");
  ui::testing::PressMoveKey(*Seam(W()).RichEdit1, ui::testing::MoveKey::EndOfLine);
  Save("text-long-line-end");
}

}  // namespace
