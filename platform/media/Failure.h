#pragma once
// How the player's parts report a failure: platform::PlayerError with the code's own text.
#include "platform/text/Sjis.h"

namespace media::detail {

// Raises platform::PlayerError(code); the message is ErrorText(code), followed on a line of its
// own by `detail` (the file concerned, or the system's reason) when there is one.
[[noreturn]] void Fail(int code, const text::String& detail = {});

// A UTF-8 path as the program's text, for messages; kept as it is when CP932 cannot hold it.
text::String PathText(const std::string& utf8);

}  // namespace media::detail
