#include "platform/picture/Orientation.h"

#include <QTransform>

#include <cstdint>
#include <cstring>

#include "platform/error/Error.h"

namespace picture::detail {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
// The integer types of a TIFF field, by their sizes. The tag is a SHORT, but some cameras write
// it as a LONG or SLONG, and any of them holds the same number.
enum : std::uint16_t { kByte = 1, kShort = 3, kLong = 4, kSignedByte = 6, kSignedShort = 8, kSignedLong = 9 };

// A TIFF field in the block's own byte order.
struct Tiff {
  const unsigned char* data;
  std::size_t size;
  bool bigEndian;

  bool Has(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
  std::uint16_t U16(std::size_t at) const {
    return bigEndian ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1])
                     : static_cast<std::uint16_t>(data[at + 1] << 8 | data[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    return bigEndian ? std::uint32_t{U16(at)} << 16 | U16(at + 2) : std::uint32_t{U16(at + 2)} << 16 | U16(at);
  }
};

}  // namespace

int ExifOrientation(const unsigned char* app1, std::size_t size) {
  constexpr std::size_t kSignature = 6;  // "Exif\0\0"
  if (size < kSignature + 8 || std::memcmp(app1, "Exif\0\0", kSignature) != 0) return 1;
  Tiff t{app1 + kSignature, size - kSignature, false};
  if (std::memcmp(t.data, "MM", 2) == 0) t.bigEndian = true;
  else if (std::memcmp(t.data, "II", 2) != 0) return 1;
  if (t.U16(2) != 42) return 1;
  const std::uint32_t ifd = t.U32(4);  // the first image's directory
  if (!t.Has(ifd, 2)) return 1;
  const std::uint16_t count = t.U16(ifd);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * std::size_t{i};
    if (!t.Has(entry, 12)) return 1;
    if (t.U16(entry) != kOrientationTag) continue;
    if (t.U32(entry + 4) != 1) return 1;
    // One number of any of them fits in the entry, in its first bytes.
    std::int64_t value = 0;
    switch (t.U16(entry + 2)) {
      case kByte: value = t.data[entry + 8]; break;
      case kSignedByte: value = static_cast<std::int8_t>(t.data[entry + 8]); break;
      case kShort: value = t.U16(entry + 8); break;
      case kSignedShort: value = static_cast<std::int16_t>(t.U16(entry + 8)); break;
      case kLong: value = t.U32(entry + 8); break;
      case kSignedLong: value = static_cast<std::int32_t>(t.U32(entry + 8)); break;
      default: return 1;
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

QImage Orient(QImage image, int orientation) {
  // Each orientation as the stored picture's turn clockwise, then a mirror of the result.
  int degrees = 0;
  bool mirrorX = false, mirrorY = false;
  switch (orientation) {
    case 2: mirrorX = true; break;
    case 3: degrees = 180; break;
    case 4: mirrorY = true; break;
    case 5: degrees = 90, mirrorX = true; break;
    case 6: degrees = 90; break;
    case 7: degrees = 270, mirrorX = true; break;
    case 8: degrees = 270; break;
    default: return image;
  }
  if (degrees != 0) image = image.transformed(QTransform().rotate(degrees));
  if (mirrorX || mirrorY) image = std::move(image).mirrored(mirrorX, mirrorY);
  if (image.isNull()) throw platform::PictureError("画像を展開するためのメモリが足りません。"_sj);
  return image;
}

}  // namespace picture::detail
