// Damaged files and files that ask for more than the renderer's limits raise PictureError;
// hostile but well-formed drawing stays bounded.
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/error/Error.h"
#include "tests/platform/picture/metafile/MetafileTestSupport.h"

namespace metafiletest {
namespace {

// The bytes come from a function, so a case is built only when its test runs and no fixture is
// read while the table is set up.
struct BadCase {
  const char* name;
  bool wmf;
  std::function<Bytes()> make;
};

Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}
// Works on a copy, so the shared fixture stays whole. Patch32 checks no bounds: at + 4 must lie
// within the bytes.
Bytes With32(Bytes b, std::size_t at, std::uint32_t v) {
  Patch32(b, at, v);
  return b;
}
Bytes With16(Bytes b, std::size_t at, std::uint32_t v) {
  Patch16(b, at, v);
  return b;
}

// shapes.emf: a 108-byte header, then its first record. shapes.wmf: the 22-byte placeable
// header, the 18-byte header, then its first record.
const Bytes& Emf() {
  // Read once, on the first call. In this unnamed namespace the name hides the builder of the same
  // name, so the cases below spell out metafiletest::Emf when they build a metafile from records.
  static const Bytes b = Fixture("shapes.emf");
  return b;
}
const Bytes& Wmf() {
  static const Bytes b = Fixture("shapes.wmf");
  return b;
}

Bytes Repeated(const Bytes& record, std::size_t count) {
  Bytes all;
  all.reserve(record.size() * count);
  for (std::size_t i = 0; i < count; ++i) all.insert(all.end(), record.begin(), record.end());
  return all;
}

// A zigzag from the top row to the bottom row and back, `points` times.
Bytes Zigzag(int points, int height) {
  Bytes xy;
  for (int i = 0; i < points; ++i) {
    // x wraps at 4000 to stay inside a canvas 4096 wide, and y alternates, so each edge crosses
    // the full height. 2000 points over 4096 rows give about 2000 × 4095, or 8.2 million, row
    // crossings from a record of some 8 KB.
    Put16(xy, std::uint32_t(i % 4000));
    Put16(xy, std::uint32_t(i % 2 ? height - 1 : 0));
  }
  return EmfRecord(86, {0, 0, 4096, std::uint32_t(height), std::uint32_t(points)}, xy);
}

// bitsSize is independent of the declared dimensions, so a record can promise more pixels than it
// carries: 100 × 100 at 24 bits needs 100 rows of 300 bytes, while its case supplies 16 bytes.
Bytes StretchDib(std::int32_t width, std::int32_t height, std::size_t bitsSize) {
  Bytes info;
  for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) Put32(info, v);
  Put16(info, 1);
  Put16(info, 24);
  for (int i = 0; i < 6; ++i) Put32(info, 0);
  info.resize(info.size() + bitsSize, 0x7F);
  // Offsets count from the record's start: 8 bytes of type and size plus 18 parameters of 4 bytes
  // put the info header at 80, and its 40 bytes put the pixels at 120. Another parameter would
  // shift both.
  return EmfRecord(81, {0, 0, 10, 10, 0, 0, 0, 0, std::uint32_t(width), std::uint32_t(height), 80,
                        40, 120, std::uint32_t(bitsSize), 0, 0x00CC0020, 10, 10},
                   info);
}

// In the EMF cases offset 112 (108 + 4) is the first record's size, 32 and 36 are the frame's
// right and bottom, and 48 is the file size. In the WMF, 40 (22 + 18) is the first record's size,
// 10 the right bound and 14 the units per inch. Cutting 6 bytes off the end removes the 3-word end
// record.
const BadCase kBad[] = {
    {"EmfEmpty", false, [] { return Bytes(); }},
    {"EmfCutInHeader", false, [] { return Cut(Emf(), 60); }},
    {"EmfCutInRecords", false, [] { return Cut(Emf(), Emf().size() - 30); }},
    {"EmfCutAtRecordBoundary", false, [] { return Cut(Emf(), 108); }},
    {"EmfBadSignature", false, [] { return With32(Emf(), 40, 0); }},
    {"EmfHeaderPastFile", false, [] { return With32(Emf(), 4, 100000); }},
    {"EmfHugeClaimedFileSize", false, [] { return With32(Emf(), 48, 0xFFFFFFF0); }},
    {"EmfRecordSizeZero", false, [] { return With32(Emf(), 112, 0); }},
    {"EmfRecordSizeOdd", false, [] { return With32(Emf(), 112, 10); }},
    {"EmfRecordPastEnd", false, [] { return With32(Emf(), 112, 0x7FFFFFF0); }},
    {"EmfZeroWidthFrame", false, [] { return With32(Emf(), 32, 0); }},
    {"EmfZeroHeightFrame", false, [] { return With32(Emf(), 36, 0); }},
    {"EmfFramePastCanvasLimit", false, [] { return With32(Emf(), 32, 100'000'000); }},
    {"EmfTooManyRecords", false,
     [] { return metafiletest::Emf(10, 10, {Repeated(EmfRecord(18, {1}), 1'000'001)}); }},
    {"EmfTooManySavedStates", false,
     [] { return metafiletest::Emf(10, 10, {Repeated(EmfRecord(33, {}), 1001)}); }},
    {"EmfTextTooLong", false,
     [] {
       // All 80,000 bytes of text are present, so it is the length itself that gets refused.
       Bytes chars = Repeated({'A', 0}, 40000);
       return metafiletest::Emf(
           10, 10, {EmfRecord(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 40000, 76, 0, 0, 0, 0, 0, 0}, chars)});
     }},
    {"EmfTextPastRecord", false,
     [] {
       // 100 characters would take 200 bytes from offset 76, but the record ends at 80.
       return metafiletest::Emf(
           10, 10, {EmfRecord(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 100, 76, 0, 0, 0, 0, 0, 0}, {'A', 0})});
     }},
    {"EmfPolygonPastRecord", false,
     [] { return metafiletest::Emf(10, 10, {EmfRecord(3, {0, 0, 9, 9, 1000000, 1, 1})}); }},
    {"EmfBitmapPastLimit", false,
     [] { return metafiletest::Emf(10, 10, {StretchDib(20000, 20000, 16)}); }},
    {"EmfBitmapRowsMissing", false,
     [] { return metafiletest::Emf(10, 10, {StretchDib(100, 100, 16)}); }},
    {"EmfShapeTooCostly", false,
     [] {
       return metafiletest::Emf(4096, 4096, {EmfRecord(37, {0x80000008}), Zigzag(2000, 4096)});
     }},
    {"WmfEmpty", true, [] { return Bytes(); }},
    {"WmfCutInPlaceableHeader", true, [] { return Cut(Wmf(), 10); }},
    {"WmfCutInHeader", true, [] { return Cut(Wmf(), 30); }},
    {"WmfCutInRecords", true, [] { return Cut(Wmf(), Wmf().size() - 10); }},
    {"WmfCutAtRecordBoundary", true, [] { return Cut(Wmf(), Wmf().size() - 6); }},
    {"WmfBadHeader", true, [] { return With16(Wmf(), 22, 7); }},
    {"WmfRecordSizeZero", true, [] { return With32(Wmf(), 40, 0); }},
    {"WmfRecordPastEnd", true, [] { return With32(Wmf(), 40, 0x7FFFFFFF); }},
    {"WmfZeroSizedBounds", true, [] { return With16(Wmf(), 10, 0); }},
    {"WmfNoUnitsPerInch", true, [] { return With16(Wmf(), 14, 0); }},
    {"WmfBoundsPastCanvasLimit", true, [] { return With16(Wmf(), 14, 1); }},
    {"WmfWithoutWindowExtent", true,
     [] {
       // This file starts with its 18-byte header, without a placeable one, so only the window
       // extent can give the picture a size. The function number lies 4 bytes into the second
       // record, after its size.
       Bytes b = Fixture("window-extent.wmf");
       // The second record sets the window extent; make it a record of no meaning.
       Patch16(b, 18 + 10 + 4, 0x0999);
       return b;
     }},
    {"WmfObjectTableFull", true,
     [] { return metafiletest::Wmf(10, 10, {Repeated(WmfRecord(0x02FC, {0, 0, 0, 0}), 65536)}); }},
    {"WmfPolygonPastRecord", true,
     [] { return metafiletest::Wmf(10, 10, {WmfRecord(0x0324, {5000, 1, 1})}); }},
    {"WmfRegionPastRecord", true,
     [] {
       return metafiletest::Wmf(
           10, 10, {WmfRecord(0x06FF, {0, 6, 0, 0, 0, 30, 1, 0, 0, 0, 10, 10, 500, 0, 10})});
     }},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BrokenInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BrokenInput, RaisesPictureError) {
  // Built outside EXPECT_THROW, so an error while making the input is not taken for the renderer's
  // refusal.
  const Bytes bytes = GetParam().make();
  EXPECT_THROW(Render(bytes, GetParam().wmf), platform::PictureError);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Limits, AllowWhatRealFilesDo) {
  // Right at the bounds: as many saved states as allowed, a zigzag just within the work limit.
  EXPECT_NO_THROW(Render(metafiletest::Emf(10, 10, {Repeated(EmfRecord(33, {}), 1000)}), false));
  // The same drawing with 2000 points is among the refused cases, so the work limit lies between
  // the two.
  EXPECT_NO_THROW(Render(
      metafiletest::Emf(4096, 4096, {EmfRecord(37, {0x80000008}), Zigzag(200, 4096)}), false));
}

// No pixels are checked: the test passes when Render returns without throwing and the image keeps
// its 64 × 64 size. The mapping mode comes before the two extents because they scale only in a
// mode that allows it.
TEST(Limits, HostileButWellFormedDrawingStaysBounded) {
  const std::uint32_t big = 0x7FFFFFFF;
  const std::vector<Bytes> records = {
      // A dashed pen two billion units wide and long, scaled up a thousand times.
      EmfRecord(17, {8}), EmfRecord(9, {1, 1}), EmfRecord(11, {1000, 1000}),
      EmfRecord(38, {1, 1, big, 0, 0}), EmfRecord(37, {1}), EmfRecord(54, {big, big}),
      EmfRecord(42, {0x80000000u, 0x80000000u, big, big}),
      // A world transform of infinities and a degenerate one.
      EmfRecord(35, {0x7F800000, 0, 0, 0x7F800000, 0, 0}), EmfRecord(43, {0, 0, 5, 5}),
      EmfRecord(35, {0, 0, 0, 0, 0, 0}), EmfRecord(43, {0, 0, 5, 5}),
      // An arc that sweeps a thousand turns.
      EmfRecord(41, {5, 5, 100, 0, 0x497423F0})};
  const QImage image = Render(metafiletest::Emf(64, 64, records), false);
  EXPECT_EQ(image.size(), QSize(64, 64));
}

}  // namespace
}  // namespace metafiletest
