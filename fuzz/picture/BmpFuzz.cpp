// The BMP decoder over any bytes.
#include "fuzz/picture/PictureFuzz.h"

// Decodes the input from memory over two heap fills, then from a file, and aborts when the
// outcomes differ.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fromBytes = [](picture::detail::Bytes bytes) { return picture::detail::DecodeBmp(bytes); };
  fuzzpicture::Check(data, size, fromBytes);
  // Returns at once for empty input, which only the check above decodes.
  fuzzpicture::CheckFileAgrees(data, size, fromBytes, [](files::FileStream& file) { return picture::detail::DecodeBmp(file); });
  return 0;
}
