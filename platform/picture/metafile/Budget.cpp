/*
 * Counts the work of drawing one file and raises an error through OverLimit once a total passes
 * its bound in Limits. The totals only grow, except the pattern pixels, which fall when a negative
 * count comes in. Time is the calling thread's own processor time since start_, so a budget must
 * be used on the thread that made it.
 */
#include "platform/picture/metafile/Budget.h"

#include <time.h>

#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {

bool FitsLimits(std::int64_t width, std::int64_t height) {
  return detail::FitsPicture(width, height, Limits::kSide);
}

namespace {

std::chrono::nanoseconds ThreadTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

Budget::Budget() : start_(ThreadTime()) {}

std::chrono::nanoseconds Budget::Spent() const { return ThreadTime() - start_; }

// With `ahead` at 5e7, a tenth of kRasterWork, 100 ms are added, so the file is refused once more
// than 900 ms are spent.
void Budget::CheckTime(double ahead) const {
  // kRasterWork is about kTime of drawing.
  const auto estimate = std::chrono::duration<double>(Limits::kTime) * (ahead / Limits::kRasterWork);
  if (Spent() + estimate > Limits::kTime) OverLimit("描画の時間");
}

void Budget::Record() {
  if (++records_ > Limits::kRecords) OverLimit("レコードの数");
  // Reading the thread's clock costs a system call; records that draw much charge their work.
  if (records_ % kRecordsPerLook == 1) CheckTime(0);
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
  // Negated so that a NaN total is refused too.
  if (!(raster_ <= Limits::kRasterWork)) OverLimit("図形の描画量");
  unclocked_ += work;
  if (unclocked_ >= kWorkPerLook) {
    unclocked_ = 0;
    CheckTime(work);
  }
}

}  // namespace picture::metafile
