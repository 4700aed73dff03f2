#pragma once
// How the player's parts report a failure: platform::PlayerError with the code's own text.
#include "platform/text/Sjis.h"

namespace media::detail {

// Raises platform::PlayerError(code); the message is ErrorText(code), followed on a line of its
// own by `detail` (the file concerned, or the system's reason) when there is one.
[[noreturn]] void Fail(int code, const text::String& detail = {});

// A system path as the program's text, for messages: its CP932 text (text::TextOfPath).
text::String PathText(const std::string& path);

}  // namespace media::detail
