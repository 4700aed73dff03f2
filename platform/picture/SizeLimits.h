#pragma once
// The largest picture that any decoder makes, and the largest file that the loader reads.
// Checked against the sizes that a file declares before anything of that size is allocated, so
// that a small hostile file cannot ask for gigabytes.
#include <cstdint>

namespace picture::detail {

inline constexpr std::int64_t kMaxSide = 65535;                  // pixels, either side
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;  // width times height
inline constexpr std::int64_t kMaxFileBytes = 512LL * 1024 * 1024;

// True when width and height are from 1 to `side` and the area is at most kMaxPixels. A
// decoder with a smaller bound on the side passes its own.
constexpr bool FitsPicture(std::int64_t width, std::int64_t height, std::int64_t side = kMaxSide) {
  return width > 0 && height > 0 && width <= side && height <= side && width * height <= kMaxPixels;
}

}  // namespace picture::detail
