#include "platform/ui/TextRows.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Sjis.h"

namespace ui::detail {
namespace {

constexpr RowEntry kLengthMask = 0x1FFF;
constexpr int kUtf8Shift = 13;
constexpr RowEntry kCp932Bit = 0x8000;
// The last piece of a cut line holds at least this much more than a cut: at most 3 skipped
// bytes and a CR LF, so that it always shows some of the line.
constexpr std::uint64_t kCutMargin = 8;
static_assert(kRowBytes + kCutMargin <= kLengthMask);

std::uint64_t Length(RowEntry e) { return e & kLengthMask; }

std::uint64_t Skip(RowEntry e, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? (e >> kUtf8Shift) & 3 : (e & kCp932Bit ? 1 : 0);
}

}  // namespace

void RowIndex::Append(const std::vector<RowEntry>& rows) {
  for (RowEntry e : rows) {
    if (entries_.size() % kStep == 0) starts_.push_back(end_);
    entries_.push_back(e);
    end_ += Length(e);
  }
}

ByteSpan RowIndex::Span(std::uint64_t row, TextEncoding encoding) const {
  const std::uint64_t first = row - row % kStep;
  std::uint64_t start = starts_[row / kStep];
  for (std::uint64_t r = first; r < row; ++r) start += Length(entries_[r]);
  ByteSpan span{start + Skip(entries_[row], encoding), start + Length(entries_[row])};
  if (row + 1 < entries_.size()) span.end += Skip(entries_[row + 1], encoding);
  return span;
}

void RowIndex::Clear() {
  entries_.clear();
  starts_.clear();
  end_ = 0;
}

void RowIndexer::Feed(std::uint64_t available, std::vector<RowEntry>& out) {
  while (scanned_ < available) {
    const void* lf = std::memchr(bytes_ + scanned_, '\n', available - scanned_);
    const std::uint64_t end = lf ? static_cast<const char*>(lf) - bytes_ + 1 : available;
    Cut(end, out);
    scanned_ = end;
    if (!lf) break;
    Emit(end - rowStart_, out);
    rowStart_ = charStart_ = end;
    skips_ = 0;
  }
}

void RowIndexer::Finish(std::uint64_t size, std::vector<RowEntry>& out) {
  Feed(size, out);
  Emit(size - rowStart_, out);
  rowStart_ = charStart_ = scanned_ = size;
  skips_ = 0;
}

// Cuts rows of kRowBytes off the line while more than a last piece's worth of it is known.
void RowIndexer::Cut(std::uint64_t end, std::vector<RowEntry>& out) {
  while (end - rowStart_ > kRowBytes + kCutMargin) {
    Emit(kRowBytes, out);
    const std::uint64_t cut = rowStart_ + kRowBytes;
    // In UTF-8 the continuation bytes at the cut belong to the row before.
    RowEntry utf8 = 0;
    while (utf8 < 3 && (static_cast<unsigned char>(bytes_[cut + utf8]) & 0xC0) == 0x80) ++utf8;
    // In CP932 only walking the line from a known boundary tells a trail byte from a lead byte.
    std::uint64_t i = charStart_;
    while (i < cut) i += text::IsLeadByte(static_cast<unsigned char>(bytes_[i])) ? 2 : 1;
    charStart_ = i;
    skips_ = static_cast<RowEntry>((utf8 << kUtf8Shift) | (i > cut ? kCp932Bit : 0));
    rowStart_ = cut;
  }
}

void RowIndexer::Emit(std::uint64_t length, std::vector<RowEntry>& out) {
  out.push_back(static_cast<RowEntry>(length | skips_));
  longest_ = std::max(longest_, length);
}

}  // namespace ui::detail
