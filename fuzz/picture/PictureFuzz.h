#pragma once
// What every picture decoder must do with any bytes: refuse them with a reason, or give a
// picture within the loader's limits whose every pixel comes from the file, so that two
// decodings over differently filled heaps agree to the last pixel.
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/support/HeapFill.h"
#include "platform/error/Error.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Limits.h"

namespace fuzzpicture {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "picture decoder: %s\n", what);
  std::abort();
}

// The outcome of one decoding: the picture, or the reason given for refusing the data.
struct Outcome {
  std::optional<QImage> image;
  std::string reason;
};

template <class Decoder>
Outcome DecodeWith(unsigned char fill, Decoder decode, picture::detail::Bytes bytes) {
  Outcome out;
  fuzzsupport::WithHeapFilled(fill, [&] {
    try {
      out.image = decode(bytes);
    } catch (const platform::PictureError& e) {
      out.reason = e.Message();
    }
  });
  return out;
}

// Reads every pixel of both pictures: they must be the same.
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth()) / 8;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) return false;
  return true;
}

template <class Decoder>
void Check(const std::uint8_t* data, std::size_t size, Decoder decode) {
  const picture::detail::Bytes bytes(data, size);
  const Outcome first = DecodeWith(0x00, decode, bytes);
  const Outcome second = DecodeWith(0xFF, decode, bytes);
  if (first.image.has_value() != second.image.has_value() || first.reason != second.reason)
    Fail("the outcome depends on uninitialised memory");
  if (!first.image) {
    if (first.reason.empty()) Fail("a refusal without a reason");
    return;
  }
  const QImage& image = *first.image;
  using picture::detail::kMaxPixels;
  using picture::detail::kMaxSide;
  if (image.isNull()) Fail("an empty picture instead of a refusal");
  if (image.width() > kMaxSide || image.height() > kMaxSide ||
      std::int64_t{image.width()} * image.height() > kMaxPixels)
    Fail("a picture past the loader's limits");
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    Fail("a picture in a format the views do not expect");
  if (!SamePixels(image, *second.image)) Fail("pixels that depend on uninitialised memory");
}

}  // namespace fuzzpicture
