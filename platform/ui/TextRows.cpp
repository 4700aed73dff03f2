#include "platform/ui/TextRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::detail {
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

}  // namespace

std::vector<LinePoint> LineScanner::TakePoints() {
  std::vector<LinePoint> out;
  out.swap(points_);
  return out;
}

void LineScanner::EndLine(std::uint64_t end, std::uint64_t breakBytes) {
  longest_ = std::max(longest_, end + 1 - breakBytes - lineStart_);
  ++breaks_;
  lineStart_ = end + 1;
  if (breaks_ >= lastPoint_.line + kLinesPerPoint || lineStart_ >= lastPoint_.offset + kBytesPerPoint) {
    lastPoint_ = {breaks_, lineStart_};
    points_.push_back(lastPoint_);
  }
}

// The line breaks of 64 bytes at offset `base`, all at once where no point or longest line can
// fall among them.
void LineScanner::FeedChunk64(const unsigned char* p, std::uint64_t base, bool nextIsLf) {
  const std::uint64_t lf = Mask64(p, '\n');
  const std::uint64_t cr = Mask64(p, '\r');
  // A break ends at an LF, or at a CR that no LF follows.
  const std::uint64_t ends = lf | (cr & ~((lf >> 1) | (static_cast<std::uint64_t>(nextIsLf) << 63)));
  // An LF whose CR is the byte before this chunk: that CR was no break of its own.
  const bool firstAfterCr = prevCr_ && (lf & 1);
  prevCr_ = (cr >> 63) & 1;
  if (ends == 0) return;
  const int count = std::popcount(ends);
  const std::uint64_t first = base + static_cast<std::uint64_t>(std::countr_zero(ends));
  const std::uint64_t last = base + 63 - static_cast<std::uint64_t>(std::countl_zero(ends));
  const bool quiet = breaks_ + static_cast<std::uint64_t>(count) < lastPoint_.line + kLinesPerPoint &&
                     base + 64 < lastPoint_.offset + kBytesPerPoint;
  // Lines between two breaks of the chunk are shorter than 64 bytes: only the first can be the
  // longest, unless no line of 64 bytes has been seen yet.
  if (quiet && (count == 1 || longest_ >= 64)) {
    const std::uint64_t i = first - base;
    const bool crBefore = i > 0 ? (cr >> (i - 1)) & 1 : firstAfterCr;
    longest_ = std::max(longest_, first + 1 - ((lf >> i) & 1 && crBefore ? 2 : 1) - lineStart_);
    breaks_ += static_cast<std::uint64_t>(count);
    lineStart_ = last + 1;
    return;
  }
  for (std::uint64_t bits = ends; bits != 0; bits &= bits - 1) {
    const std::uint64_t i = static_cast<std::uint64_t>(std::countr_zero(bits));
    const bool crBefore = i > 0 ? (cr >> (i - 1)) & 1 : firstAfterCr;
    EndLine(base + i, (lf >> i) & 1 && crBefore ? 2 : 1);
  }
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
  for (; i + 65 <= size; i += 64) FeedChunk64(p + i, scanned_ + i, p[i + 64] == '\n');
  for (; i < size; ++i) {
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

std::uint64_t NextLineStart(const char* data, std::size_t size, std::uint64_t offset, bool lastCrEnds) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') return offset + i + 1;
    if (data[i] == '\r') {
      if (i + 1 < size) return offset + i + 1 + (data[i + 1] == '\n' ? 1 : 0);
      return lastCrEnds ? offset + i + 1 : 0;
    }
  }
  return 0;
}

}  // namespace ui::detail
