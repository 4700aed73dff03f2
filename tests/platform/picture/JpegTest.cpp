#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/error/Error.h"
#include "tests/platform/picture/PictureTestSupport.h"

namespace {

using namespace picturetest;

// Each channel of `actual` within `tolerance` of `expected`, alpha opaque.
void ExpectNear(QRgb actual, QRgb expected, int tolerance) {
  EXPECT_EQ(qAlpha(actual), 255);
  EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), tolerance) << Hex(actual) << " vs " << Hex(expected);
  EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), tolerance) << Hex(actual) << " vs " << Hex(expected);
  EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), tolerance) << Hex(actual) << " vs " << Hex(expected);
}

struct Case {
  const char* file;
  QRgb (*expected)(int x, int y);
};

// The centre of each 8x8 quadrant; lossy coding moves colours a little, CMYK a little more.
TEST(JpegLoad, ColourSpacesAndCodings) {
  const auto grey = [](int x, int y) {  // the luminance that the grey file was written with
    static const int level[2][2] = {{74, 141}, {63, 209}};
    const int v = level[y / 8][x / 8];
    return qRgb(v, v, v);
  };
  const Case cases[] = {
      {"jpeg-baseline.jpg", [](int x, int y) { return Quad(x, y, 16); }},
      {"jpeg-progressive.jpg", [](int x, int y) { return Quad(x, y, 16); }},
      {"jpeg-cmyk.jpg", [](int x, int y) { return Quad(x, y, 16); }},
      {"jpeg-scans100.jpg", [](int x, int y) { return Quad(x, y, 16); }},
      {"jpeg-grey.jpg", grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QImage image = Load(Fixture(c.file));
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int y : {4, 12})
      for (int x : {4, 12}) ExpectNear(image.pixel(x, y), c.expected(x, y), 6);
  }
}

TEST(JpegLoad, StopsAfterAHundredScans) {
  try {
    Load(Fixture("jpeg-scans101.jpg"));
    FAIL() << "a file of 101 scans loaded";
  } catch (const platform::PictureError& e) {
    EXPECT_NE(e.Message().find("スキャンが多すぎます"_sj), std::string::npos) << text::ToUtf8(e.Message());
  }
}

}  // namespace
