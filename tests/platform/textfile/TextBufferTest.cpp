// The bytes behind the read-only text view: lines and their three kinds of break, the small
// index that finds any line, the pieces of long lines that never split a character, the choice
// of encoding, and files read by offset, sparse ones included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/textfile/TextBuffer.h"
#include "platform/textfile/TextRows.h"
#include "platform/textfile/Utf8Check.h"
#include "tests/support/PlainLines.h"
#include "tests/support/TempDir.h"

namespace textfile {

// Failures name the numbers themselves.
template <typename Kind, Sort sort>
void PrintTo(const Number<Kind, sort>& number, std::ostream* out) { *out << number.value; }
void PrintTo(const RowSpan& span, std::ostream* out) { *out << '[' << span.begin.value << ", " << span.end.value << ')'; }
void PrintTo(const LinePoint& point, std::ostream* out) { *out << "line " << point.line.value << " at " << point.offset.value; }

}  // namespace textfile

namespace {

using testsupport::PlainLines;
using textfile::kBytesPerPoint;
using textfile::kLinesPerPoint;
using textfile::LinePoint;
using textfile::LineScanner;
using textfile::RowSpan;
using textfile::TextBuffer;
using textfile::TextEncoding;

using textfile::ByteCount;
using textfile::ByteOffset;
using textfile::RowCount;
using textfile::LineCount;
using textfile::LineNumber;
using textfile::RowNumber;

// Bytes [begin, end) as the buffer gives a row.
RowSpan Span(std::uint64_t begin, std::uint64_t end) { return {ByteOffset(begin), ByteOffset(end)}; }
// The start of `line` at `offset`, as the index keeps it.
LinePoint Point(std::uint64_t line, std::uint64_t offset) { return {LineNumber(line), ByteOffset(offset)}; }

// The kinds do not mix: no row from an offset, no offset from a bare integer without saying so,
// no row count added to an offset, no two offsets added.
static_assert(!std::is_constructible_v<RowNumber, ByteOffset> && !std::is_convertible_v<ByteOffset, RowNumber>);
static_assert(!std::is_convertible_v<std::uint64_t, ByteOffset> && !std::is_convertible_v<ByteOffset, std::uint64_t>);
template <typename A, typename B>
concept Addable = requires(A a, B b) { a + b; };
template <typename A, typename B>
concept Ordered = requires(A a, B b) { a < b; };
static_assert(!Addable<ByteOffset, RowCount> && !Addable<ByteOffset, ByteOffset> && Addable<ByteOffset, ByteCount>);
static_assert(!Ordered<ByteOffset, LineNumber> && !Ordered<RowNumber, RowCount> && Ordered<RowNumber, RowNumber>);
static_assert(std::is_same_v<decltype(ByteOffset(9) - ByteOffset(4)), ByteCount> && ByteOffset(4) + ByteCount(5) == ByteOffset(9));

std::vector<std::string> Rows(const TextBuffer& buffer) {
  std::vector<std::string> rows;
  for (const RowSpan& s : buffer.Rows(RowNumber(0), buffer.Snapshot().rows)) rows.push_back(buffer.Bytes(s.begin, s.end));
  return rows;
}

std::string Repeat(std::string_view s, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// Short lines, lines of about 64 bytes (the scanner's chunk), lines longer than the view's
// search and than the index's byte step, and more lines than the index's line step, with all
// three kinds of break, a CR LF split at every chunk position.
std::string MixedText() {
  std::string text = "first\r\n";
  const char* breaks[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 9000; ++i) text += std::string(static_cast<std::size_t>(i % 131), 'a' + i % 26) + breaks[i % 3];
  text += std::string(70'000, 'm') + "\r\n" + std::string(kBytesPerPoint + 5000, 'L') + "\r" + "\r\n\n\r\r";
  for (int i = 0; i < 200; ++i) text += std::string(static_cast<std::size_t>(63 + i % 3), 'c') + "\r\n";
  return text + "last";
}

TEST(TextRows, EveryKindOfLineBreakEndsARow) {
  TextBuffer buffer({});
  struct Case {
    std::string bytes;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\nbc\r\n\r\nd", {"a", "bc", "", "d"}},
      {"end\n", {"end", ""}},
      {"old\rmac\r", {"old", "mac", ""}},
      {"\r\r\n\n\r", {"", "", "", "", ""}},
      {"lone\rcr\nand\r\ncrlf", {"lone", "cr", "and", "crlf"}},
      {"\xEF\xBB\xBF音\r", {"音", ""}},  // the byte-order mark is not shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    buffer.Assign(c.bytes, std::nullopt);
    EXPECT_EQ(Rows(buffer), c.rows);
  }
}

// The scanner's counts and points do not depend on how the bytes arrive, and its points are the
// line starts that the index's two steps call for.
TEST(TextRows, TheIndexKeepsFewPointsWhereverTheBytesAreCut) {
  const std::string text = MixedText();
  const std::vector<RowSpan> lines = PlainLines(text);
  std::vector<LinePoint> expected{Point(0, 0)};
  std::uint64_t longest = 0;
  for (std::uint64_t l = 0; l < lines.size(); ++l) {
    longest = std::max(longest, lines[l].Size().value);
    if (l > 0 && (LineNumber(l) >= expected.back().line + LineCount(kLinesPerPoint) ||
                  lines[l].begin >= expected.back().offset + ByteCount(kBytesPerPoint)))
      expected.push_back({LineNumber(l), lines[l].begin});
  }
  ASSERT_GT(expected.size(), 3u);
  for (std::size_t step : {1ul, 7ul, 63ul, 64ul, 65ul, 4097ul, text.size()}) {
    SCOPED_TRACE(step);
    LineScanner scanner;
    std::vector<LinePoint> points;
    for (std::size_t at = 0; at < text.size(); at += step) {
      scanner.Feed(text.data() + at, std::min(step, text.size() - at));
      for (const LinePoint& p : scanner.TakePoints()) points.push_back(p);
    }
    scanner.Finish();
    for (const LinePoint& p : scanner.TakePoints()) points.push_back(p);
    EXPECT_EQ(scanner.Breaks() + LineCount(1), LineCount(lines.size()));
    EXPECT_EQ(scanner.LastLineStart(), lines.back().begin);
    EXPECT_EQ(scanner.Longest(), ByteCount(longest));
    EXPECT_EQ(points, expected);
  }
}

// Any row is found from the index, alone or among others, with the bytes of its line: also
// where a CR LF spans two of the pieces that the search reads, and through an index thinned
// out to a few points.
TEST(TextRows, RowsFoundThroughTheIndexAreTheLinesOfTheText) {
  for (const std::size_t maxPoints : {textfile::kMaxPoints, std::size_t{2}}) {
    for (const std::string& text : {MixedText(), std::string(4095, 'a') + "\r\nb\r\n\nc"}) {
      SCOPED_TRACE(testing::Message() << maxPoints << " points, " << text.size() << " bytes");
      const std::vector<RowSpan> lines = PlainLines(text);
      TextBuffer buffer({}, maxPoints);
      buffer.Assign(text, TextEncoding::Utf8);
      ASSERT_EQ(buffer.Snapshot().rows, RowCount(lines.size()));
      EXPECT_EQ(buffer.Rows(RowNumber(0), RowCount(lines.size())), lines);
      for (std::uint64_t row = 0; row < lines.size(); row += row < 9000 && lines.size() > 9000 ? 997 : 1) {
        SCOPED_TRACE(row);
        EXPECT_EQ(buffer.Rows(RowNumber(row), RowCount(1)), std::vector<RowSpan>{lines[row]});
      }
      EXPECT_TRUE(buffer.Rows(RowNumber(lines.size()), RowCount(1)).empty());
    }
  }
}

// Rows found from the bytes alone, before the count of rows reaches them, are the lines of the
// text: the last ones backwards from the end, the others from the line of any byte in it, with
// all three kinds of break and a text that ends with one; a line longer than the search is
// shown in rows of that many bytes.
TEST(TextRows, RowsNearAPlaceAreFoundFromTheBytesAlone) {
  std::string mixed;
  const char* breaks[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 3000; ++i) mixed += std::string(static_cast<std::size_t>(i % 131), 'a' + i % 26) + breaks[i % 3];
  for (const std::string& text : {mixed + "last", mixed, "one" + mixed + "\r\n\n\r\r", std::string("x")}) {
    SCOPED_TRACE(testing::Message() << text.size() << " bytes");
    const std::vector<RowSpan> lines = PlainLines(text);
    TextBuffer buffer({});
    buffer.Assign(text, TextEncoding::Utf8);
    for (const std::uint64_t n : {std::uint64_t{1}, std::uint64_t{40}}) {
      const std::uint64_t last = std::min<std::uint64_t>(n, lines.size());
      EXPECT_EQ(buffer.RowsNear(ByteOffset(text.size()), RowCount(n)), std::vector<RowSpan>(lines.end() - static_cast<std::ptrdiff_t>(last), lines.end()));
    }
    for (std::size_t row = 1; row + 40 < lines.size(); row += 97) {
      SCOPED_TRACE(row);
      const std::vector<RowSpan> expected(lines.begin() + static_cast<std::ptrdiff_t>(row), lines.begin() + static_cast<std::ptrdiff_t>(row) + 40);
      EXPECT_EQ(buffer.RowsNear(lines[row].begin, RowCount(40)), expected);
      EXPECT_EQ(buffer.RowsNear(lines[row].begin + ByteCount(lines[row].Size().value / 2), RowCount(40)), expected) << "from the middle of its line";
    }
  }
  const std::string longLine = std::string(150'000, 'a') + "\nend";
  TextBuffer buffer({});
  buffer.Assign(longLine, TextEncoding::Utf8);
  EXPECT_EQ(buffer.RowsNear(ByteOffset(longLine.size()), RowCount(2)),
            (std::vector<RowSpan>{Span(150'000 - (64 << 10), 150'000), Span(150'001, 150'004)}));
  EXPECT_EQ(buffer.RowsNear(ByteOffset(0), RowCount(2)), (std::vector<RowSpan>{Span(0, 64 << 10), Span(64 << 10, 128 << 10)}));
}

// The row of a byte, found from the index, is the line that holds it (a line break belongs to the
// line it ends), for offsets all over the mixed text and through a thinned index.
TEST(TextRows, RowOfAnOffsetIsTheLineThatHoldsIt) {
  const std::string text = MixedText();
  const std::vector<RowSpan> lines = PlainLines(text);
  for (const std::size_t maxPoints : {textfile::kMaxPoints, std::size_t{2}}) {
    SCOPED_TRACE(testing::Message() << maxPoints << " points");
    TextBuffer buffer({}, maxPoints);
    buffer.Assign(text, TextEncoding::Utf8);
    std::uint64_t row = 0;
    for (std::uint64_t at = 0; at < text.size(); ++at) {
      while (row + 1 < lines.size() && lines[row + 1].begin <= ByteOffset(at)) ++row;
      // Every byte near the start and the end, and a spread of those between.
      if (at > 3000 && at + 400 < text.size() && at % 211 != 0) continue;
      ASSERT_EQ(buffer.RowOf(ByteOffset(at)), std::optional<RowNumber>(row)) << "offset " << at;
    }
    EXPECT_EQ(buffer.RowOf(ByteOffset(text.size())), std::nullopt);
  }
}

// Thinning keeps the first point, halves the points of an even text, and leaves no line start
// further from a point than three of the new byte steps.
TEST(TextRows, ThinningDoublesTheStepsAndBoundsTheLookup) {
  std::vector<LinePoint> points;
  for (std::uint64_t i = 0; i < 1000; ++i) points.push_back(Point(i * kLinesPerPoint, i * 50'000));
  points.push_back(Point(1000 * kLinesPerPoint + 1, 200'000'000));  // after a long line
  textfile::PointSteps steps;
  textfile::Thin(points, steps);
  EXPECT_EQ(steps.lines, 2 * kLinesPerPoint);
  EXPECT_EQ(steps.bytes, 2 * kBytesPerPoint);
  EXPECT_EQ(points.front(), Point(0, 0));
  EXPECT_EQ(points.back(), Point(1000 * kLinesPerPoint + 1, 200'000'000));
  EXPECT_EQ(points.size(), 501u);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) EXPECT_LE(points[i].offset - points[i - 1].offset, ByteCount(3 * steps.bytes));
}

// A piece of a long line starts at a whole character whatever the encoding, so that no
// character is split between two pieces.
TEST(TextRows, PiecesOfALongLineStartAtWholeCharacters) {
  struct Case {
    const char* what;
    std::string line;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"UTF-8, three bytes a character", "a" + Repeat("音", 5000), TextEncoding::Utf8},
      {"UTF-8, four bytes a character", "ab" + Repeat("\xF0\x9F\x8E\xB5", 3000), TextEncoding::Utf8},
      {"CP932", "a" + Repeat("\x89\xb9", 7000), TextEncoding::Cp932},
      // Trails that are lead bytes too, with a byte that leads nothing now and then.
      {"CP932 of lead-range trails", Repeat("x" + Repeat("\x81\x81", 20), 300), TextEncoding::Cp932},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer buffer({});
    buffer.Assign("first\n" + c.line + "\r\nlast", c.encoding);
    const RowSpan row = buffer.Rows(RowNumber(1), RowCount(1)).at(0);
    ASSERT_EQ(row.Size(), ByteCount(c.line.size()));
    // The character boundaries, walked from the line's start.
    std::vector<ByteOffset> starts;
    for (std::uint64_t i = 0; i < c.line.size();) {
      starts.push_back(row.begin + ByteCount(i));
      const auto b = static_cast<unsigned char>(c.line[i]);
      i += c.encoding == TextEncoding::Cp932 ? (text::IsLeadByte(b) ? 2 : 1) : b < 0x80 ? 1 : b < 0xF0 ? 3 : 4;
    }
    for (ByteOffset at = row.begin; at < row.end; at += ByteCount(37)) {
      const ByteOffset start = buffer.CharStart(row, at, c.encoding);
      const auto next = std::lower_bound(starts.begin(), starts.end(), at);
      EXPECT_EQ(start, next == starts.end() ? row.end : *next) << "at " << (at - row.begin).value;
    }
  }
}

TEST(Utf8Check, ShortestFormsOnlyAndSequencesMaySpanPieces) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain ASCII, long enough for the fast path", true},
      {"音階 ♪ \xF0\x9F\x8E\xB5", true},
      {"\xC0\x80", false},          // an overlong NUL
      {"\xE0\x80\x80", false},      // an overlong three-byte form
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x89\xb9\x8a\x4b", false},  // CP932
      {"\xE9\x9F", false},          // cut short at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    textfile::Utf8Check whole, bytewise;
    whole.Feed(c.bytes.data(), c.bytes.size());
    for (char b : c.bytes) bytewise.Feed(&b, 1);
    EXPECT_EQ(whole.Valid(), c.valid);
    EXPECT_EQ(bytewise.Valid(), c.valid);
  }
}

TEST(TextBuffer, AFileIsScannedWholeAndItsEncodingDecidedByAllItsBytes) {
  testsupport::TempDir dir;
  // Larger than the first block, so that the rest comes from the reading thread.
  std::string bytes;
  for (int i = 0; bytes.size() < (10u << 20); ++i) bytes += "行 " + std::to_string(i) + (i % 2 ? "\n" : "\r");
  int changes = 0;
  TextBuffer buffer([&] { ++changes; });
  buffer.Load(text::FromUtf8(dir.Write("big.txt", bytes)));
  buffer.Wait();
  TextBuffer::State state = buffer.Snapshot();
  EXPECT_FALSE(state.loading);
  EXPECT_FALSE(state.failed);
  EXPECT_EQ(state.encoding, TextEncoding::Utf8);
  EXPECT_GT(changes, 0);
  TextEncoding encoding;
  EXPECT_EQ(buffer.AllBytes(encoding), bytes);
  const std::vector<RowSpan> lines = PlainLines(bytes);
  ASSERT_EQ(state.rows, RowCount(lines.size()));
  EXPECT_EQ(buffer.Rows(RowNumber(state.rows.value - 2), RowCount(2)), (std::vector<RowSpan>{lines[lines.size() - 2], lines.back()}));

  // A byte far past the first block that is no UTF-8 turns the whole text into CP932.
  bytes += "\x83\x5c";
  buffer.Load(text::FromUtf8(dir.Write("big.txt", bytes)));
  buffer.Wait();
  state = buffer.Snapshot();
  EXPECT_EQ(state.encoding, TextEncoding::Cp932);
  const RowSpan last = buffer.Rows(RowNumber(state.rows.value - 1), RowCount(1)).at(0);
  EXPECT_EQ(buffer.Bytes(last.begin, last.end), "\x83\x5c");
}

// A sparse file is scanned without reading its holes: a terabyte shows at once, as one row of
// zeros, or as the rows of the few bytes written inside it.
TEST(TextBuffer, ASparseFileIsShownAtOnceWithoutReadingItsHoles) {
  testsupport::TempDir dir;
  constexpr std::int64_t kSize = std::int64_t{1} << 40;
  const std::string path = dir.Sparse("huge.log", kSize);
  TextBuffer buffer({});
  buffer.Load(text::FromUtf8(path));
  buffer.Wait();
  TextBuffer::State state = buffer.Snapshot();
  EXPECT_EQ(state.rows, RowCount(1));
  EXPECT_EQ(state.longestRow, ByteCount(kSize));
  EXPECT_EQ(state.encoding, TextEncoding::Utf8);
  EXPECT_EQ(buffer.Bytes(ByteOffset(kSize - 4), ByteOffset(kSize + 4)), std::string(4, '\0'));

  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  constexpr std::int64_t kMiddle = kSize / 2;
  ASSERT_EQ(pwrite(fd, "\nmiddle\r\n", 9, kMiddle), 9);
  close(fd);
  buffer.Load(text::FromUtf8(path));
  buffer.Wait();
  state = buffer.Snapshot();
  EXPECT_FALSE(state.failed);
  ASSERT_EQ(state.rows, RowCount(3));
  const std::vector<RowSpan> rows = buffer.Rows(RowNumber(0), RowCount(3));
  EXPECT_EQ(rows[0], Span(0, kMiddle));
  EXPECT_EQ(buffer.Bytes(rows[1].begin, rows[1].end), "middle");
  EXPECT_EQ(rows[2], Span(kMiddle + 9, kSize));
}

TEST(TextBuffer, AMissingFileRaisesTheOpenError) {
  testsupport::TempDir dir;
  TextBuffer buffer({});
  EXPECT_THROW(buffer.Load(text::FromUtf8(dir.Path() + "none.txt")), platform::FileOpenError);
  EXPECT_EQ(buffer.Snapshot().rows, RowCount(0));
}

}  // namespace
