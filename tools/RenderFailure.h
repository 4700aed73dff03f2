#pragma once
// Why one FILE (or the whole run) of bytetune-render failed: an English lead that names what
// could not be done, then the platform's own reason (UTF-8), so that scripts can grep the lead.
#include <string>

namespace render {

struct RenderFailure {
  std::string text;  // without the "bytetune-render: " prefix
};

}  // namespace render
