#pragma once
// Device-independent bitmaps: the body of a BMP file and of most icon entries. Every variant in
// common use: 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bit fields, rows stored top-down, and
// the OS/2 core header.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <span>

namespace files {
class FileStream;
}

namespace picture::detail {

using Bytes = std::span<const unsigned char>;

// What a bitmap's info header declares, checked.
struct DibHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;           // rows of the colour bitmap, always positive
  bool topDown = false;              // rows stored from the top (a negative height in the file)
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::size_t paletteOffset = 0;     // where the colour table starts, counted from the header
  std::size_t paletteEntrySize = 4;  // 3 with the OS/2 core header
  std::size_t paletteCount = 0;      // colour table entries that the header declares
  std::uint32_t masks[4] = {};       // red, green, blue, alpha of bit fields
};

// Reads the info header at the start of `dib` and checks it, its size included, against the
// loader's limits. An icon's header counts the colour bitmap and the AND mask in its height.
// Raises platform::PictureError.
DibHeader ReadDibHeader(Bytes dib, bool icon);

// The pixel rows of a bitmap left in its file: `dibStart` is where the bitmap starts in the file.
struct FilePixels {
  files::FileStream& stream;
  std::int64_t dibStart;
  std::int64_t fileSize;
};

// Decodes the bitmap in `dib` (borrowed). `pixelOffset` is where the pixel rows start within
// `dib`, 0 for right after the colour table. An icon's AND mask, which follows its pixels, makes
// pixels transparent unless the icon has an alpha channel of its own. The result is RGB32, or
// ARGB32 for icons and bitmaps with an alpha channel. With `file`, `dib` holds the bitmap up to
// its pixels and the pixels are read from the file, row by row into the image. Raises
// platform::PictureError, and the file layer's errors.
QImage DecodeDib(Bytes dib, std::size_t pixelOffset, bool icon, const FilePixels* file = nullptr);

}  // namespace picture::detail
