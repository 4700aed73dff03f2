#pragma once
// The loader's hard limits applied to the images that the decoders make.
#include <QImage>

#include <cstdint>

#include "platform/picture/SizeLimits.h"

namespace picture::detail {

// Raises platform::PictureError unless 1 <= width, height <= kMaxSide and the area is at most
// kMaxPixels.
void CheckSize(std::int64_t width, std::int64_t height);

// A new image of a size that CheckSize has accepted; raises platform::PictureError when the
// memory cannot be had. The pixels are not initialised.
QImage NewImage(std::int64_t width, std::int64_t height, QImage::Format format);

}  // namespace picture::detail
