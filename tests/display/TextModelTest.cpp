// The bytes behind the read-only text view: rows, the cutting of long lines without splitting
// a character, the choice of encoding, and reading a file in chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextRows.h"
#include "platform/ui/Utf8Check.h"
#include "tests/support/TempDir.h"

namespace {

using ui::detail::kRowBytes;
using ui::detail::RowEntry;
using ui::detail::TextBuffer;
using ui::detail::TextEncoding;

struct Row {
  std::string bytes;
  bool endsLine;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const TextBuffer& buffer) {
  std::vector<Row> rows;
  buffer.ForRows(0, buffer.Snapshot().rows, [&](std::uint64_t, std::string_view bytes, bool endsLine) {
    rows.push_back({std::string(bytes), endsLine});
  });
  return rows;
}

// The text as the rows give it back: pieces of a line joined, lines joined by LF.
std::string Joined(const std::vector<Row>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += rows[i].bytes + (rows[i].endsLine && i + 1 < rows.size() ? "\n" : "");
  return out;
}

std::string Repeat(std::string_view s, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

TEST(TextRows, LinesBecomeRowsWithoutTheirLineBreaks) {
  TextBuffer buffer({});
  struct Case {
    std::string bytes;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"", {{"", true}}},
      {"a", {{"a", true}}},
      {"a\nbc\r\n\r\nd", {{"a", true}, {"bc", true}, {"", true}, {"d", true}}},
      {"end\n", {{"end", true}, {"", true}}},
      {"lone\rcr\n", {{"lone\rcr", true}, {"", true}}},
      {"\xEF\xBB\xBF音\n", {{"音", true}, {"", true}}},  // the byte-order mark is not shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    buffer.Assign(c.bytes, std::nullopt);
    EXPECT_EQ(Rows(buffer), c.rows);
  }
}

// A long line is cut into rows; whatever the encoding, no character is split between two rows
// and no byte is lost or doubled.
TEST(TextRows, LongLinesAreCutBetweenCharacters) {
  struct Case {
    const char* what;
    std::string line, lineBreak;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"ASCII at the limit", std::string(kRowBytes + 7, 'a'), "\n", TextEncoding::Utf8},
      {"ASCII one past the limit", std::string(kRowBytes + 8, 'a'), "\n", TextEncoding::Utf8},
      {"ASCII with CR LF at the limit", std::string(kRowBytes + 6, 'a'), "\r\n", TextEncoding::Utf8},
      {"ASCII with CR LF one past", std::string(kRowBytes + 7, 'a'), "\r\n", TextEncoding::Utf8},
      {"UTF-8, three bytes a character", Repeat("音", 5000), "\n", TextEncoding::Utf8},
      {"UTF-8 shifted by one", "a" + Repeat("音", 5000), "\r\n", TextEncoding::Utf8},
      {"UTF-8, four bytes a character", "ab" + Repeat("\xF0\x9F\x8E\xB5", 3000), "\n", TextEncoding::Utf8},
      {"CP932", Repeat("\x89\xb9", 7000), "\n", TextEncoding::Cp932},
      {"CP932 shifted by one", "a" + Repeat("\x89\xb9", 7000), "\r\n", TextEncoding::Cp932},
      // Trail bytes that are lead bytes too: only a walk from the line's start tells them apart.
      {"CP932 of lead-range trails", "x" + Repeat("\x81\x81", 7000), "\n", TextEncoding::Cp932},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer buffer({});
    buffer.Assign("first\r\n" + c.line + c.lineBreak + "last", c.encoding);
    const std::vector<Row> rows = Rows(buffer);
    EXPECT_EQ(Joined(rows), "first\n" + c.line + "\nlast");
    const std::uint64_t length = c.line.size() + c.lineBreak.size();
    const std::uint64_t cuts = length > kRowBytes + 8 ? (length - kRowBytes - 8 + kRowBytes - 1) / kRowBytes : 0;
    EXPECT_EQ(rows.size(), 3 + cuts);
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
      EXPECT_FALSE(rows[i].bytes.empty());
      EXPECT_LE(rows[i].bytes.size(), kRowBytes + 8);
      EXPECT_EQ(rows[i].endsLine, i + 2 == rows.size());
      if (c.encoding == TextEncoding::Utf8) {
        ui::detail::Utf8Check check;
        check.Feed(rows[i].bytes.data(), rows[i].bytes.size());
        EXPECT_TRUE(check.Valid()) << "row " << i;
      } else if (i > 1) {
        // Every piece after the first starts with the lead byte of the repeated character.
        EXPECT_EQ(rows[i].bytes[0], c.line[c.line.size() - 2]) << "row " << i;
      }
    }
  }
}

// Bytes arrive in chunks of any size: the rows found are the same.
TEST(TextRows, RowsDoNotDependOnHowTheBytesArrive) {
  const std::string text = "short\n" + Repeat("\x89\xb9", 9000) + "\r\n" + std::string(kRowBytes * 2 + 3, 'z') + "\n\nend";
  auto rowsFedBy = [&](std::size_t step) {
    ui::detail::RowIndexer indexer(text.data());
    std::vector<RowEntry> rows;
    for (std::size_t at = step; at < text.size(); at += step) indexer.Feed(at, rows);
    indexer.Finish(text.size(), rows);
    return rows;
  };
  const std::vector<RowEntry> whole = rowsFedBy(text.size());
  for (std::size_t step : {1u, 7u, 4096u, 4105u}) EXPECT_EQ(rowsFedBy(step), whole) << step;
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
    ui::detail::Utf8Check whole, bytewise;
    whole.Feed(c.bytes.data(), c.bytes.size());
    for (char b : c.bytes) bytewise.Feed(&b, 1);
    EXPECT_EQ(whole.Valid(), c.valid);
    EXPECT_EQ(bytewise.Valid(), c.valid);
  }
}

TEST(TextBuffer, AFileIsReadWholeAndItsEncodingDecidedByAllItsBytes) {
  testsupport::TempDir dir;
  // Larger than the first chunk, so that the rest comes from the reading thread.
  std::string bytes;
  for (int i = 0; bytes.size() < (10u << 20); ++i) bytes += "行 " + std::to_string(i) + "\n";
  int changes = 0;
  TextBuffer buffer([&] { ++changes; });
  buffer.Load(text::FromUtf8(dir.Write("big.txt", bytes)));
  buffer.Wait();
  const TextBuffer::State state = buffer.Snapshot();
  EXPECT_FALSE(state.loading);
  EXPECT_FALSE(state.error);
  EXPECT_EQ(state.encoding, TextEncoding::Utf8);
  EXPECT_GT(changes, 0);
  TextEncoding encoding;
  EXPECT_EQ(buffer.AllBytes(encoding), bytes);
  EXPECT_EQ(state.rows, static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  std::string last;
  buffer.ForRows(state.rows - 2, 1, [&](std::uint64_t, std::string_view row, bool) { last = row; });
  EXPECT_EQ(last + "\n", bytes.substr(bytes.rfind('\n', bytes.size() - 2) + 1));
}

TEST(TextBuffer, AMissingFileRaisesTheOpenError) {
  testsupport::TempDir dir;
  TextBuffer buffer({});
  EXPECT_THROW(buffer.Load(text::FromUtf8(dir.Path() + "none.txt")), platform::FileOpenError);
  EXPECT_EQ(buffer.Snapshot().rows, 0u);
}

}  // namespace
