// The BMP decoder over any bytes.
#include "fuzz/picture/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpicture::Check(data, size, picture::detail::DecodeBmp);
  return 0;
}
