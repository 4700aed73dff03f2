#include "platform/textfile/TextRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfile {
namespace {

// Bit i set where byte i of the 64 bytes at `p` equals `c`.
std::uint64_t Mask64(const unsigned char* p, unsigned char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(static_cast<char>(c));
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle))))
            << (16 * i);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(p[i] == c) << i;
  return mask;
#endif
}

// The set bits of `x`, without the library call that a processor without POPCNT gets.
int Popcount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Whether `mask` holds a run of at least `n` set bits.
bool HasRun(std::uint64_t mask, std::uint64_t n) {
  if (n > 64) return false;
  for (std::uint64_t k = 1; k < n && mask != 0;) {
    const std::uint64_t step = std::min(k, n - k);
    mask &= mask >> step;
    k += step;
  }
  return mask != 0;
}

}  // namespace

std::vector<LinePoint> LineScanner::TakePoints() {
  std::vector<LinePoint> out;
  out.swap(points_);
  return out;
}

void LineScanner::Coarsen(PointSteps steps, LinePoint last) {
  steps_ = steps;
  lastPoint_ = last;
}

void Thin(std::vector<LinePoint>& points, PointSteps& steps) {
  steps.lines *= 2;
  steps.bytes *= 2;
  // Every line start was less than a step from the point before it; of the points dropped,
  // none lies a doubled step from the one kept before it, so no line start lies further than
  // three steps from a point: a lookup stays bounded.
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const LinePoint& last = points[kept - 1];
    if (points[i].line >= last.line + LineCount(steps.lines) || points[i].offset >= last.offset + ByteCount(steps.bytes))
      points[kept++] = points[i];
  }
  points.resize(kept);
}

void LineScanner::EndLine(std::uint64_t end, std::uint64_t breakBytes) {
  longest_ = std::max(longest_, end + 1 - breakBytes - lineStart_);
  ++breaks_;
  lineStart_ = end + 1;
  if (breaks_ >= lastPoint_.line.value + steps_.lines || lineStart_ >= lastPoint_.offset.value + steps_.bytes) {
    lastPoint_ = {LineNumber(breaks_), ByteOffset(lineStart_)};
    points_.push_back(lastPoint_);
  }
}

// The line breaks of the 64-byte chunks of `p`, as long as the byte after a chunk is in sight;
// returns the bytes done. Chunks where no point or longest line can fall are counted at once,
// with the scanner's state in locals (the bytes could alias the members otherwise).
std::size_t LineScanner::FeedChunks(const unsigned char* p, std::size_t size) {
  std::uint64_t breaks = breaks_, lineStart = lineStart_, longest = longest_;
  bool prevCr = prevCr_;
  std::uint64_t pointLine = lastPoint_.line.value + steps_.lines, pointOffset = lastPoint_.offset.value + steps_.bytes;
  std::size_t i = 0;
  for (; i + 65 <= size; i += 64) {
    const unsigned char* chunk = p + i;
    const std::uint64_t base = scanned_ + i;
    const std::uint64_t lf = Mask64(chunk, '\n');
    const std::uint64_t cr = Mask64(chunk, '\r');
    // A break ends at an LF, or at a CR that no LF follows.
    const std::uint64_t nextIsLf = chunk[64] == '\n';
    const std::uint64_t ends = lf | (cr & ~((lf >> 1) | (nextIsLf << 63)));
    // An LF whose CR is the byte before this chunk: that CR was no break of its own.
    const bool firstAfterCr = prevCr;
    prevCr = (cr >> 63) & 1;
    if (ends == 0) continue;
    const int count = Popcount(ends);
    const std::uint64_t first = static_cast<std::uint64_t>(std::countr_zero(ends));
    const std::uint64_t last = 63 - static_cast<std::uint64_t>(std::countl_zero(ends));
    const bool quiet = breaks + static_cast<std::uint64_t>(count) < pointLine && base + 64 < pointOffset;
    // Lines between two breaks of the chunk are shorter than 64 bytes: they matter only while
    // no line as long has been seen, and only if one is longer than the longest so far.
    const std::uint64_t between =
        count == 1 ? 0 : ~(ends | cr) & (~std::uint64_t{0} >> (63 - last)) & (~std::uint64_t{0} << (first + 1));
    if (quiet && (longest >= 64 || !HasRun(between, longest + 1))) {
      const bool crBefore = first > 0 ? (cr >> (first - 1)) & 1 : firstAfterCr;
      longest = std::max(longest, base + first + 1 - ((lf >> first) & 1 && crBefore ? 2 : 1) - lineStart);
      breaks += static_cast<std::uint64_t>(count);
      lineStart = base + last + 1;
      continue;
    }
    breaks_ = breaks, lineStart_ = lineStart, longest_ = longest;
    for (std::uint64_t bits = ends; bits != 0; bits &= bits - 1) {
      const std::uint64_t at = static_cast<std::uint64_t>(std::countr_zero(bits));
      const bool crBefore = at > 0 ? (cr >> (at - 1)) & 1 : firstAfterCr;
      EndLine(base + at, (lf >> at) & 1 && crBefore ? 2 : 1);
    }
    breaks = breaks_, lineStart = lineStart_, longest = longest_;
    pointLine = lastPoint_.line.value + steps_.lines, pointOffset = lastPoint_.offset.value + steps_.bytes;
  }
  breaks_ = breaks, lineStart_ = lineStart, longest_ = longest;
  prevCr_ = prevCr;
  return i;
}

void LineScanner::Feed(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  std::size_t i = 0;
  // A CR that ended the last piece is a break of its own unless an LF follows.
  if (pendingCr_ && size > 0) {
    pendingCr_ = false;
    if (p[0] != '\n') EndLine(scanned_ - 1, 1);
  }
  // Whole chunks with the byte after them in sight, then byte by byte.
  for (i = FeedChunks(p, size); i < size; ++i) {
    const std::uint64_t at = scanned_ + i;
    if (p[i] == '\n') {
      EndLine(at, prevCr_ ? 2 : 1);
    } else if (p[i] == '\r') {
      if (i + 1 < size) {
        if (p[i + 1] != '\n') EndLine(at, 1);
      } else {
        pendingCr_ = true;
      }
    }
    prevCr_ = p[i] == '\r';
  }
  scanned_ += size;
}

void LineScanner::Zeros(std::uint64_t size) {
  if (size == 0) return;
  if (pendingCr_) {
    pendingCr_ = false;
    EndLine(scanned_ - 1, 1);
  }
  prevCr_ = false;
  scanned_ += size;
}

void LineScanner::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    EndLine(scanned_ - 1, 1);
  }
  longest_ = std::max(longest_, scanned_ - lineStart_);
}

}  // namespace textfile
