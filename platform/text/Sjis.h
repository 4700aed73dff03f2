#pragma once
// The program's text: Shift-JIS (CP932) bytes. Lengths and limits are counted in bytes, as the
// program's formats count them. UTF-8 appears only at the edges (windows, file names).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// CP932 bytes. A plain std::string so that the usual string operations apply; the name says
// which encoding the bytes are in.
using String = std::string;

// Converts UTF-8 to CP932; nullopt when a character has no CP932 form (é, emoji) or the input
// is not valid UTF-8.
std::optional<String> TryFromUtf8(std::string_view utf8);

// As TryFromUtf8, but a character without a CP932 form raises text::EncodingError.
String FromUtf8(std::string_view utf8);

// Converts CP932 to UTF-8. Bytes that do not form a CP932 character become U+FFFD.
std::string ToUtf8(std::string_view sjis);

// True when b starts a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Index of the last byte equal to one of `separators` that is a character of its own (not the
// trail byte of a double-byte character); npos when there is none.
std::size_t FindLastSeparator(std::string_view sjis, std::string_view separators);

// Removes blanks and control characters (bytes up to 0x20) from both ends.
String Trim(std::string_view s);

struct EncodingError {
  std::string utf8;  // the text that could not be converted
};

// A string literal written in UTF-8, converted to CP932 once per literal: "確認"_sj.
template <std::size_t N>
struct Literal {
  char chars[N];
  constexpr Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

}  // namespace text

template <text::Literal L>
const text::String& operator""_sj() {
  static const text::String converted = text::FromUtf8(std::string_view(L.chars, sizeof(L.chars) - 1));
  return converted;
}
