// Saving a picture as a 24-bit Windows bitmap, bottom-up, uncompressed.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/LittleEndian.h"
#include "platform/picture/Picture.h"
#include "platform/picture/PictureQt.h"

namespace picture {

// Builds the whole file in memory before writing, so an empty or oversized picture throws before
// `path` is touched. Alpha is dropped, not blended.
void SaveBmp(const Picture& picture, const text::String& path) {
  using files::PutU16;
  using files::PutU32;
  const QImage& source = ToQImage(picture);
  if (source.isNull()) throw platform::PictureError("保存する画像がありません。"_sj);
  // The pixel loop reads rows as 32-bit QRgb values, so a picture in any other layout has to be
  // converted first.
  const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
  const std::uint64_t width = static_cast<std::uint64_t>(image.width());
  const std::uint64_t height = static_cast<std::uint64_t>(image.height());
  // Each row is rounded up to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) &
  // ~3 gives 16.
  const std::uint64_t stride = (width * 3 + 3) & ~std::uint64_t{3};
  constexpr std::uint32_t kHeaders = 14 + 40;
  const std::uint64_t total = kHeaders + stride * height;
  // Must come before the casts below, which would silently cut a larger size to 32 bits, and
  // before the memory is reserved.
  if (total > std::numeric_limits<std::uint32_t>::max())
    throw platform::PictureError("画像が大きすぎてビットマップとして保存できません。"_sj);
  constexpr std::uint32_t kPixelsPerMeter = 3780;  // 96 dpi, the screen's resolution

  std::vector<unsigned char> out;
  out.reserve(total);
  // File header.
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<std::uint32_t>(total));
  PutU32(out, 0);
  PutU32(out, kHeaders);
  // Info header.
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width));
  // A positive height means that the bottom row comes first, hence the `height - 1 - y` in the
  // loop.
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU16(out, 1);   // planes
  PutU16(out, 24);  // bits per pixel
  PutU32(out, 0);   // uncompressed
  PutU32(out, static_cast<std::uint32_t>(stride * height));
  PutU32(out, kPixelsPerMeter);
  PutU32(out, kPixelsPerMeter);
  PutU32(out, 0);  // colours used
  PutU32(out, 0);  // colours important
  // The loop writes only width * 3 bytes of each row, so the padding keeps the zeros set here.
  out.resize(total);  // the rows, zero padding included
  for (std::uint64_t y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(height - 1 - y)));
    unsigned char* dst = out.data() + kHeaders + stride * y;
    for (std::uint64_t x = 0; x < width; ++x, dst += 3) {
      dst[0] = static_cast<unsigned char>(qBlue(row[x]));
      dst[1] = static_cast<unsigned char>(qGreen(row[x]));
      dst[2] = static_cast<unsigned char>(qRed(row[x]));
    }
  }
  files::ReplaceFile(path, out.data(), out.size());
}

}  // namespace picture
