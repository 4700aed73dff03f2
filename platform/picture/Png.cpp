// PNG images (the large entries of icons) through libpng, decoded straight into a 32-bit image.
//
// As with JPEG, libpng's error callback jumps back with longjmp into small steps that hold no
// C++ objects; the caller destroys the reader and raises the error. libpng's own handlers
// would print to the terminal, so both callbacks are replaced; warnings concern ancillary data
// only and are dropped.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/error/Error.h"
#include "platform/picture/Decoders.h"
#include "platform/picture/Limits.h"

namespace picture::detail {

namespace {

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Bytes data;
  std::size_t position = 0;
  char message[128] = {};
  int passes = 1;

  explicit Reader(Bytes bytes) : data(bytes) {}
  ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::strncpy(r->message, message, sizeof r->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->data.size() - r->position < count) png_error(png, "PNG data ends early");
  std::memcpy(out, r->data.data() + r->position, count);
  r->position += count;
}

// Reads the header and asks for B G R A rows of 8 bits. False after an error.
bool ReadHeader(Reader& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, OnRead);
  png_set_user_limits(r.png, kMaxSide, kMaxSide);  // bounds libpng's own row buffers
  png_read_info(r.png, r.info);
  png_set_expand(r.png);  // palette and low bit depths to 8 bits, transparency to alpha
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the image has none
  r.passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  return true;
}

// Decodes every row into `bits` (rows `stride` bytes apart). False after an error.
bool ReadPixels(Reader& r, unsigned char* bits, std::size_t stride, std::uint32_t height) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (int pass = 0; pass < r.passes; ++pass)
    for (std::uint32_t y = 0; y < height; ++y) png_read_row(r.png, bits + stride * y, nullptr);
  png_read_end(r.png, nullptr);
  return true;
}

[[noreturn]] void Fail(const Reader& r) {
  throw platform::PictureError("PNG 画像が壊れています（"_sj + r.message + "）。"_sj);
}

}  // namespace

QImage DecodePng(Bytes file) {
  Reader r(file);
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) throw platform::PictureError("画像を展開するためのメモリが足りません。"_sj);
  if (!ReadHeader(r)) Fail(r);
  const std::uint32_t width = png_get_image_width(r.png, r.info);
  const std::uint32_t height = png_get_image_height(r.png, r.info);
  CheckSize(width, height);
  QImage image = NewImage(width, height, QImage::Format_ARGB32);
  if (!ReadPixels(r, image.bits(), static_cast<std::size_t>(image.bytesPerLine()), height)) Fail(r);
  return image;
}

}  // namespace picture::detail
