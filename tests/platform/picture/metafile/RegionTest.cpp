// The renderer's own region code: the union of rectangles gives the region that Qt's union
// gives, and regions past the bounds are refused before they are built.
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/error/Error.h"
#include "platform/picture/metafile/Region.h"

namespace picture::metafile {
namespace {

QRegion QtUnion(const std::vector<QRect>& rects) {
  QRegion region;
  for (const QRect& r : rects) region |= r;
  return region;
}

std::vector<QRect> Random(unsigned seed, int count, int side, int maxSize) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> at(-4, side), size(0, maxSize);
  std::vector<QRect> rects;
  for (int i = 0; i < count; ++i) rects.emplace_back(at(random), at(random), size(random), size(random));
  return rects;
}

TEST(UniteRects, GivesTheRegionOfQtsUnion) {
  const struct {
    const char* name;
    std::vector<QRect> rects;
  } cases[] = {
      {"none", {}},
      {"only empty ones", {QRect(0, 0, 0, 5), QRect(3, 3, 4, 0)}},
      {"one", {QRect(2, 3, 4, 5)}},
      {"overlapping", {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)}},
      {"side by side join", {QRect(0, 0, 4, 4), QRect(4, 0, 4, 4)}},
      {"one above the other join", {QRect(0, 0, 4, 4), QRect(0, 4, 4, 4)}},
      {"gap between", {QRect(0, 0, 4, 4), QRect(5, 0, 4, 4), QRect(0, 5, 9, 1)}},
      {"nested and repeated", {QRect(0, 0, 20, 20), QRect(5, 5, 2, 2), QRect(0, 0, 20, 20)}},
      {"stairs", {QRect(0, 0, 3, 30), QRect(4, 5, 3, 30), QRect(8, 10, 3, 30), QRect(12, 15, 3, 30)}},
      {"bands that end and start again", {QRect(0, 0, 4, 2), QRect(0, 3, 4, 2), QRect(0, 2, 1, 1)}},
      {"negative coordinates", {QRect(-50, -40, 30, 30), QRect(-30, -20, 40, 5)}},
      {"random small", Random(1, 40, 30, 8)},
      {"random many", Random(2, 2000, 200, 30)},
      {"random thin", Random(3, 500, 100, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Budget budget;
    const QRegion ours = UniteRects(c.rects, budget);
    const QRegion qt = QtUnion(c.rects);
    EXPECT_TRUE((ours ^ qt).isEmpty()) << "covers other pixels";
    EXPECT_TRUE(ours == qt) << "in other rectangles: " << ours.rectCount() << " against " << qt.rectCount();
  }
}

TEST(Regions, PastTheirBoundsAreRefusedBeforeTheyAreBuilt) {
  // Rectangles overlapping like stairs make every band hold all of them: the work of the sweep
  // grows with the square of their number.
  std::vector<QRect> stairs;
  for (int i = 0; i < 40'000; ++i) stairs.emplace_back(i % 16'000, i / 3, 1, 16'000);
  // More rectangles than a region may hold: one-pixel squares on every other column and row.
  std::vector<QRect> dots;
  for (int y = 0; y < 3000; y += 2)
    for (int x = 0; x < 3000; x += 2) dots.emplace_back(x, y, 1, 1);
  // Columns across the canvas in one band, and rows under it: each row cuts every column.
  std::vector<QRect> columns, rows;
  for (int x = 0; x < 8192; x += 2) columns.emplace_back(x, 0, 1, 8192);
  for (int y = 0; y < 8192; y += 2) rows.emplace_back(0, y, 8192, 1);
  Budget budget;
  const QRegion columnRegion = UniteRects(columns, budget), rowRegion = UniteRects(rows, budget);

  // Each with a budget of its own, so that each is refused for its own reason.
  auto refused = [](const std::function<void(Budget&)>& make) {
    Budget fresh;
    EXPECT_THROW(make(fresh), platform::PictureError);
  };
  refused([&](Budget& b) { UniteRects(stairs, b); });
  refused([&](Budget& b) { UniteRects(dots, b); });
  for (RegionOp op : {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff})
    refused([&](Budget& b) { Combined(columnRegion, rowRegion, op, b); });
}

TEST(Regions, CombinedAsQtCombines) {
  Budget budget;
  const QRegion a = UniteRects(Random(4, 300, 200, 40), budget);
  const QRegion b = UniteRects(Random(5, 300, 200, 40), budget);
  EXPECT_EQ(Combined(a, b, RegionOp::And, budget), a & b);
  EXPECT_EQ(Combined(a, b, RegionOp::Or, budget), a | b);
  EXPECT_EQ(Combined(a, b, RegionOp::Xor, budget), a ^ b);
  EXPECT_EQ(Combined(a, b, RegionOp::Diff, budget), a - b);
}

TEST(Regions, ClipSpansAreRectanglesTimesRows) {
  EXPECT_EQ(ClipSpans(QRegion(0, 0, 100, 100)), 0);  // one rectangle needs no spans
  Budget budget;
  const QRegion twoBands = UniteRects({QRect(0, 0, 2, 10), QRect(4, 0, 2, 10), QRect(0, 50, 2, 50)}, budget);
  EXPECT_EQ(ClipSpans(twoBands), 3 * 100);
}

}  // namespace
}  // namespace picture::metafile
