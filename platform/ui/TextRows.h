#pragma once
// How a read-only text view splits its bytes into rows. Every line (its LF or CR LF kept in the
// row) is one row; a line longer than kRowBytes + 8 bytes is cut into rows of kRowBytes bytes,
// so that no row is too long to lay out at once. A cut may fall inside a character: each row
// records, for both encodings the view may show, how far after the cut its first whole character
// begins, so that no character is split between two rows.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace ui::detail {

enum class TextEncoding { Utf8, Cp932 };

inline constexpr std::uint64_t kRowBytes = 4096;

// A row as the indexer finds it: its length from its cut (13 bits) and the bytes to skip at its
// start, up to 3 in UTF-8 (bits 13-14) and up to 1 in CP932 (bit 15).
using RowEntry = std::uint16_t;

struct ByteSpan {
  std::uint64_t begin = 0, end = 0;
};

// The rows of a text, about two bytes a row.
class RowIndex {
 public:
  std::uint64_t Count() const { return entries_.size(); }
  // Adds rows that follow the last one.
  void Append(const std::vector<RowEntry>& rows);
  // The bytes of `row` as shown in `encoding`: from its first whole character to the next
  // row's first whole character, its line break included.
  ByteSpan Span(std::uint64_t row, TextEncoding encoding) const;
  void Clear();

 private:
  static constexpr std::uint64_t kStep = 64;  // a start offset is kept for every 64th row
  std::deque<RowEntry> entries_;
  std::deque<std::uint64_t> starts_;
  std::uint64_t end_ = 0;
};

// Finds the rows of bytes that arrive in order, without copying them: `bytes` is the whole
// text as far as it has arrived, and stays in place.
class RowIndexer {
 public:
  explicit RowIndexer(const char* bytes) : bytes_(bytes) {}
  // The bytes up to offset `available` have arrived; appends the rows now complete to `out`.
  void Feed(std::uint64_t available, std::vector<RowEntry>& out);
  // The text ends at `size` (all fed): appends the remaining rows, the last one possibly empty.
  void Finish(std::uint64_t size, std::vector<RowEntry>& out);
  // The length of the longest row so far, in bytes.
  std::uint64_t Longest() const { return longest_; }

 private:
  void Cut(std::uint64_t end, std::vector<RowEntry>& out);
  void Emit(std::uint64_t length, std::vector<RowEntry>& out);

  const char* bytes_;
  std::uint64_t scanned_ = 0;    // bytes searched for line feeds
  std::uint64_t rowStart_ = 0;   // where the row being found starts (at a cut or a line)
  std::uint64_t charStart_ = 0;  // a CP932 character boundary in this line, at or before a cut
  RowEntry skips_ = 0;           // the skip bits of the row being found
  std::uint64_t longest_ = 0;
};

}  // namespace ui::detail
