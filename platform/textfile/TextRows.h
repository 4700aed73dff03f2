#pragma once
// How a read-only text view finds its rows: every line is one row, ended by CR LF, LF or a lone
// CR. The index keeps only some line starts, its points: the start of every kLinesPerPoint-th
// line, and of the first line that starts kBytesPerPoint bytes or more after the last point. So
// it stays small (about 16 bytes for 4,096 lines), and any line start is found by reading at
// most kBytesPerPoint bytes from the point before it, whatever the lines' lengths. Where even
// that grows too large (a file of billions of empty lines), both steps are doubled and the
// points thinned out to match, as often as needed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/textfile/Units.h"

namespace textfile {

enum class TextEncoding { Utf8, Cp932 };

inline constexpr std::uint64_t kLinesPerPoint = 4096;
inline constexpr std::uint64_t kBytesPerPoint = 256 << 10;
inline constexpr std::size_t kMaxPoints = 1 << 20;  // 16 MB of points

// The steps between points: at first kLinesPerPoint and kBytesPerPoint, doubled by each thinning.
struct PointSteps {
  std::uint64_t lines = kLinesPerPoint, bytes = kBytesPerPoint;
};

// A line's number (from 0) and the offset of its first byte.
struct LinePoint {
  LineNumber line;
  ByteOffset offset;
  bool operator==(const LinePoint&) const = default;
};

// Finds the line starts of bytes that arrive in order, in pieces of any size; the points and
// counts do not depend on how the bytes are cut into pieces.
class LineScanner {
 public:
  // The next `size` bytes.
  void Feed(const char* data, std::size_t size);
  // The next `size` bytes are zeros (a hole of a sparse file): no line break among them.
  void Zeros(std::uint64_t size);
  // No more bytes come: a CR at the very end ends its line.
  void Finish();

  // Line breaks found so far: the text has Breaks() + 1 lines.
  LineCount Breaks() const { return LineCount(breaks_); }
  // Where the last line known begins, and how far the bytes are known to hold no further break
  // (a CR at the end of the bytes fed waits for the next byte).
  ByteOffset LastLineStart() const { return ByteOffset(lineStart_); }
  ByteOffset KnownEnd() const { return ByteOffset(scanned_ - (pendingCr_ ? 1 : 0)); }
  // The longest line ended so far, in bytes, its line break not counted.
  ByteCount Longest() const { return ByteCount(longest_); }
  // The points found since the last call (the first is line 0 at offset 0).
  std::vector<LinePoint> TakePoints();
  // From now on, points follow `steps`, counted from `last`, the last point kept.
  void Coarsen(PointSteps steps, LinePoint last);

 private:
  // A line break whose last byte is at `end`; `breakBytes` is 1 or 2.
  void EndLine(std::uint64_t end, std::uint64_t breakBytes);
  std::size_t FeedChunks(const unsigned char* p, std::size_t size);

  std::uint64_t scanned_ = 0;
  std::uint64_t breaks_ = 0;
  std::uint64_t lineStart_ = 0;
  std::uint64_t longest_ = 0;
  bool pendingCr_ = false;
  bool prevCr_ = false;  // the byte before the one being looked at is a CR
  LinePoint lastPoint_;
  PointSteps steps_;
  std::vector<LinePoint> points_{LinePoint{}};
};

// Doubles `steps` and keeps of `points` (in order, the first at line 0) those that the doubled
// steps call for, counted from the points kept.
void Thin(std::vector<LinePoint>& points, PointSteps& steps);

// The length of the line break that ends at `end` (exclusive), given its last two bytes
// (`before` is the one before `last`; 0 when there is none).
inline std::uint64_t BreakBytes(char before, char last) { return last == '\n' && before == '\r' ? 2 : 1; }

}  // namespace textfile
