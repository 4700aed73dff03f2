/*
 * Turns error texts into single terminal lines: Reason joins the CR LF separated lines of a
 * platform message, and MessageLine escapes its whole text before adding the line feed that ends
 * it.
 */
#include "tools/RenderFailure.h"

#include <cstdio>

#include "platform/text/Sjis.h"

namespace render {

std::string Reason(const platform::Error& e) {
  std::string reason = text::ToUtf8(e.Message());
  for (std::size_t at; (at = reason.find("\r\n")) != std::string::npos;) reason.replace(at, 2, " ");
  return reason;
}

std::string Escaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The C1 controls in UTF-8 (C2 80 to C2 9F) move a terminal's cursor as the C0 ones do.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    // Other bytes from 0x80 up pass unchanged, so Japanese names stay readable.
    if (c >= 0x20 && c != 0x7F && !c1) {
      shown += text[i];
      continue;
    }
    switch (c) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      default: {
        const auto code = c1 ? static_cast<unsigned char>(text[++i]) : c;
        char escape[8];
        std::snprintf(escape, sizeof escape, c1 ? "\\u%04x" : "\\x%02x", code);
        shown += escape;
      }
    }
  }
  return shown;
}

std::string MessageLine(std::string_view text) { return "bytetune-render: " + Escaped(text) + "\n"; }

}  // namespace render
