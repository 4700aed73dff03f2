// The plain-text view's model over any bytes: UTF-8 when every byte is valid UTF-8, else CP932;
// lines ended by CR LF, LF or a lone CR, found alike whether the text arrives at once or in
// pieces, and found again through the index; pieces of long lines that never split a
// character; the CP932 conversions.
//
// The first input byte picks the size of the pieces in which the text arrives; the rest is the
// text.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/PathText.h"
#include "platform/text/Sjis.h"
#include "platform/textfile/TextBuffer.h"
#include "platform/textfile/TextRows.h"
#include "platform/textfile/Utf8Check.h"
#include "tests/support/PlainLines.h"

namespace {

using textfile::RowSpan;
using textfile::TextEncoding;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "text: %s\n", what);
  std::abort();
}

// The C library's own judgement of UTF-8, as the independent reference.
bool LibcAcceptsUtf8(std::string_view s) {
  static const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(s.data());
  std::size_t inLeft = s.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

bool Utf8Valid(std::string_view s) {
  textfile::Utf8Check check;
  check.Feed(s.data(), s.size());
  return check.Valid();
}

void CheckScanner(std::string_view text, std::size_t piece, const std::vector<RowSpan>& lines) {
  textfile::LineScanner scanner;
  std::vector<textfile::LinePoint> points;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    scanner.Feed(text.data() + at, std::min(piece, text.size() - at));
    for (const auto& p : scanner.TakePoints()) points.push_back(p);
  }
  scanner.Finish();
  for (const auto& p : scanner.TakePoints()) points.push_back(p);
  if (scanner.Breaks().value + 1 != lines.size()) Fail("the scanner counts the lines wrongly");
  if (scanner.LastLineStart() != lines.back().begin) Fail("the scanner misplaces the last line");
  std::uint64_t longest = 0;
  for (const RowSpan& l : lines) longest = std::max(longest, l.Size().value);
  if (scanner.Longest().value != longest) Fail("the scanner misjudges the longest line");
  if (points.empty() || points[0].line.value != 0 || points[0].offset.value != 0) Fail("the index does not start at line 0");
  for (const auto& p : points)
    if (p.line.value >= lines.size() || lines[p.line.value].begin != p.offset) Fail("a point of the index is no line start");
}

// The rows as the buffer gives them, one by one and all at once, and the pieces of long rows.
void CheckBuffer(std::string_view text, bool utf8, const std::vector<RowSpan>& lines) {
  textfile::TextBuffer buffer({});
  buffer.Assign(text, std::nullopt);
  const auto state = buffer.Snapshot();
  if ((state.encoding == TextEncoding::Utf8) != utf8) Fail("the wrong encoding for the text");
  std::vector<RowSpan> expected = lines;
  if (utf8 && text.starts_with("\xEF\xBB\xBF")) expected[0].begin = textfile::ByteOffset(3);
  if (buffer.Rows(textfile::RowNumber(0), state.rows) != expected) Fail("the rows differ from the lines of the text");
  for (std::uint64_t r = 0; r < state.rows.value; r += 1 + r / 8)
    if (buffer.Rows(textfile::RowNumber(r), textfile::RowCount(1)) != std::vector<RowSpan>{expected[r]})
      Fail("a row found alone differs from its line");

  for (const RowSpan& row : expected) {
    const std::uint64_t begin = row.begin.value, end = row.end.value;
    if (end - begin <= 64) continue;
    for (std::uint64_t at = begin; at < end; at += 1 + (end - begin) / 16) {
      const std::uint64_t u = buffer.CharStart(row, textfile::ByteOffset(at), TextEncoding::Utf8).value;
      if (u < at || u > std::min(end, at + 3)) Fail("a UTF-8 piece starts out of reach");
      if (utf8 && u < end && (static_cast<unsigned char>(text[u]) & 0xC0) == 0x80)
        Fail("a UTF-8 piece starts inside a character");
      // In CP932 the walk from the line's start is the truth, wherever a byte that leads no pair
      // stands close enough before the cut to tell.
      const std::uint64_t c = buffer.CharStart(row, textfile::ByteOffset(at), TextEncoding::Cp932).value;
      std::uint64_t walk = begin;
      while (walk < at) walk += text::IsLeadByte(static_cast<unsigned char>(text[walk])) ? 2 : 1;
      bool told = at - begin <= 64;
      for (std::uint64_t j = at; j > begin && j + 64 > at && !told; --j)
        told = !text::IsLeadByte(static_cast<unsigned char>(text[j - 1]));
      if (told && c != std::min(walk, end)) Fail("a CP932 piece starts inside a character");
    }
  }
}

void CheckConversions(std::string_view text) {
  const std::string utf8 = text::ToUtf8(text);
  if (!Utf8Valid(utf8)) Fail("CP932 converted to invalid UTF-8");
  if (const auto back = text::TryFromUtf8(utf8)) {
    if (text::ToUtf8(*back) != utf8) Fail("a UTF-8 text that does not survive CP932 and back");
  }
  (void)text::TryFromUtf8(text);
  // Any bytes as a system path: the text is exact just where the whole converts, and a stored
  // text names its path among at most 64 candidates, the plain conversion first.
  const text::PathText shown = text::TextOfPath(text);
  const auto whole = text::TryFromUtf8(text);
  if (shown.exact != whole.has_value() || (whole && *whole != shown.text))
    Fail("a path's text differs from its conversion");
  const std::vector<std::string> candidates = text::SystemPathCandidates(shown.text);
  if (candidates.empty() || candidates.size() > 64 || candidates[0] != text::ToUtf8(shown.text))
    Fail("the candidates of a stored path");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + std::size_t{data[0]} * 61;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool utf8 = Utf8Valid(text);
  if (utf8 != LibcAcceptsUtf8(text)) Fail("the UTF-8 check disagrees with the C library");
  textfile::Utf8Check pieces;
  for (std::size_t at = 0; at < text.size(); at += piece)
    pieces.Feed(text.data() + at, std::min(piece, text.size() - at));
  if (pieces.Valid() != utf8) Fail("the UTF-8 check depends on how the text arrives");

  const std::vector<RowSpan> lines = testsupport::PlainLines(text);
  CheckScanner(text, piece, lines);
  CheckBuffer(text, utf8, lines);
  CheckConversions(text);
  return 0;
}
