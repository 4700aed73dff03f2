/*
 * Converts the current file's path between a text and the settings block's length byte and fixed
 * character array.
 */
#include "shell/GV.h"

#include <algorithm>

TYPE_GV GV;

text::String TYPE_GV::CurrentFile() const {
  return text::String(reinterpret_cast<const char*>(SettingsBlock.CurrentFileChars.data()),
                      SettingsBlock.CurrentFileLength);
}

void TYPE_GV::SetCurrentFile(const text::String& path) {
  // A 300-byte path keeps its first 255 bytes; after a shorter one, old bytes past the length
  // remain.
  const std::size_t n = std::min<std::size_t>(path.size(), SettingsBlock.CurrentFileChars.size());
  std::copy_n(path.begin(), n, SettingsBlock.CurrentFileChars.begin());
  SettingsBlock.CurrentFileLength = static_cast<std::uint8_t>(n);
}
