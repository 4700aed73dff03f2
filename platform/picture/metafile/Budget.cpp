#include "platform/picture/metafile/Budget.h"

#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {

bool FitsLimits(std::int64_t width, std::int64_t height) {
  return detail::FitsPicture(width, height, Limits::kSide);
}

Budget::Budget() : deadline_(std::chrono::steady_clock::now() + Limits::kTime) {}

void Budget::Record() {
  if (++records_ > Limits::kRecords) OverLimit("レコードの数");
  if (std::chrono::steady_clock::now() > deadline_) OverLimit("描画の時間");
}

void Budget::Points(std::uint64_t count) {
  points_ += count;
  if (points_ > Limits::kPoints) OverLimit("座標の数");
}

void Budget::BitmapPixels(std::uint64_t count) {
  bitmapPixels_ += count;
  if (bitmapPixels_ > Limits::kBitmapPixels) OverLimit("ビットマップの画素数");
}

void Budget::PatternPixels(std::int64_t count) {
  patternPixels_ += count;
  if (patternPixels_ > std::int64_t(Limits::kPatternPixels)) OverLimit("パターンの画素数");
}

void Budget::Raster(double work) {
  raster_ += work;
  if (!(raster_ <= Limits::kRasterWork)) OverLimit("図形の描画量");
}

}  // namespace picture::metafile
