#pragma once
// Why one FILE (or the whole run) of bytetune-render failed: an English lead that names what
// could not be done, then the platform's own reason (UTF-8), so that scripts can grep the lead.
#include <string>
#include <string_view>

#include "platform/error/Error.h"

namespace render {

struct RenderFailure {
  std::string text;  // without the "bytetune-render: " prefix
};

// The platform's message on one line, in UTF-8.
std::string Reason(const platform::Error& e);

// Runs `step`, turning a platform error into a failure led by `lead` and `name`.
template <class Step>
auto Checked(const char* lead, const std::string& name, Step&& step) {
  try {
    return step();
  } catch (const platform::Error& e) {
    throw RenderFailure{std::string(lead) + name + ": " + Reason(e)};
  }
}

// `text` with its control characters shown as escapes (\n, \t, \x1b, ...), so that a file name
// cannot break a message or an --info line into lines of its own making.
std::string Escaped(std::string_view text);

// One message line for standard error: "bytetune-render: ", the text escaped, a line feed.
std::string MessageLine(std::string_view text);

}  // namespace render
