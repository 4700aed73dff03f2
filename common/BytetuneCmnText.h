#pragma once
// String functions of the shared unit. They work byte by byte on CP932 text, as the program
// counts its texts; positions count from 1.

#include <cstdint>
#include <string_view>

#include "platform/text/Sjis.h"

namespace BytetuneCmn {

// The first blank-separated word of `s` from position `k` on (k below 1 counts as 1), after
// blanks and control characters have been removed from both ends; empty when nothing is left.
text::String FirstWord(std::string_view s, std::int32_t k);

// `s` trimmed of blanks and control characters, padded with the first character of `fill` and
// cut to exactly `width` bytes (an empty fill pads with nothing).
text::String PadRight(std::string_view fill, std::string_view s, std::int32_t width);

// `s` with every occurrence of `separator` removed, searched from the left; an empty separator
// removes nothing.
text::String StripChar(std::string_view s, std::string_view separator);

}  // namespace BytetuneCmn
