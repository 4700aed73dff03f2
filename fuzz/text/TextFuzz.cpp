// The plain-text view's decoding over any bytes: UTF-8 when every byte is valid UTF-8, else
// CP932; rows that cover the text exactly, whether it arrives at once or in chunks, and that
// never split a character between two rows; the CP932 conversions.
//
// The first input byte picks the size of the chunks in which the text arrives; the rest is the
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
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextRows.h"
#include "platform/ui/Utf8Check.h"

namespace {

using ui::detail::TextEncoding;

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
  ui::detail::Utf8Check check;
  check.Feed(s.data(), s.size());
  return check.Valid();
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The rows of `text` when it arrives in chunks of `chunk` bytes, as the reading thread feeds them.
std::vector<ui::detail::RowEntry> RowsInChunks(std::string_view text, std::size_t chunk) {
  ui::detail::RowIndexer indexer(text.data());
  std::vector<ui::detail::RowEntry> rows;
  for (std::size_t at = std::min(chunk, text.size()); at < text.size(); at = std::min(at + chunk, text.size()))
    indexer.Feed(at, rows);
  indexer.Finish(text.size(), rows);
  return rows;
}

void CheckRows(std::string_view text, std::size_t chunk, bool utf8, bool cp932) {
  const auto whole = RowsInChunks(text, text.size() + 1);
  if (RowsInChunks(text, chunk) != whole) Fail("the rows depend on how the text arrives");
  ui::detail::RowIndex index;
  index.Append(whole);
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp932}) {
    std::uint64_t next = 0;
    std::string line, lineShown;  // a line's bytes, and its rows converted one by one
    for (std::uint64_t r = 0; r < index.Count(); ++r) {
      const ui::detail::ByteSpan span = index.Span(r, encoding);
      if (r > 0 && span.begin != next) Fail("rows that leave a gap or overlap");
      if (span.end < span.begin || span.end > text.size()) Fail("a row outside the text");
      if (span.end - span.begin > ui::detail::kRowBytes + 11) Fail("a row too long to lay out");
      next = span.end;
      const std::string_view bytes = text.substr(span.begin, span.end - span.begin);
      if (encoding == TextEncoding::Utf8 && utf8 && !Utf8Valid(bytes)) Fail("a row that splits a UTF-8 character");
      if (encoding == TextEncoding::Cp932 && cp932) {
        line += bytes;
        lineShown += text::ToUtf8(bytes);
        if (bytes.ends_with('\n') || r + 1 == index.Count()) {
          if (text::ToUtf8(line) != lineShown) Fail("a row that splits a CP932 character");
          line.clear();
          lineShown.clear();
        }
      }
    }
    if (index.Count() == 0 || next != text.size()) Fail("rows that do not reach the end of the text");
  }
}

// What the view shows: every row without its line break, and the byte-order mark left out.
void CheckBuffer(std::string_view text, bool utf8) {
  ui::detail::TextBuffer buffer([] {});
  buffer.Assign(text, std::nullopt);
  const auto state = buffer.Snapshot();
  if ((state.encoding == TextEncoding::Utf8) != utf8) Fail("the wrong encoding for the text");
  std::string shown;
  buffer.ForRows(0, state.rows, [&](std::uint64_t, std::string_view bytes, bool) { shown += bytes; });
  std::string expected;
  std::string_view rest = text;
  if (utf8 && rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '\n') continue;
    if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n') continue;
    expected += rest[i];
  }
  if (shown != expected) Fail("the rows shown differ from the text");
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
  const std::size_t chunk = 1 + std::size_t{data[0]} * 61;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool utf8 = Utf8Valid(text);
  if (utf8 != LibcAcceptsUtf8(text)) Fail("the UTF-8 check disagrees with the C library");
  ui::detail::Utf8Check pieces;
  for (std::size_t at = 0; at < text.size(); at += chunk)
    pieces.Feed(text.data() + at, std::min(chunk, text.size() - at));
  if (pieces.Valid() != utf8) Fail("the UTF-8 check depends on how the text arrives");

  const bool cp932 = text::ToUtf8(text).find(kReplacement) == std::string::npos;
  CheckRows(text, chunk, utf8, cp932);
  CheckBuffer(text, utf8);
  CheckConversions(text);
  return 0;
}
