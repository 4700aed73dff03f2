// The JPEG decoder over any bytes; the decode that holds less memory at once (a progressive
// picture through a sequential copy of its coefficients) and the decode at 1/8 on threads (a
// baseline scan walked in pieces, a progressive picture scan by scan) must come to the outcome
// of libjpeg's usual decode.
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
  // A box of one pixel asks for the picture at 1/8; the inputs are small, so a baseline scan is
  // cut into pieces of a few bytes.
  const auto atAnEighth = [](int threads) {
    return [threads](files::FileStream& file) {
      picture::detail::JpegOptions options;
      options.boxWidth = options.boxHeight = 1;
      options.eighthThreads = threads;
      return picture::detail::DecodeJpeg(file, options);
    };
  };
  fuzzpicture::CheckFileDecodersAgree(data, size, atAnEighth(-1), atAnEighth(1));
  fuzzpicture::CheckFileDecodersAgree(data, size, atAnEighth(-1), atAnEighth(7));
  return 0;
}
