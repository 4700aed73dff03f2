#pragma once
// The bounds on the work of one file, so that a hostile metafile can neither hang the program
// nor exhaust its memory. Passing a bound raises platform::PictureError.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/picture/SizeLimits.h"

namespace picture::metafile {

struct Limits {
  static constexpr std::uint32_t kRecords = 1'000'000;
  static constexpr std::uint32_t kObjects = 65'535;
  static constexpr std::uint64_t kPoints = 4'000'000;      // all coordinates of a file together
  static constexpr std::uint32_t kTextChars = 32'767;      // characters of one text record
  static constexpr std::uint32_t kSavedStates = 1'000;
  // Canvas and each bitmap, per side; their area is the picture's (detail::kMaxPixels).
  static constexpr std::int64_t kSide = 16'384;
  static constexpr std::uint64_t kBitmapPixels = 128ULL << 20;  // all bitmaps of a file together
  static constexpr std::uint64_t kPatternPixels = 16ULL << 20;  // pattern brushes held at once
  // Rectangles of one region (32 MiB), and of what combining two regions may give on the way.
  static constexpr std::size_t kRegionRects = 2u << 20;
  static constexpr std::size_t kRegionOpRects = 8u << 20;
  // Spans that the painter reserves for a clip region (256 MiB): rectangles times rows, so
  // that a round clip of one rectangle a row is drawn up to 4,096 rows high.
  static constexpr std::int64_t kClipSpans = 16LL << 20;
  // Estimated rasterisation work of a file (see Canvas::ChargeRaster and Region.cpp); 5e8 is
  // about a second of drawing. Bounds what a single record can cost, which the clock cannot
  // interrupt.
  static constexpr double kRasterWork = 5e8;
  // Processor time of drawing a whole file, all its records together: the time the window
  // waits for a picture, however busy the machine is. Ordinary files take milliseconds.
  static constexpr std::chrono::milliseconds kTime{1000};
};

// True when a width × height raster is within kSide and the picture's pixel bound.
bool FitsLimits(std::int64_t width, std::int64_t height);

// The work of one file, counted from its construction on the thread that draws the file.
class Budget {
 public:
  Budget();
  // One more record; also checks the clock.
  void Record();
  void Points(std::uint64_t count);
  void BitmapPixels(std::uint64_t count);
  // A pattern brush that the object table keeps (`count` pixels more, or fewer when negative).
  void PatternPixels(std::int64_t count);
  // Work about to be done in one step that the clock cannot interrupt: refused when it passes
  // kRasterWork with what came before, or when its estimated time passes what is left of kTime.
  void Raster(double work);
  // The processor time this thread has spent since the budget was made.
  std::chrono::nanoseconds Spent() const;
  // Refuses the file once its time is spent: for long loops of the renderer's own, every
  // kItemsPerLook items, since their estimate may be short on a slow machine.
  void Check() const { CheckTime(0); }
  static constexpr std::size_t kItemsPerLook = 1u << 16;

 private:
  // The clock is read at the first record and every 64th after it, and before any step of
  // about a millisecond or more, or once smaller steps have come to that much.
  static constexpr std::uint32_t kRecordsPerLook = 64;
  static constexpr double kWorkPerLook = Limits::kRasterWork / 1000;
  // Refuses the file when the time spent and the estimated time of `ahead` work pass kTime.
  void CheckTime(double ahead) const;

  std::chrono::nanoseconds start_;
  double unclocked_ = 0;
  std::uint32_t records_ = 0;
  std::uint64_t points_ = 0;
  std::uint64_t bitmapPixels_ = 0;
  std::int64_t patternPixels_ = 0;
  double raster_ = 0;
};

}  // namespace picture::metafile
