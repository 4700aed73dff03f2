#pragma once
// The program's own settings beyond the designed settings block, whose 306 bytes stay as they
// are: a small text file beside "Bytetune.dat" of "key=value" lines (UTF-8, LF), read at
// start-up and written whenever a setting changes. Keys it does not know are kept as they are,
// so that settings of another version survive.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// The file's name in the program folder.
inline constexpr const char* kOwnSettingsFile = "Bytetune.conf";

// Keys of the file.
inline constexpr const char* kSoundFontKey = "soundfont";  // the SoundFont's path; absent: the program's own
inline constexpr const char* kVolumeKey = "volume";        // playback's volume in percent; absent: 100

class OwnSettings {
 public:
  // The settings in `text`; lines without "=" and blank lines are skipped; the last of a key wins.
  static OwnSettings Parse(std::string_view text);
  // The settings of the file at `path`; none when it is missing or cannot be read (never raises:
  // start-up goes on with the defaults).
  static OwnSettings Load(const std::string& path);

  // The value of `key`; empty when it is absent.
  std::string Get(std::string_view key) const;
  // Sets `key` (no "=" in it); an empty value removes it; a value with a line break, which the
  // file cannot hold, is not taken.
  void Set(std::string_view key, std::string_view value);

  // One "key=value\n" line a setting, in the order they were first set or read.
  std::string Text() const;
  // Replaces the file at `path` with Text(), whole or not at all. Raises platform::FileOpenError
  // or FileWriteError.
  void Save(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace shell
