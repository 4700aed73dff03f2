#pragma once
// Files for the display tests: pictures made to measure and the small JPEG of the picture
// fixtures.
#include <cstdint>
#include <string>

#include "tests/support/TempDir.h"

namespace displaytest {

// A 24-bit Windows bitmap of w × h pixels, all of the colour 0xRRGGBB.
inline std::string Bmp(int w, int h, std::uint32_t rgb) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(h);
  std::string b;
  auto u16 = [&](std::uint32_t v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>((v >> 8) & 0xFF); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  u32(54 + pixelBytes), u32(0), u32(54);
  u32(40), u32(static_cast<std::uint32_t>(w)), u32(static_cast<std::uint32_t>(h)), u16(1), u16(24);
  u32(0), u32(pixelBytes), u32(2835), u32(2835), u32(0), u32(0);
  std::string row(rowBytes, '\0');
  for (int x = 0; x < w; ++x) {
    row[x * 3] = static_cast<char>(rgb & 0xFF);
    row[x * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);
    row[x * 3 + 2] = static_cast<char>((rgb >> 16) & 0xFF);
  }
  for (int y = 0; y < h; ++y) b += row;
  return b;
}

// A baseline JPEG of 16 × 16 pixels.
inline std::string Jpeg() {
  return testsupport::ReadAll(BYTETUNE_SOURCE_DIR "/tests/platform/picture/fixtures/jpeg-baseline.jpg");
}

}  // namespace displaytest
