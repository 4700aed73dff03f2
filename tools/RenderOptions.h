#pragma once
// The command line of bytetune-render.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MenuChoices.h"

namespace render {

struct RenderOptions {
  engine::MenuChoices Menus;          // a fresh settings file reads the whole file evenly
  std::optional<std::string> Output;  // -o: the melody's path (UTF-8), one FILE only
  std::optional<std::string> Dump;    // --dump: the hex dump's path (UTF-8), one FILE only
  std::optional<std::string> Wav;     // --wav: the rendered sound's path (UTF-8), one FILE only
  bool Info = false;
  bool Help = false;
  std::vector<std::string> Files;     // as given (UTF-8)
};

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Raises UsageError.
RenderOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const UsageText;

}  // namespace render
