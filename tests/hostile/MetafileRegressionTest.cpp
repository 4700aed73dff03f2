// Regression tests of the metafile renderer for what the fuzz targets and hostile files found,
// through the picture loader as the program uses it.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>

#include "platform/error/Error.h"
#include "platform/picture/Picture.h"
#include "platform/picture/metafile/Budget.h"
#include "tests/platform/picture/metafile/MetafileBytes.h"
#include "tests/support/TempDir.h"

namespace {

using metafiletest::Bytes;
using metafiletest::EmfRecord;
using metafiletest::RegionFile;
using metafiletest::RegionShape;
using metafiletest::RegionUse;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;  // the sanitizers slow our own code down, not Qt's
#else
constexpr int kSlowdown = 1;
#endif

// About two million one-row rectangles over 4,096 rows: as a clip, rectangles times rows is
// past what the painter can count of its spans.
constexpr RegionShape kHuge{4096, 480, 1};
// A tenth of them over 16,369 rows of a canvas 2,048 pixels wide: still past that count, but
// within the work of a file.
constexpr RegionShape kLarge{1024, 200, 16};
constexpr int kLargeWidth = 2048, kLargeHeight = 16384;

const char* UseName(RegionUse use) {
  switch (use) {
    case RegionUse::Fill: return "filled";
    case RegionUse::Paint: return "painted";
    case RegionUse::FillIntersected: return "filled through an intersected clip";
    default: return "under a rectangle";
  }
}

// The processor time of this thread: what rendering a file costs, however busy the machine is.
std::chrono::nanoseconds ThreadTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

picture::Picture Load(const testsupport::TempDir& dir, bool wmf, const Bytes& bytes) {
  const std::string path = dir.Write(wmf ? "region.wmf" : "region.emf", std::string(bytes.begin(), bytes.end()));
  return picture::LoadFromFile(text::FromUtf8(path));
}

// Regression test: a font turned by the most negative escapement was negated as an int, which
// overflows (the sanitizer build stops there).
TEST(MetafileRegression, FontTurnedByTheMostNegativeEscapement) {
  Bytes face;
  for (char c : std::string("IPAGothic")) metafiletest::Put16(face, std::uint32_t(c));
  face.resize(64 + 228, 0);
  Bytes chars;
  metafiletest::Put16(chars, u'A');
  metafiletest::Put16(chars, 0);
  const Bytes emf = metafiletest::Emf(
      64, 64,
      {EmfRecord(82, {1, std::uint32_t(-20), 0, 0x80000000u, 0, 400, 0, 0}, face),  // font 1
       EmfRecord(37, {1}),                                                             // selected
       EmfRecord(84, {0, 0, 0, 0, 1, 0, 0, 10, 40, 1, 76, 0, 0, 0, 0, 0, 0}, chars)});
  testsupport::TempDir dir;
  const std::string path = dir.Write("turned.emf", std::string(emf.begin(), emf.end()));
  const picture::Picture p = picture::LoadFromFile(text::FromUtf8(path));
  EXPECT_EQ(p.Width(), 64);
  EXPECT_EQ(p.Height(), 64);
}

// Regression test: a region selected as the clip and filled reached the painter as its clip,
// which counts rectangles × rows of spans in an int; the count overflowed, the spans were
// written past their buffer, and the program ended with a corrupted heap. Through a clip cut
// by a rectangle, the fill ran for many seconds in one record, between two looks at the
// clock. Its work is now charged before any of it is done, so the whole file is refused
// within the time budget.
TEST(MetafileRegression, RegionOfMillionsOfRectanglesIsRefusedWithinTheBudget) {
  testsupport::TempDir dir;
  for (bool wmf : {true, false}) {
    for (RegionUse use : {RegionUse::Fill, RegionUse::Paint, RegionUse::FillIntersected}) {
      SCOPED_TRACE(std::string(wmf ? "WMF" : "EMF") + ", " + UseName(use));
      const Bytes bytes = RegionFile(wmf, kHuge, use);
      const auto start = ThreadTime();
      EXPECT_THROW(Load(dir, wmf, bytes), platform::PictureError);
      EXPECT_LT(ThreadTime() - start, picture::metafile::Limits::kTime * kSlowdown);
    }
  }
}

// A region clip past the painter's count of spans: a fill through it is cut to the clip by the
// renderer and drawn right; a shape under it, which the painter would have to clip, is refused.
TEST(MetafileRegression, RegionClipPastThePaintersSpanCountIsDrawnOrRefused) {
  testsupport::TempDir dir;
  for (bool wmf : {true, false}) {
    for (RegionUse use : {RegionUse::Fill, RegionUse::Paint}) {
      SCOPED_TRACE(std::string(wmf ? "WMF" : "EMF") + ", " + UseName(use));
      const picture::Picture p = Load(dir, wmf, RegionFile(wmf, kLarge, use, kLargeWidth, kLargeHeight));
      // Scan 0 covers row 0 from x 0, scan 1 row 16 from x 1, the last scan row 16,368.
      const struct {
        int x, y;
        std::uint32_t color;
      } probes[] = {{0, 0, 0xFF0000}, {3, 0, 0xFF0000},   {4, 0, 0},
                    {8, 0, 0xFF0000}, {1, 1, 0},          {0, 16, 0},
                    {4, 16, 0xFF0000}, {1596, 16368, 0xFF0000}, {1596, 16369, 0}};
      for (const auto& probe : probes)
        EXPECT_EQ(p.Pixel(probe.x, probe.y), probe.color) << "at " << probe.x << "," << probe.y;
    }
    SCOPED_TRACE(std::string(wmf ? "WMF" : "EMF") + ", " + UseName(RegionUse::Rectangle));
    EXPECT_THROW(Load(dir, wmf, RegionFile(wmf, kLarge, RegionUse::Rectangle, kLargeWidth, kLargeHeight)),
                 platform::PictureError);
  }
}

}  // namespace
