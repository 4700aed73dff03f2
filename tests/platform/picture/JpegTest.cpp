#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/error/Error.h"
#include "tests/platform/picture/PictureTestSupport.h"
#include "tests/support/TempDir.h"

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

TEST(JpegLoad, ArithmeticCoding) {
  for (const char* file : {"jpeg-arith.jpg", "jpeg-arith-progressive.jpg"}) {
    SCOPED_TRACE(file);
    const QImage image = Load(Fixture(file));
    ASSERT_EQ(image.size(), QSize(64, 64));
    for (int y : {8, 56})
      for (int x : {8, 56}) ExpectNear(image.pixel(x, y), Quad(x, y, 64), 6);
  }
}

void ExpectRefused(const std::string& path, const char* reason) {
  try {
    Load(path);
    ADD_FAILURE() << path << " loaded";
  } catch (const platform::PictureError& e) {
    EXPECT_NE(e.Message().find(text::FromUtf8(reason)), std::string::npos) << text::ToUtf8(e.Message());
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

// A hundred near-empty arithmetic-coded scans over 16,384 x 4,096 pixels in 2 KB: within the
// scan and size limits, but each scan is a pass over millions of blocks.
TEST(JpegLoad, RefusesMoreDecodingWorkThanTheBudget) {
  ExpectRefused(Fixture("jpeg-arith-scans100-large.jpg"), "手間がかかりすぎます");
}

// `jpeg` with its last scan's coded data cut in the middle and the end marker kept.
std::string CutBeforeEndMarker(const std::string& jpeg) {
  const std::size_t sos = jpeg.rfind("\xFF\xDA");
  const std::size_t start = sos + 2 + (static_cast<unsigned char>(jpeg[sos + 2]) << 8 | static_cast<unsigned char>(jpeg[sos + 3]));
  return jpeg.substr(0, (start + jpeg.size() - 2) / 2) + "\xFF\xD9";
}

// Arithmetic-coded data that stops early is continued with zero bits, without a warning from
// the decoder: the rows after the cut would be made up.
TEST(JpegLoad, RefusesArithmeticCodedDataThatEndsEarly) {
  testsupport::TempDir dir;
  const std::string arith = testsupport::ReadAll(Fixture("jpeg-arith.jpg"));
  const std::string progressive = testsupport::ReadAll(Fixture("jpeg-arith-progressive.jpg"));
  // The progressive file without its later scans keeps every row (only detail is lost) ...
  const std::string firstScanOnly = progressive.substr(0, progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2));
  ASSERT_NE(firstScanOnly.size(), progressive.size());
  EXPECT_EQ(Load(dir.Write("first-scan.jpg", firstScanOnly + "\xFF\xD9")).size(), QSize(64, 64));
  // ... but the first scan cut short loses rows, as does the sequential file.
  const std::string cutFirstScan = CutBeforeEndMarker(firstScanOnly + "\xFF\xD9");
  ExpectRefused(dir.Write("cut-first-scan.jpg", cutFirstScan), "途中で終わっています");
  ExpectRefused(dir.Write("cut.jpg", CutBeforeEndMarker(arith)), "途中で終わっています");
}

// Warnings after which every row is still decoded: the picture is shown as coded.
TEST(JpegLoad, ShowsPicturesWithBenignWarnings) {
  const std::string baseline = testsupport::ReadAll(Fixture("jpeg-baseline.jpg"));
  std::string strayBytes = baseline;  // JWRN_EXTRANEOUS_DATA: two bytes before the scan's marker
  strayBytes.insert(strayBytes.find("\xFF\xDA"), "\x12\x34");
  std::string spectral = baseline;  // JWRN_NOT_SEQUENTIAL: a sequential scan claiming Se = 62
  const std::size_t sos = spectral.find("\xFF\xDA");
  const std::size_t se = sos + 4 + 1 + 2 * static_cast<unsigned char>(spectral[sos + 4]) + 1;
  ASSERT_EQ(static_cast<unsigned char>(spectral[se]), 63);
  spectral[se] = 62;
  std::string jfif = baseline;  // JWRN_JFIF_MAJOR: JFIF version 2.01
  const std::size_t app0 = jfif.find("JFIF");
  ASSERT_NE(app0, std::string::npos);
  jfif[app0 + 5] = 2;
  testsupport::TempDir dir;
  for (const auto& [name, bytes] : {std::pair{"stray.jpg", strayBytes}, {"spectral.jpg", spectral}, {"jfif.jpg", jfif}}) {
    SCOPED_TRACE(name);
    const QImage image = Load(dir.Write(name, bytes));
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int y : {4, 12})
      for (int x : {4, 12}) ExpectNear(image.pixel(x, y), Quad(x, y, 16), 6);
  }
}

// Each of the eight orientations holds the 32x16 quads turned or mirrored; all show them upright.
TEST(JpegLoad, TurnsThePictureUprightByItsExifOrientation) {
  const auto wide = [](int x, int y) {
    return y < 8 ? (x < 16 ? qRgb(200, 40, 40) : qRgb(40, 180, 60)) : (x < 16 ? qRgb(30, 60, 200) : qRgb(230, 220, 50));
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QImage image = Load(Fixture("jpeg-orientation" + std::to_string(orientation) + ".jpg"));
    ASSERT_EQ(image.size(), QSize(32, 16));
    for (int y : {3, 12})
      for (int x : {4, 27}) ExpectNear(image.pixel(x, y), wide(x, y), 8);
  }
}

// The orientation written as each integer type of a TIFF field, in either byte order, as some
// cameras write it in place of a SHORT: all are honoured. A type that is no integer is not.
TEST(JpegLoad, TakesTheExifOrientationInAnyIntegerType) {
  const std::string turned = testsupport::ReadAll(Fixture("jpeg-orientation6.jpg"));
  ASSERT_EQ(turned.substr(2, 2), "\xFF\xE1");
  const std::size_t app1End = 4 + (static_cast<unsigned char>(turned[4]) << 8 | static_cast<unsigned char>(turned[5]));
  // An APP1 marker whose Exif block has one entry: the orientation 6 as `type`, its 4 bytes of
  // value (`big`: big-endian) holding the number in the type's size.
  const auto withOrientation = [&](std::uint16_t type, bool big) {
    const auto u16 = [big](unsigned v) {
      return big ? std::string{static_cast<char>(v >> 8), static_cast<char>(v)} : U16(static_cast<std::uint16_t>(v));
    };
    const auto u32 = [&](unsigned v) { return big ? u16(v >> 16) + u16(v & 0xFFFF) : U32(v); };
    const int size = type == 1 || type == 6 ? 1 : type == 3 || type == 8 ? 2 : 4;
    const std::string value = size == 1 ? std::string("\x06\0\0\0", 4) : size == 2 ? u16(6) + u16(0) : u32(6);
    const std::string tiff = (big ? "MM" : "II") + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(type) + u32(1) +
                             value + u32(0);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;  // a marker's length is always big-endian
    return turned.substr(0, 2) + "\xFF\xE1" + std::string{static_cast<char>(length >> 8), static_cast<char>(length)} +
           body + turned.substr(app1End);
  };
  struct Case {
    const char* name;
    std::uint16_t type;
    bool honoured;
  } const cases[] = {
      {"BYTE", 1, true}, {"SHORT", 3, true}, {"LONG", 4, true}, {"SBYTE", 6, true},
      {"SSHORT", 8, true}, {"SLONG", 9, true}, {"RATIONAL", 5, false}, {"UNDEFINED", 7, false},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases)
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
      const QImage image = Load(dir.Write("turned.jpg", withOrientation(c.type, big)));
      // Stored as 16 x 32; upright it is the 32 x 16 quads.
      ASSERT_EQ(image.size(), c.honoured ? QSize(32, 16) : QSize(16, 32));
      if (c.honoured) ExpectNear(image.pixel(27, 12), qRgb(230, 220, 50), 8);
    }
}

// 9,000 x 8,000 pixels is over the area limit: decoded at half size, every row in its grey.
TEST(JpegLoad, DecodesAPictureOverTheAreaLimitReduced) {
  const QImage image = Load(Fixture("jpeg-72mp.jpg"));
  ASSERT_EQ(image.size(), QSize(4500, 4000));
  for (int y : {0, 7, 8, 1234, 3999}) {
    const int level = (2 * y) / 16 % 200 + 20;
    for (int x : {0, 2000, 4499}) ExpectNear(image.pixel(x, y), qRgb(level, level, level), 3);
  }
}

// Comment segments of 65,000 bytes each in front of the frame: the file is read in several
// pieces, and segments are skipped across the pieces' ends.
TEST(JpegLoad, ReadsAFileOfManyPieces) {
  const std::string baseline = testsupport::ReadAll(Fixture("jpeg-baseline.jpg"));
  std::string comment = "\xFF\xFE";
  comment += static_cast<char>(65002 >> 8);
  comment += static_cast<char>(65002 & 0xFF);
  comment += std::string(65000, 'c');
  testsupport::TempDir dir;
  const QImage image = Load(dir.Write("comments.jpg", baseline.substr(0, 2) + comment + comment + comment + baseline.substr(2)));
  ASSERT_EQ(image.size(), QSize(16, 16));
  for (int y : {4, 12})
    for (int x : {4, 12}) ExpectNear(image.pixel(x, y), Quad(x, y, 16), 6);
}

}  // namespace
