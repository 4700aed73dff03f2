/*
 * Keeps the current file in three forms that must change together: the system path for access, its
 * CP932 text for display, and the length and characters in the settings block.
 */
#include "shell/GV.h"

#include <algorithm>
#include <vector>

#include "platform/files/Files.h"
#include "platform/text/PathText.h"

TYPE_GV GV;

void TYPE_GV::SetCurrentFile(const std::string& path) {
  const text::PathText shown = text::TextOfPath(path);
  CurrentFilePath = path;
  CurrentFileText = shown.text;
  // A text of 255 bytes is stored; one of 256 gives length 0.
  const bool storable = shown.exact && shown.text.size() <= SettingsBlock.CurrentFileChars.size();
  const std::size_t n = storable ? shown.text.size() : 0;
  std::copy_n(shown.text.begin(), n, SettingsBlock.CurrentFileChars.begin());
  SettingsBlock.CurrentFileLength = static_cast<std::uint8_t>(n);
}

void TYPE_GV::RestoreCurrentFile() {
  CurrentFileText.assign(reinterpret_cast<const char*>(SettingsBlock.CurrentFileChars.data()),
                         SettingsBlock.CurrentFileLength);
  const std::vector<std::string> candidates = text::SystemPathCandidates(CurrentFileText);
  const auto found = std::find_if(candidates.begin(), candidates.end(),
                                  [](const std::string& c) { return files::FileExists(c); });
  // Relies on the candidate list holding at least one path.
  CurrentFilePath = found != candidates.end() ? *found : candidates.front();
}
