// Fixtures made by real writers render at their natural size with their shapes, colours, text
// and bitmaps where they belong.
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error/Error.h"
#include "tests/platform/picture/metafile/MetafileTestSupport.h"

namespace metafiletest {
namespace {

constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
               kBlack = 0x000000, kYellow = 0xFFFF00, kMagenta = 0xFF00FF, kCyan = 0x00FFFF,
               kGrey = 0x808080;

struct FixtureCase {
  const char* file;
  int width, height;
  std::vector<Probe> probes;
};

class RenderFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RenderFixture, HasItsSizeAndPixels) {
  const FixtureCase& c = GetParam();
  const QImage image = Render(Fixture(c.file), IsWmf(c.file));
  ASSERT_EQ(image.width(), c.width);
  ASSERT_EQ(image.height(), c.height);
  for (const Probe& p : c.probes) Check(image, p);
}

const FixtureCase kFixtures[] = {
    {"shapes.emf", 200, 100,
     {Clear(5, 5), All(35, 25, kRed), All(100, 30, kBlue), Some(QRect(68, 28, 4, 4), kBlack),
      All(170, 35, kGreen), All(100, 55, kRed),
      // the cross hatch over the opaque background colour
      Some(QRect(10, 65, 50, 30), kYellow), Some(QRect(10, 65, 50, 30), kBlack),
      // a pie of the upper right quarter, a chord of the right half
      All(97, 73, kMagenta), Clear(83, 87), All(150, 80, kCyan), Clear(130, 80),
      All(182, 77, kGrey), Clear(QRect(170, 60, 1, 1))}},
    {"clip-path.emf", 300, 100,
     {All(20, 20, kRed), Clear(50, 50), Clear(95, 50), Clear(5, 5),  // intersected, excluded
      All(150, 30, kBlue), Clear(115, 75),                            // filled path
      All(250, 50, kGreen), Clear(205, 5),                            // clip path
      All(150, 92, kMagenta),                                         // stroked path
      All(220, 96, kBlack), Clear(250, 96)}},                         // clip region
    {"text.emf", 200, 60,
     {Some(QRect(10, 5, 36, 22), kBlack), Some(QRect(46, 5, 60, 22), kBlack),
      Clear(QRect(0, 0, 9, 40)), Clear(QRect(110, 0, 90, 20)),
      Some(QRect(120, 30, 60, 25), kYellow), Some(QRect(120, 30, 60, 25), kRed),
      All(35, 50, kGreen)}},
    {"mapping.emf", 200, 100,
     {All(30, 30, kRed), Clear(55, 55), All(75, 75, kBlue), All(140, 40, kGreen),
      Clear(115, 15), All(170, 80, kMagenta), Clear(145, 80)}},
    {"bitmaps.emf", 200, 100,
     {All(20, 20, kRed), All(40, 20, kGreen), All(20, 40, kBlue), All(40, 40, kWhite),
      All(70, 20, kYellow), All(90, 20, kMagenta), All(125, 25, kCyan),
      Some(QRect(150, 10, 40, 40), kBlack), Some(QRect(150, 10, 40, 40), kWhite),
      {Probe::kAll, QRect(10, 60, 1, 1), kRed}, {Probe::kAll, QRect(11, 61, 1, 1), kWhite},
      Clear(QRect(13, 60, 3, 3))}},
    {"shapes.wmf", 200, 100,
     {Clear(5, 5), All(35, 25, kRed), All(100, 30, kBlue), All(170, 35, kGreen),
      All(20, 70, kMagenta), All(50, 70, kMagenta), Clear(35, 70), All(97, 73, kCyan),
      All(130, 77, kGrey), Clear(150, 77), All(170, 80, kBlue)}},
    {"text-sjis.wmf", 200, 60,
     {Some(QRect(10, 5, 20, 22), kBlue), Some(QRect(130, 5, 20, 22), kBlue),
      Clear(QRect(152, 0, 48, 30)), Some(QRect(10, 35, 40, 22), kRed)}},
    // Deleting the palette frees its slot for the red brush; the region clips the blue fill.
    {"objects.wmf", 120, 80,
     {All(95, 20, kRed), All(20, 20, kBlue), All(60, 20, kBlue), Clear(40, 20), Clear(100, 35),
      All(15, 50, kRed), All(35, 50, kGreen), All(15, 70, kBlue), All(35, 70, kWhite)}},
    {"window-extent.wmf", 120, 80, {All(90, 60, kGreen), Clear(30, 20)}},
    {"office-drawing.emf", 188, 88,
     {All(40, 24, kRed), All(143, 23, kBlue), Clear(110, 20),
      Some(QRect(2, 56, 100, 24), 0x008000)}},
    {"office-drawing.wmf", 188, 88,
     {All(40, 24, kRed), All(143, 23, kBlue), Clear(110, 20),
      Some(QRect(2, 56, 100, 24), 0x008000)}},
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

INSTANTIATE_TEST_SUITE_P(Fixtures, RenderFixture, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(Render, SkipsRecordsItDoesNotKnow) {
  // A made-up record type between the records of a real file changes nothing.
  Bytes bytes = Fixture("shapes.emf");
  const QImage plain = Render(bytes, false);
  const Bytes unknown = EmfRecord(9999, {1, 2, 3});
  bytes.insert(bytes.begin() + 108, unknown.begin(), unknown.end());
  Patch32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(Render(bytes, false), plain);

  Bytes wmf = Fixture("shapes.wmf");
  const QImage plainWmf = Render(wmf, true);
  const Bytes unknownWmf = WmfRecord(0x0999, {1, 2});
  wmf.insert(wmf.begin() + 40, unknownWmf.begin(), unknownWmf.end());
  Patch32(wmf, 28, static_cast<std::uint32_t>((wmf.size() - 22) / 2));
  EXPECT_EQ(Render(wmf, true), plainWmf);
}

TEST(Render, ClipPathReachingFarOutsideTheCanvasStillClips) {
  // Regression test: Qt made an empty region (and leaked) from a polygon millions of pixels
  // wide, so the clip hid everything. The triangle covers the whole canvas.
  const std::uint32_t far = 2'000'000'000;
  const Bytes bytes = metafiletest::Emf(
      64, 64,
      {EmfRecord(59, {}), EmfRecord(3, {0, 0, far, far, 3, 0, 0, far, 0, 0, far}),
       EmfRecord(60, {}), EmfRecord(67, {5}), EmfRecord(39, {1, 0, 0x0000FF, 0}),
       EmfRecord(37, {1}), EmfRecord(37, {0x80000008}), EmfRecord(43, {0, 0, 64, 64})});
  const QImage image = Render(bytes, false);
  Check(image, All(3, 3, kRed));
  Check(image, All(60, 60, kRed));
}

TEST(Render, RoundClipOfOneRectangleARowIsDrawnOnTheLargestSquareCanvas) {
  // The painter reserves rectangles × rows of spans for a clip: for a round clip, the square of
  // its height. At 4,096 rows that is within what it is given.
  const Bytes bytes = metafiletest::Emf(
      4096, 4096,
      {EmfRecord(59, {}), EmfRecord(42, {0, 0, 4096, 4096}), EmfRecord(60, {}), EmfRecord(67, {5}),
       EmfRecord(39, {1, 0, 0x0000FF, 0}), EmfRecord(37, {1}), EmfRecord(37, {0x80000008}),
       EmfRecord(43, {0, 0, 4096, 4096})});
  const QImage image = Render(bytes, false);
  Check(image, All(2048, 2048, kRed));
  Check(image, All(2048, 3, kRed));
  Check(image, Clear(3, 3));
  Check(image, Clear(4092, 4092));
}

// A font record of the given logical height and face "IPAGothic".
Bytes FontRecord(std::uint32_t index, std::int32_t height) {
  Bytes face;
  for (char c : std::string("IPAGothic")) Put16(face, std::uint32_t(c));
  face.resize(64, 0);
  face.resize(face.size() + 228, 0);  // the rest of the extended font record
  return EmfRecord(82, {index, std::uint32_t(height), 0, 0, 0, 400, 0, 0}, face);
}

// Wide characters at a logical reference point; with `zeroAdvances`, all on that point.
Bytes TextRecord(int x, int y, const std::u16string& text, bool zeroAdvances = false) {
  Bytes chars;
  for (char16_t c : text) Put16(chars, c);
  if (chars.size() % 4) Put16(chars, 0);
  const std::uint32_t dxAt = zeroAdvances ? 76 + std::uint32_t(chars.size()) : 0;
  if (zeroAdvances) chars.resize(chars.size() + 4 * text.size(), 0);
  return EmfRecord(84, {0, 0, 0, 0, 1, 0, 0, std::uint32_t(x), std::uint32_t(y),
                        std::uint32_t(text.size()), 76, 0, 0, 0, 0, 0, dxAt},
                   chars);
}

TEST(Render, HugeFontIsDrawnWithinTheCanvasOnly) {
  // Regression test: a font a billion units high went through Qt's glyph cache, which asked for
  // gigabytes. The black square's outline now covers the small canvas and nothing more.
  const Bytes bytes = metafiletest::Emf(
      64, 64, {FontRecord(1, -1'000'000'000), EmfRecord(37, {1}), EmfRecord(18, {1}),
               EmfRecord(22, {24}), TextRecord(-3000, 8000, u"\u25A0")});
  Check(Render(bytes, false), All(32, 32, kBlack));
}

TEST(Render, ManyCharactersOnOneSpotAreRefusedByTheWorkLimit) {
  // Thousands of large characters drawn over each other: each costs its area, so the record is
  // refused instead of painting the same pixels 30,000 times.
  std::u16string text;
  for (int i = 0; i < 30000; ++i) text.push_back(char16_t(0x4E00 + i % 20000));
  const Bytes bytes = metafiletest::Emf(
      256, 256, {FontRecord(1, -200), EmfRecord(37, {1}), EmfRecord(18, {1}),
                 EmfRecord(22, {0}), TextRecord(0, 0, text, true)});
  EXPECT_THROW(Render(bytes, false), platform::PictureError);
}

}  // namespace
}  // namespace metafiletest
