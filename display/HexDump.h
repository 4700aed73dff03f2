#pragma once
// The text shown for a file that is neither a picture nor a text file: its first 40,020 bytes as
// lines of twenty bytes, hexadecimal in groups of five, then as characters.

#include "platform/text/Sjis.h"

namespace display {

// The dump of the file at `path`, CP932 with CR LF line breaks: 2,001 full lines at most, then a
// framed notice that the rest is left out; otherwise the full lines and a last, partial line
// (possibly empty) whose character part still starts in column 46. Raises the block reader's
// errors (platform::FileOpenError, FileReadError).
text::String HexDump(const text::String& path);

}  // namespace display
