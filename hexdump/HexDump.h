#pragma once
// The text shown for a file that is neither a picture nor a text file: its first 40,020 bytes as
// lines of twenty bytes, hexadecimal in groups of five, then as characters.

#include <cstdint>
#include <optional>

#include "platform/text/Sjis.h"

namespace hexdump {

// The dump of the file at `path`, CP932 with CR LF line breaks: 2,001 full lines at most, then a
// framed notice that the rest is left out; otherwise the full lines and a last, partial line
// (possibly empty) whose character part still starts in column 46. Raises the block reader's
// errors (platform::FileOpenError, FileReadError).
text::String HexDump(const text::String& path);

// Where a byte of the file stands in its dump text: the byte offsets of its two hexadecimal
// digits and of its character.
struct DumpPlace {
  std::uint64_t Hex = 0;   // the two digits are [Hex, Hex + 2)
  std::uint64_t Char = 0;  // the character is [Char, Char + 1)
};
// The place of the byte at file offset `offset` in the dump; none for a byte the dump leaves
// out (at or past its 40,020 bytes) or a negative offset.
std::optional<DumpPlace> DumpPlaceOf(std::int64_t offset);

}  // namespace hexdump
