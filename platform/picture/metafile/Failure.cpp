/*
 * Turns a short phrase naming the fault into a Japanese sentence and throws it as
 * platform::PictureError, so neither function ever returns.
 */
#include "platform/picture/metafile/Failure.h"

#include <string>

#include "platform/error/Error.h"

namespace picture::metafile {

void Broken(std::string_view what) {
  throw platform::PictureError(
      text::FromUtf8("メタファイルが壊れています（" + std::string(what) + "）。"));
}

void OverLimit(std::string_view what) {
  throw platform::PictureError(
      text::FromUtf8("メタファイルが描画の上限を超えています（" + std::string(what) + "）。"));
}

}  // namespace picture::metafile
