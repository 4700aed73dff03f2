/*
 * Both functions build a new string byte by byte and leave the given name alone.
 */
#include "engine/core/Captions.h"

namespace engine {

std::string MenuLabel(std::string_view caption) {
  const std::size_t blank = caption.find(' ');
  // Without a blank the caption is kept whole.
  if (blank != std::string_view::npos) caption.remove_prefix(blank + 1);
  std::string label;
  for (const char c : caption)
    if (c != ' ') label += c;
  return text::Trim(label);
}

text::String OnOneLine(std::string_view name) {
  text::String line;
  for (const char c : name) {
    // CP932 trail bytes start at 0x40, so these control codes never match half a character.
    switch (c) {
      case '\n': line += "↓"_sj; break;
      case '\r': line += "←"_sj; break;
      case '\t': line += "→"_sj; break;
      default: line += c;
    }
  }
  return line;
}

}  // namespace engine
