#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/error/Error.h"
#include "tests/platform/picture/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace picturetest;

struct Variant {
  const char* file;
  Pattern pattern;
};

TEST(BmpLoad, EveryVariantGivesThePixelsOfItsPattern) {
  const auto richWithAlpha = [](int x, int y) {
    return x < 4 ? Rich(x, y) : (Rich(x, y) & 0x00FFFFFFu) | 127u << 24;
  };
  const Variant variants[] = {
      {"bmp-pal1.bmp", Mono},      {"bmp-pal4.bmp", Pure},        {"bmp-pal8.bmp", Rich},
      {"bmp-rle8.bmp", Rich},      {"bmp-core4.bmp", Pure},       {"bmp-rgb24.bmp", Rich},
      {"bmp-rgb555.bmp", Pure},    {"bmp-rgb565.bmp", Pure},      {"bmp-argb32.bmp", richWithAlpha},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.file);
    ExpectPixels(Load(Fixture(v.file)), 8, 6, v.pattern);
  }
}

// Regression test: a negative height means rows stored from the top.
TEST(BmpLoad, TopDownRowsComeOutUpright) {
  std::string bytes = testsupport::ReadAll(Fixture("bmp-rgb24.bmp"));
  const std::size_t offset = 54, stride = 24;
  std::string flipped = bytes.substr(0, offset);
  for (int row = 5; row >= 0; --row) flipped += bytes.substr(offset + stride * row, stride);
  flipped.replace(22, 4, U32(static_cast<std::uint32_t>(-6)));
  testsupport::TempDir dir;
  ExpectPixels(Load(dir.Write("topdown.bmp", flipped)), 8, 6, Rich);
}

// Headers that ImageMagick does not write: 32-bit and 16-bit pixels without bit fields.
TEST(BmpLoad, PlainSixteenAndThirtyTwoBitPixels) {
  testsupport::TempDir dir;
  // 32 bits: B G R and an unused byte that must not become transparency.
  const std::string rgb32 = BmpFile(InfoHeader(2, 1, 32, 0), std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8));
  ExpectPixels(Load(dir.Write("rgb32.bmp", rgb32)), 2, 1, [](int x, int) {
    return x == 0 ? qRgb(0x30, 0x20, 0x10) : qRgb(0x60, 0x50, 0x40);
  });
  // 16 bits are 5-5-5: pure red, then green at half (15 of 31).
  const std::string rgb16 = BmpFile(InfoHeader(2, 1, 16, 0), U16(0x7C00) + U16(15 << 5));
  ExpectPixels(Load(dir.Write("rgb16.bmp", rgb16)), 2, 1, [](int x, int) {
    return x == 0 ? qRgb(255, 0, 0) : qRgb(0, 15 * 255 / 31, 0);
  });
}

// RLE4 by hand (no tool at hand writes it): a run, an absolute run, end of line, a delta, a run
// that reaches past the right edge, end of bitmap. Colour 0 fills what the runs skip.
TEST(BmpLoad, Rle4RunsAbsoluteRunsDeltasAndClipping) {
  std::string palette;
  const QRgb colours[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  for (QRgb c : colours) palette += {static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)), static_cast<char>(qRed(c)), 0};
  const std::string runs = std::string("\x03\x12", 2)                // bottom row: 1 2 1
                           + std::string("\x00\x03\x23\x10", 4)      // absolute: 2 3 1, padded
                           + std::string("\x00\x00", 2)              // end of line
                           + std::string("\x00\x02\x02\x01", 4)      // delta: right 2, up 1
                           + std::string("\x09\x33", 2)              // 3s from x 2, clipped at 6
                           + std::string("\x00\x01", 2);             // end of bitmap
  const std::string file = BmpFile(InfoHeader(6, 3, 4, 2, 4) + palette, runs);
  testsupport::TempDir dir;
  const char* rows[3] = {"..3333", "......", "121231"};  // top to bottom
  ExpectPixels(Load(dir.Write("rle4.bmp", file)), 6, 3, [&](int x, int y) {
    const char c = rows[y][x];
    return colours[c == '.' ? 0 : c - '0'];
  });
}

// Colours past the colour table show black rather than reading beyond it.
TEST(BmpLoad, IndexPastTheColourTableIsBlack) {
  const std::string file = BmpFile(InfoHeader(2, 1, 8, 0, 1) + std::string("\xFF\xFF\xFF\x00", 4),
                                   std::string("\x00\xC8\x00\x00", 4));
  testsupport::TempDir dir;
  ExpectPixels(Load(dir.Write("short-table.bmp", file)), 2, 1, [](int x, int) {
    return x == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  });
}

}  // namespace
