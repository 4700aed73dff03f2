#pragma once
// Fixture paths, the patterns that fixtures/make-fixtures.sh draws, and small bitmap builders.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/picture/Picture.h"
#include "platform/picture/PictureQt.h"
#include "platform/text/Sjis.h"

namespace picturetest {

inline std::string Fixture(std::string_view name) {
  return std::string(BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/") + std::string(name);
}

inline QImage Load(const std::string& utf8Path) {
  return picture::ToQImage(picture::LoadFromFile(text::FromUtf8(utf8Path)));
}

using Pattern = std::function<QRgb(int x, int y)>;

// The eight colours of 0/255 channels.
inline QRgb Pure(int x, int y) {
  static const QRgb c[8] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 255, 0),
                            qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)};
  return x < 4 ? c[y % 8] : c[(x + y) % 8];
}
inline QRgb Rich(int x, int y) {
  return x < 4 ? qRgb(40 * y, 0, 255 - 40 * y) : qRgb(32 * x, 40 * y, 128);
}
inline QRgb Mono(int x, int y) { return (x + y) % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }
// The four quadrants of a square picture `size` pixels wide.
inline QRgb Quad(int x, int y, int size) {
  const bool right = x >= size / 2, bottom = y >= size / 2;
  return bottom ? (right ? qRgb(230, 220, 50) : qRgb(30, 60, 200))
                : (right ? qRgb(40, 180, 60) : qRgb(200, 40, 40));
}

inline std::string Hex(QRgb c) {
  char s[12];
  std::snprintf(s, sizeof s, "#%08X", c);
  return s;
}

// Every pixel of `image` equals `expected`, reported at the first mismatch.
inline void ExpectPixels(const QImage& image, int width, int height, const Pattern& expected) {
  ASSERT_EQ(image.width(), width);
  ASSERT_EQ(image.height(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (image.pixel(x, y) != expected(x, y)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << Hex(image.pixel(x, y)) << ", expected "
                      << Hex(expected(x, y));
        return;
      }
}

// Little-endian fields, for bitmaps and icons built by hand.
inline std::string U16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
inline std::string U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)) + U16(static_cast<std::uint16_t>(v >> 16)); }

// A 40-byte info header.
inline std::string InfoHeader(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression,
                              std::uint32_t colorsUsed = 0) {
  return U32(40) + U32(static_cast<std::uint32_t>(width)) + U32(static_cast<std::uint32_t>(height)) + U16(1) +
         U16(static_cast<std::uint16_t>(bitCount)) + U32(compression) + U32(0) + U32(0) + U32(0) +
         U32(colorsUsed) + U32(0);
}

// A BMP file: file header, then `dib` (info header and colour table) and `pixels`.
inline std::string BmpFile(const std::string& dib, const std::string& pixels) {
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + dib.size());
  return "BM" + U32(static_cast<std::uint32_t>(offset + pixels.size())) + U32(0) + U32(offset) + dib + pixels;
}

}  // namespace picturetest
