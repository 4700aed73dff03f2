/*
 * Two steps for a decoder: refuse a size outside the limits, then allocate. Both raise
 * platform::PictureError, so the caller never handles a null image.
 */
#include "platform/picture/Limits.h"

#include <string>

#include "platform/error/Error.h"

namespace picture::detail {

void CheckSize(std::int64_t width, std::int64_t height) {
  if (width < 1 || height < 1)
    throw platform::PictureError("画像の幅か高さが 0 以下です。"_sj);
  if (!FitsPicture(width, height))
    throw platform::PictureError("画像が大きすぎます（"_sj + std::to_string(width) + " × "_sj +
                                 std::to_string(height) + " ピクセル）。読み込めるのは一辺 "_sj +
                                 std::to_string(kMaxSide) + " ピクセル、全体で "_sj +
                                 std::to_string(kMaxPixels) + " ピクセルまでです。"_sj);
}

QImage NewImage(std::int64_t width, std::int64_t height, QImage::Format format) {
  // The casts lose nothing, as CheckSize has capped both sides at kMaxSide. QImage does not throw
  // when its allocation fails but comes out null.
  QImage image(static_cast<int>(width), static_cast<int>(height), format);
  if (image.isNull()) throw platform::PictureError("画像を展開するためのメモリが足りません。"_sj);
  return image;
}

}  // namespace picture::detail
