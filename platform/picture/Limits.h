#pragma once
// The loader's hard limits, checked against the sizes that a file declares before anything of
// that size is allocated, so that a small hostile file cannot ask for gigabytes.
#include <QImage>

#include <cstdint>

namespace picture::detail {

inline constexpr std::int64_t kMaxSide = 65535;                  // pixels, either side
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;  // width times height
inline constexpr std::int64_t kMaxFileBytes = 512LL * 1024 * 1024;

// Raises platform::PictureError unless 1 <= width, height <= kMaxSide and the area is at most
// kMaxPixels.
void CheckSize(std::int64_t width, std::int64_t height);

// A new image of a size that CheckSize has accepted; raises platform::PictureError when the
// memory cannot be had. The pixels are not initialised.
QImage NewImage(std::int64_t width, std::int64_t height, QImage::Format format);

}  // namespace picture::detail
