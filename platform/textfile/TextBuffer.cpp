#include "platform/textfile/TextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include "platform/files/Messages.h"

namespace textfile {
namespace {

// Large enough that reading costs little per call, small enough that the first block is
// scanned in a few milliseconds and the view fills in steps the eye can follow.
constexpr std::size_t kBlock = 4 << 20;
// How far the view looks for a row's end before it asks the index, and how much it reads at a
// time while it looks.
constexpr std::size_t kSearch = 64 << 10;
constexpr std::size_t kPiece = 4 << 10;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

RowSpan Span(std::uint64_t begin, std::uint64_t end) { return {ByteOffset(begin), ByteOffset(end)}; }

}  // namespace

TextBuffer::TextBuffer(std::function<void()> changed, std::size_t maxPoints)
    : changed_(std::move(changed)), maxPoints_(std::max<std::size_t>(maxPoints, 2)) {}

TextBuffer::~TextBuffer() { Clear(); }

void TextBuffer::Clear() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  stop_ = false;
  source_.Close();
  scanned_ = end_ = 0;
  scanner_ = LineScanner();
  utf8_ = Utf8Check();
  std::lock_guard lock(mutex_);
  points_.clear();
  points_.shrink_to_fit();
  steps_ = PointSteps{};
  breaks_ = lastStart_ = known_ = longest_ = 0;
  utf8SoFar_ = true;
  held_ = false;
  finished_ = true;
  failed_ = false;
  forced_.reset();
  error_.reset();
}

void TextBuffer::Assign(std::string_view bytes, std::optional<TextEncoding> encoding) {
  Clear();
  source_.Assign(std::string(bytes));
  end_ = scanned_ = bytes.size();
  forced_ = encoding;
  scanner_.Feed(bytes.data(), bytes.size());
  if (!forced_) utf8_.Feed(bytes.data(), bytes.size());
  Publish(true);
}

void TextBuffer::Load(const text::String& path) {
  Clear();
  try {
    source_.Open(path);
    end_ = source_.Size();
    std::vector<char> block(kBlock);
    const bool more = ScanBlock(block);
    Publish(!more);
    if (more) reader_ = std::thread(&TextBuffer::ReadRest, this);
  } catch (...) {
    Clear();
    throw;
  }
}

bool TextBuffer::ScanBlock(std::vector<char>& block) {
  if (scanned_ >= end_) return false;
  // A hole of a sparse file holds zeros only: no line break to look for, and valid UTF-8
  // unless a sequence was left open before it.
  const std::uint64_t data = source_.DataFrom(scanned_);
  if (data > scanned_) {
    scanner_.Zeros(data - scanned_);
    const char zero = 0;
    if (!forced_) utf8_.Feed(&zero, 1);
    scanned_ = data;
    return scanned_ < end_;
  }
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end_ - scanned_));
  const std::size_t n = source_.Read(scanned_, block.data(), want);
  scanner_.Feed(block.data(), n);
  if (!forced_) utf8_.Feed(block.data(), n);
  scanned_ += n;
  if (n < want) end_ = scanned_;  // the file got shorter since it was opened
  return scanned_ < end_;
}

void TextBuffer::ReadRest() {
  // Whatever fails here is handed to the view as a failed read; nothing may leave the thread.
  try {
    std::vector<char> block(kBlock);
    while (!stop_ && ScanBlock(block)) {
      Publish(false);
      if (changed_) changed_();
    }
    if (stop_) return;
    Publish(true);
  } catch (...) {
    std::lock_guard lock(mutex_);
    failed_ = true;
    finished_ = true;
    try {
      throw;
    } catch (const platform::Error& e) {
      error_ = e;
    } catch (...) {
      // Making the message needs memory too; without it the failure is still reported.
      try {
        error_ = platform::FileReadError(files::detail::ReadFailed(source_.Path(), ENOMEM));
      } catch (...) {
      }
    }
  }
  try {
    if (changed_) changed_();
  } catch (...) {
    // The view then learns of the end when it next looks.
  }
}

void TextBuffer::Publish(bool finished) {
  if (finished) scanner_.Finish();
  std::vector<LinePoint> points = scanner_.TakePoints();
  std::lock_guard lock(mutex_);
  points_.insert(points_.end(), points.begin(), points.end());
  while (points_.size() > maxPoints_) {
    Thin(points_, steps_);
    scanner_.Coarsen(steps_, points_.back());
  }
  breaks_ = scanner_.Breaks().value;
  lastStart_ = scanner_.LastLineStart().value;
  known_ = finished ? scanned_ : scanner_.KnownEnd().value;
  longest_ = std::max(scanner_.Longest().value, known_ - std::min(known_, lastStart_));
  utf8SoFar_ = forced_ ? *forced_ == TextEncoding::Utf8 : finished ? utf8_.Valid() : utf8_.ValidSoFar();
  held_ = true;
  finished_ = finished;
}

void TextBuffer::Wait() {
  if (reader_.joinable()) reader_.join();
}

TextEncoding TextBuffer::EncodingLocked() const {
  return utf8SoFar_ ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

TextBuffer::State TextBuffer::Snapshot() const {
  std::lock_guard lock(mutex_);
  return State{RowCount(held_ ? breaks_ + 1 : 0), ByteCount(longest_), EncodingLocked(), !finished_, failed_, error_,
               ByteCount(known_), ByteCount(source_.Size())};
}

std::size_t TextBuffer::ReadQuietly(std::uint64_t offset, char* out, std::size_t size) const {
  try {
    return source_.Read(offset, out, size);
  } catch (const platform::Error&) {
    return 0;  // a file that can no longer be read shows as far as it still can
  }
}

std::uint64_t TextBuffer::SkipBreaks(std::uint64_t start, std::uint64_t n, std::uint64_t limit,
                                     std::uint64_t known) const {
  char buffer[kPiece + 1];
  const std::uint64_t stop = known - std::min(known, start) > limit ? start + limit : known;
  for (std::uint64_t pos = start; pos < stop;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, stop - pos));
    // One byte more, to tell a CR LF from a lone CR at the end of the piece.
    const std::size_t got = ReadQuietly(pos, buffer, want + 1);
    if (got == 0) return 0;
    const std::size_t look = std::min(got, want);
    std::size_t i = 0;
    for (; i < look; ++i) {
      const char c = buffer[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\r' && i + 1 < got && buffer[i + 1] == '\n') ++i;
      if (--n == 0) return pos + i + 1;
    }
    // Past the LF too when a CR LF spans the end of the piece.
    pos += i;
  }
  return 0;
}

std::uint64_t TextBuffer::LineStart(std::uint64_t line) const {
  LinePoint point;
  std::uint64_t known;
  {
    std::lock_guard lock(mutex_);
    auto after = std::upper_bound(points_.begin(), points_.end(), line,
                                  [](std::uint64_t l, const LinePoint& p) { return l < p.line.value; });
    if (after != points_.begin()) point = *std::prev(after);
    if (line == breaks_) return lastStart_;
    known = known_;
  }
  if (point.line.value == line) return point.offset.value;
  const std::uint64_t start =
      SkipBreaks(point.offset.value, line - point.line.value, std::numeric_limits<std::uint64_t>::max(), known);
  return start ? start : known;
}

std::vector<RowSpan> TextBuffer::Rows(RowNumber firstRow, RowCount rowCount) const {
  const std::uint64_t first = firstRow.value, count = rowCount.value;
  std::vector<RowSpan> rows;
  // The rows, the encoding and the bytes known, as of one moment of the read.
  std::uint64_t total, known;
  TextEncoding encoding;
  {
    std::lock_guard lock(mutex_);
    total = held_ ? breaks_ + 1 : 0;
    known = known_;
    encoding = EncodingLocked();
  }
  if (first >= total) return rows;
  const std::uint64_t last = first + std::min(count, total - first);
  std::uint64_t start = LineStart(first);
  for (std::uint64_t line = first; line < last; ++line) {
    RowSpan span = Span(start, known);
    std::uint64_t next = 0;
    if (line + 1 < total) {
      // A line too long to search through is followed by a point of the index.
      next = SkipBreaks(start, 1, kSearch, known);
      if (next == 0) next = LineStart(line + 1);
      char ends[2] = {0, 0};
      const std::uint64_t from = next >= 2 ? next - 2 : 0;
      const std::size_t got = ReadQuietly(from, ends, static_cast<std::size_t>(next - from));
      const char before = got == 2 ? ends[0] : 0;
      const char lastByte = got == 2 ? ends[1] : ends[0];
      span.end = ByteOffset(next - std::min(next - start, BreakBytes(before, lastByte)));
    }
    if (line == 0 && encoding == TextEncoding::Utf8 && span.Size() >= ByteCount(kBom.size()) &&
        BytesAt(0, kBom.size()) == kBom)
      span.begin = ByteOffset(kBom.size());
    rows.push_back(span);
    start = next;
  }
  return rows;
}

std::vector<RowSpan> TextBuffer::RowsNear(ByteOffset at, RowCount rowCount) const {
  const std::uint64_t offset = at.value, count = rowCount.value;
  std::vector<RowSpan> rows;
  const std::uint64_t size = source_.Size();
  const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
  // The start of the line that ends at `end`: just past the line break before it.
  const auto lineStart = [&](std::uint64_t end) {
    const std::uint64_t from = end - std::min<std::uint64_t>(end, kSearch);
    const std::string before = BytesAt(from, end);
    for (std::size_t i = before.size(); i > 0; --i)
      if (isBreak(before[i - 1])) return from + i;
    return from;
  };
  if (offset >= size) {
    // Backwards from the end: each row ends where the line break before the row after it begins.
    std::uint64_t end = size;
    while (rows.size() < count) {
      const std::uint64_t start = lineStart(end);
      rows.push_back(Span(start, end));
      if (start == 0) break;
      const std::string ends = BytesAt(start - std::min<std::uint64_t>(start, 2), start);
      end = start - (isBreak(ends.back()) ? BreakBytes(ends.size() == 2 ? ends[0] : 0, ends.back()) : 0);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
  }
  for (std::uint64_t start = lineStart(offset); rows.size() < count && start <= size;) {
    const std::uint64_t next = SkipBreaks(start, 1, kSearch, size);
    if (next == 0) {
      const std::uint64_t end = std::min(size, start + kSearch);
      rows.push_back(Span(start, end));
      if (end == size) break;
      start = end;
      continue;
    }
    const std::string ends = BytesAt(next - std::min<std::uint64_t>(next - start, 2), next);
    rows.push_back(Span(start, next - BreakBytes(ends.size() == 2 ? ends[0] : 0, ends.back())));
    start = next;
  }
  return rows;
}

std::optional<RowNumber> TextBuffer::RowOf(ByteOffset at) const {
  const std::uint64_t offset = at.value;
  LinePoint point;
  std::uint64_t bytesStep, breaks, lastStart;
  {
    std::lock_guard lock(mutex_);
    if (!held_ || offset >= known_) return std::nullopt;
    auto after = std::upper_bound(points_.begin(), points_.end(), offset,
                                  [](std::uint64_t o, const LinePoint& p) { return o < p.offset.value; });
    if (after != points_.begin()) point = *std::prev(after);
    bytesStep = steps_.bytes;
    breaks = breaks_;
    lastStart = lastStart_;
  }
  if (offset >= lastStart) return RowNumber(breaks);
  // No line starts further than three byte steps past the point before it (see Thin), so the
  // line breaks before `offset` all lie within three steps of that point.
  const std::uint64_t stop = std::min(offset, point.offset.value + 3 * bytesStep);
  std::uint64_t lines = point.line.value;
  char buffer[kPiece + 1];
  for (std::uint64_t pos = point.offset.value; pos < stop;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, stop - pos));
    // One byte more, to tell a CR LF from a lone CR at the end of the piece.
    const std::size_t got = ReadQuietly(pos, buffer, want + 1);
    if (got == 0) return std::nullopt;
    const std::size_t look = std::min(got, want);
    for (std::size_t i = 0; i < look; ++i)
      if (buffer[i] == '\n' || (buffer[i] == '\r' && !(i + 1 < got && buffer[i + 1] == '\n'))) ++lines;
    pos += look;
  }
  return RowNumber(lines);
}

std::string TextBuffer::Bytes(ByteOffset begin, ByteOffset end) const { return BytesAt(begin.value, end.value); }

std::string TextBuffer::BytesAt(std::uint64_t begin, std::uint64_t end) const {
  std::string out(static_cast<std::size_t>(end > begin ? end - begin : 0), '\0');
  out.resize(ReadQuietly(begin, out.data(), out.size()));
  return out;
}

ByteOffset TextBuffer::CharStart(const RowSpan& row, ByteOffset place, TextEncoding encoding) const {
  if (place <= row.begin) return row.begin;
  if (place >= row.end) return row.end;
  const std::uint64_t at = place.value, begin = row.begin.value, end = row.end.value;
  if (encoding == TextEncoding::Utf8) {
    // The continuation bytes at `at` belong to the character before.
    const std::string next = BytesAt(at, std::min(end, at + 3));
    std::uint64_t skip = 0;
    while (skip < next.size() && (static_cast<unsigned char>(next[skip]) & 0xC0) == 0x80) ++skip;
    return ByteOffset(at + skip);
  }
  // In CP932 a byte that cannot lead a pair ends a character: walk from the last such byte.
  // A longer run of lead-range bytes than this is taken to start with a character.
  constexpr std::uint64_t kBack = 64;
  const std::uint64_t from = std::max(begin, at - std::min(at, kBack));
  const std::string before = BytesAt(from, at);
  std::uint64_t i = 0;
  for (std::uint64_t j = before.size(); j > 0; --j)
    if (!text::IsLeadByte(static_cast<unsigned char>(before[j - 1]))) {
      i = j;
      break;
    }
  while (i < before.size()) i += text::IsLeadByte(static_cast<unsigned char>(before[i])) ? 2 : 1;
  return ByteOffset(std::min(end, from + i));
}

std::string TextBuffer::AllBytes(TextEncoding& encoding) {
  Wait();
  std::uint64_t known;
  {
    std::lock_guard lock(mutex_);
    encoding = EncodingLocked();
    known = known_;
  }
  std::string all = BytesAt(0, known);
  if (encoding == TextEncoding::Utf8 && std::string_view(all).starts_with(kBom)) all.erase(0, kBom.size());
  return all;
}

}  // namespace textfile
