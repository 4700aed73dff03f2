// The JPEG decoder over any bytes; the decode that holds less memory at once (a progressive
// picture through a sequential copy of its coefficients) must come to the same outcome.
#include "fuzz/picture/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fromBytes = [](picture::detail::Bytes bytes) { return picture::detail::DecodeJpeg(bytes); };
  fuzzpicture::Check(data, size, fromBytes);
  fuzzpicture::CheckFileAgrees(data, size, fromBytes, [](files::FileStream& file) { return picture::detail::DecodeJpeg(file); });
  fuzzpicture::CheckFileAgrees(data, size, fromBytes, [](files::FileStream& file) {
    picture::detail::JpegOptions holdLess;
    holdLess.holdLess = true;
    return picture::detail::DecodeJpeg(file, holdLess);
  });
  return 0;
}
