/*
 * Turns "key=value" text into an ordered list of pairs and back. Loading checks the file, reads it
 * whole and parses it line by line through the same setter that callers use, so one set of rules
 * covers both. Callers change a setting by loading, setting and saving again, which carries the
 * other entries along.
 */
#include "shell/OwnSettings.h"

#include <algorithm>

#include "platform/error/Error.h"
#include "platform/files/FileStream.h"
#include "platform/files/Files.h"

namespace shell {

namespace {
// Far more than a few paths; a larger file is not ours.
constexpr std::int64_t kLargestFile = 64 * 1024;
}  // namespace

OwnSettings OwnSettings::Parse(std::string_view text) {
  OwnSettings settings;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The clamp handles a last line without a line feed: for "a=1", end is 3 and 3 characters are
    // removed, not 4.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    // Only the first "=" separates, so a path that contains "=" stays whole.
    settings.Set(line.substr(0, eq), line.substr(eq + 1));
  }
  return settings;
}

OwnSettings OwnSettings::Load(const std::string& path) {
  try {
    // The size is tested before the buffer is allocated, so an oversized file yields empty
    // settings without being read.
    if (!files::FileExists(path) || files::FileSize(path) > kLargestFile) return {};
    files::FileStream file(path, files::FileStream::Mode::Read);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    file.Read(text.data(), text.size());
    file.Close();
    return Parse(text);
  } catch (const platform::Error&) {
    return {};
  }
}

std::string OwnSettings::Get(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return v;
  return {};
}

void OwnSettings::Set(std::string_view key, std::string_view value) {
  // A line break in the value would be read back as the start of another line.
  if (value.find_first_of("\r\n") != std::string_view::npos) return;
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (value.empty()) {
    if (found != entries_.end()) entries_.erase(found);
  } else if (found != entries_.end()) {
    found->second = value;
  } else {
    entries_.emplace_back(key, value);
  }
}

std::string OwnSettings::Text() const {
  std::string text;
  for (const auto& [k, v] : entries_) text += k + "=" + v + "\n";
  return text;
}

// Errors pass to the caller; SetVolume, for one, catches them.
void OwnSettings::Save(const std::string& path) const {
  const std::string text = Text();
  files::ReplaceFile(path, text.data(), text.size());
}

}  // namespace shell
