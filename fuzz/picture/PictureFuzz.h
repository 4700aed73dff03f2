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

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/support/HeapFill.h"
#include "platform/files/FileStream.h"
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

// The outcome of `decodeFile` reading the bytes from a file (an anonymous one in memory).
template <class FileDecoder>
Outcome DecodeFromFile(const std::uint8_t* data, std::size_t size, FileDecoder decodeFile) {
  const int fd = memfd_create("fuzz-picture", 0);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) Fail("no file for the input");
  Outcome out;
  try {
    files::FileStream file(text::FromUtf8("/proc/self/fd/" + std::to_string(fd)), files::FileStream::Mode::Read);
    out.image = decodeFile(file);
  } catch (const platform::PictureError& e) {
    out.reason = e.Message();
  }
  close(fd);
  return out;
}

// Both outcomes the same: the same picture, or the same reason.
inline void ExpectSame(const Outcome& a, const Outcome& b, const char* what) {
  if (a.image.has_value() != b.image.has_value() || a.reason != b.reason || (a.image && !SamePixels(*a.image, *b.image)))
    Fail(what);
}

// The same bytes read by `decodeFile` from a file must give the same outcome as `decodeBytes`
// from memory.
template <class BytesDecoder, class FileDecoder>
void CheckFileAgrees(const std::uint8_t* data, std::size_t size, BytesDecoder decodeBytes, FileDecoder decodeFile) {
  if (size == 0) return;  // the loader refuses an empty file before any decoder
  const Outcome fromFile = DecodeFromFile(data, size, decodeFile);
  Outcome fromBytes;
  try {
    fromBytes.image = decodeBytes(picture::detail::Bytes(data, size));
  } catch (const platform::PictureError& e) {
    fromBytes.reason = e.Message();
  }
  ExpectSame(fromFile, fromBytes, "a file and the same bytes in memory decode differently");
}

// Two ways of decoding the same file must come to the same outcome.
template <class FileDecoder, class OtherFileDecoder>
void CheckFileDecodersAgree(const std::uint8_t* data, std::size_t size, FileDecoder a, OtherFileDecoder b) {
  if (size == 0) return;
  ExpectSame(DecodeFromFile(data, size, a), DecodeFromFile(data, size, b), "two decodes of a file differ");
}

}  // namespace fuzzpicture
