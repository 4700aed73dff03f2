#include "platform/picture/metafile/Bitmaps.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/picture/Dib.h"

namespace picture::metafile {
namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kBiRgb = 0, kBiJpeg = 4, kBiPng = 5;

// Sets the alpha of a 32-bit bitmap's pixels from the fourth byte of its rows.
void TakeAlpha(QImage& image, const unsigned char* rows, bool bottomUp) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(bottomUp ? h - 1 - y : y));
    const unsigned char* src = rows + std::size_t(4) * w * y;
    for (int x = 0; x < w; ++x) line[x] = (line[x] & 0x00FFFFFFu) | QRgb(src[4 * x + 3]) << 24;
  }
}

// Blits copy colours only: an alpha channel that the decoder found is dropped.
void MakeOpaque(QImage& image) {
  if (!image.hasAlphaChannel()) return;
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] |= 0xFF000000u;
  }
  image.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace

std::optional<Dib> DecodeDib(const Reader& info, const Reader& bits, bool paletteIndices,
                             Budget& budget, DibOptions options) {
  if (paletteIndices) return std::nullopt;
  const std::uint32_t headerSize = info.U32(0);
  const bool core = headerSize == kCoreHeaderSize;
  const std::uint32_t compression = !core && headerSize >= 20 ? info.U32(16) : kBiRgb;
  if (compression == kBiJpeg || compression == kBiPng) return std::nullopt;
  const std::int64_t storedHeight = core ? info.U16(6) : info.I32(8);
  const bool bottomUp = storedHeight > 0;
  const std::int64_t fullHeight = storedHeight < 0 ? -storedHeight : storedHeight;

  // The decoder takes header, colour table and rows as one block; records that keep them
  // apart, and bands of scans (whose header is given the band's height), get a joined copy.
  std::vector<unsigned char> joined;
  detail::Bytes block;
  const bool band = options.rows >= 0 && options.rows < fullHeight;
  if (bits.Data() == info.Data() + info.Size() && !band) {
    block = detail::Bytes(info.Data(), info.Size() + bits.Size());
  } else {
    joined.assign(info.Data(), info.Data() + info.Size());
    joined.insert(joined.end(), bits.Data(), bits.Data() + bits.Size());
    if (band) {
      if (options.rows <= 0) return std::nullopt;
      const std::uint32_t rows = std::uint32_t(bottomUp ? options.rows : -options.rows);
      const std::size_t at = core ? 6 : 8;
      for (std::size_t i = 0; i < (core ? 2u : 4u); ++i) joined[at + i] = (rows >> (8 * i)) & 0xFF;
    }
    block = detail::Bytes(joined);
  }
  const detail::DibHeader header = detail::ReadDibHeader(block, false);
  budget.BitmapPixels(std::uint64_t(header.width) * std::uint64_t(header.height));
  QImage image = detail::DecodeDib(block, info.Size(), false);
  if (options.keepAlpha && header.bitCount == 32 && header.compression == kBiRgb) {
    TakeAlpha(image, block.data() + info.Size(), bottomUp);
  } else if (!options.keepAlpha) {
    MakeOpaque(image);
  }
  return Dib{std::move(image), bottomUp, int(fullHeight)};
}

std::optional<Dib> DecodePackedDib(const Reader& packed, bool paletteIndices, Budget& budget) {
  if (paletteIndices) return std::nullopt;
  // Where the rows start: after the header, the masks that follow a 40-byte header, and the
  // colour table.
  const std::uint32_t headerSize = packed.U32(0);
  const bool core = headerSize == kCoreHeaderSize;
  const int bitCount = core ? packed.U16(10) : packed.U16(14);
  const std::uint32_t compression = !core && headerSize >= 20 ? packed.U32(16) : kBiRgb;
  const std::uint32_t used = !core && headerSize >= 36 ? packed.U32(32) : 0;
  std::uint64_t infoSize = headerSize;
  if (headerSize == 40 && (compression == 3 || compression == 6)) infoSize += compression == 6 ? 16 : 12;
  std::uint64_t colors = std::min<std::uint32_t>(used, 256);
  if (bitCount >= 1 && bitCount <= 8) {
    const std::uint32_t full = 1u << bitCount;
    colors = used == 0 || used > full ? full : used;
  }
  infoSize += colors * (core ? 3 : 4);
  if (infoSize > packed.Size()) Broken("ビットマップのヘッダー");
  return DecodeDib(packed.Sub(0, std::size_t(infoSize)), packed.From(std::size_t(infoSize)),
                   false, budget);
}

}  // namespace picture::metafile
