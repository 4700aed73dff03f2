#include "platform/picture/metafile/Region.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/picture/metafile/Failure.h"

namespace picture::metafile {
namespace {

// Work (in the units of Limits::kRasterWork) per rectangle: of sorting, of one band of the
// sweep that a rectangle spans, and of Qt's region operations per rectangle of the bound;
// measured on regions of two million rectangles (a unit is about 2 ns).
constexpr double kSortWork = 4;
constexpr double kSweepWork = 4;
constexpr double kOpWork = 6;

struct Band {
  int top, bottom;  // bottom outside the band
  std::int64_t count;
};

// Qt keeps a region's rectangles in bands of one top and height, sorted by top, then left.
std::vector<Band> BandsOf(const QRegion& region) {
  std::vector<Band> bands;
  for (const QRect& r : region) {
    if (bands.empty() || bands.back().top != r.top())
      bands.push_back({r.top(), r.top() + r.height(), 0});
    ++bands.back().count;
  }
  return bands;
}

// The rectangles of any combination of the two regions are at most, in every band of the
// result, those of the band of each region that covers it.
std::int64_t CombinedBound(const QRegion& a, const QRegion& b) {
  const std::vector<Band> bandsA = BandsOf(a), bandsB = BandsOf(b);
  std::vector<int> ys;
  ys.reserve(2 * (bandsA.size() + bandsB.size()));
  for (const auto* bands : {&bandsA, &bandsB})
    for (const Band& band : *bands) {
      ys.push_back(band.top);
      ys.push_back(band.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::int64_t bound = 0;
  std::size_t ia = 0, ib = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y = ys[k];
    while (ia < bandsA.size() && bandsA[ia].bottom <= y) ++ia;
    while (ib < bandsB.size() && bandsB[ib].bottom <= y) ++ib;
    if (ia < bandsA.size() && bandsA[ia].top <= y) bound += bandsA[ia].count;
    if (ib < bandsB.size() && bandsB[ib].top <= y) bound += bandsB[ib].count;
  }
  return bound;
}

void CheckRects(std::size_t count) {
  if (count > Limits::kRegionRects) OverLimit("領域の矩形の数");
}

}  // namespace

QRegion UniteRects(std::vector<QRect> rects, Budget& budget) {
  std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
  if (rects.empty()) return QRegion();
  const double n = double(rects.size());
  budget.Raster(n * std::log2(n + 1) * kSortWork);

  std::vector<int> ys;
  ys.reserve(2 * rects.size());
  for (const QRect& r : rects) {
    ys.push_back(r.top());
    ys.push_back(r.top() + r.height());
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // The sweep visits every rectangle once in each band that it spans: charge that first, since
  // rectangles that overlap like stairs make it grow with the square of their number.
  auto band = [&](int y) { return std::lower_bound(ys.begin(), ys.end(), y) - ys.begin(); };
  double visits = 0;
  for (const QRect& r : rects) visits += double(band(r.top() + r.height()) - band(r.top()));
  budget.Raster(visits * kSweepWork);

  std::sort(rects.begin(), rects.end(), [](const QRect& l, const QRect& r) { return l.top() < r.top(); });
  std::vector<QRect> out;
  std::vector<std::size_t> active;
  std::vector<std::pair<int, int>> spans;  // left, right outside
  std::size_t next = 0, previous = 0;      // the first rectangle of the last band in `out`
  bool joinable = false;                   // the last band ends where this one starts
  std::size_t unchecked = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int top = ys[k], bottom = ys[k + 1];
    std::erase_if(active, [&](std::size_t i) { return rects[i].top() + rects[i].height() <= top; });
    while (next < rects.size() && rects[next].top() == top) active.push_back(next++);
    if ((unchecked += active.size()) >= Budget::kItemsPerLook) {
      unchecked = 0;
      budget.Check();
    }
    spans.clear();
    for (std::size_t i : active) spans.emplace_back(rects[i].left(), rects[i].left() + rects[i].width());
    std::sort(spans.begin(), spans.end());
    std::size_t merged = 0;
    for (const auto& s : spans) {
      if (merged > 0 && s.first <= spans[merged - 1].second) {
        spans[merged - 1].second = std::max(spans[merged - 1].second, s.second);
      } else {
        spans[merged++] = s;
      }
    }
    spans.resize(merged);
    if (spans.empty()) {
      joinable = false;
      continue;
    }
    // A band like the one above it only makes that one taller.
    const bool same = joinable && out.size() - previous == spans.size() &&
                      std::equal(spans.begin(), spans.end(), out.begin() + std::ptrdiff_t(previous),
                                 [](const auto& s, const QRect& r) {
                                   return s.first == r.left() && s.second == r.left() + r.width();
                                 });
    if (same) {
      for (std::size_t i = previous; i < out.size(); ++i) out[i].setBottom(bottom - 1);
    } else {
      previous = out.size();
      CheckRects(out.size() + spans.size());
      for (const auto& s : spans) out.emplace_back(s.first, top, s.second - s.first, bottom - top);
    }
    joinable = true;
  }
  QRegion region;
  region.setRects(out.data(), int(out.size()));
  return region;
}

QRegion Combined(const QRegion& a, const QRegion& b, RegionOp op, Budget& budget) {
  // Exclusive or is two differences and their union, each within the bound.
  const std::int64_t bound = CombinedBound(a, b) * (op == RegionOp::Xor ? 3 : 1);
  if (bound > std::int64_t(Limits::kRegionOpRects)) OverLimit("領域の矩形の数");
  budget.Raster(double(bound + a.rectCount() + b.rectCount()) * kOpWork);
  QRegion result;
  switch (op) {
    case RegionOp::And: result = a & b; break;
    case RegionOp::Or: result = a | b; break;
    case RegionOp::Xor: result = a ^ b; break;
    case RegionOp::Diff: result = a - b; break;
  }
  CheckRects(std::size_t(result.rectCount()));
  return result;
}

std::int64_t ClipSpans(const QRegion& clip) {
  if (clip.rectCount() <= 1) return 0;  // one rectangle is clipped without spans
  return std::int64_t{clip.rectCount()} * clip.boundingRect().height();
}

}  // namespace picture::metafile
