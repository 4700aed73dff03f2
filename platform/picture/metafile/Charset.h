#pragma once
// Text bytes in a font's character set (the text of WMF files and of ANSI EMF records), decoded
// character by character, so that advances given per byte can be summed per character.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace picture::metafile {

struct CodedChar {
  QString text;       // one character (two UTF-16 units at most); U+FFFD where undecodable
  std::size_t bytes;  // how many input bytes it took
};

// The system's character set (DEFAULT_CHARSET, OEM_CHARSET) is Shift-JIS (CP932).
std::vector<CodedChar> DecodeCharset(std::string_view bytes, std::uint8_t charset);

// The characters joined into one string.
QString Joined(const std::vector<CodedChar>& chars);

// Text bytes with one advance per byte (may be empty), as a string with one advance per UTF-16
// unit: a character's bytes add up to its advance.
struct DecodedText {
  QString text;
  std::vector<double> advances;
};
DecodedText DecodeWithAdvances(std::string_view bytes, const std::vector<double>& byteAdvances,
                               std::uint8_t charset);

}  // namespace picture::metafile
