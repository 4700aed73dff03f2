#pragma once
// The lines of a text found the plain way, the reference that the text view's row index is
// checked against. Inline, so that the fuzz targets take it without the tests' library.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/textfile/TextBuffer.h"

namespace testsupport {

// Breaks are CR LF, LF and a lone CR; each line is given as its span, without its break. A text
// that ends in a break ends in an empty line.
inline std::vector<textfile::RowSpan> PlainLines(std::string_view text) {
  std::vector<textfile::RowSpan> lines;
  std::uint64_t start = 0;
  for (std::uint64_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back({textfile::ByteOffset(start), textfile::ByteOffset(i)});
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back({textfile::ByteOffset(start), textfile::ByteOffset(text.size())});
  return lines;
}

}  // namespace testsupport
