#pragma once
// "Bytetune.dat" as an earlier run left it, for tests that start the program on stored
// settings, and the block that a run saved. Inline, so that only the test programs that link
// the main window take the settings file's code.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/files/Files.h"
#include "platform/text/Sjis.h"
#include "shell/SettingsFile.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// The block of an earlier run in the program folder `dir` (the system's path): the folder's own
// creation stamp, so that the start takes the file for this folder's, and the zoom entry of
// 100 %; every other field zero, for the test to set.
inline TYPE_SETTINGS EarlierRunSettings(const std::string& dir) {
  TYPE_SETTINGS s{};
  const files::Stamp stamp = files::FolderCreationTime(dir);
  s.FolderTimeLow = stamp.low;
  s.FolderTimeHigh = stamp.high;
  s.ZoomIndex = 25;
  return s;
}

// The same with the main window's outer bounds saved and the reading method of a first start
// (entry 1) checked.
inline TYPE_SETTINGS EarlierRunSettings(const std::string& dir, int top, int left, int width, int height) {
  TYPE_SETTINGS s = EarlierRunSettings(dir);
  s.WindowTop = top;
  s.WindowLeft = left;
  s.WindowWidth = width;
  s.WindowHeight = height;
  s.MethodIndex = 1;
  return s;
}

// Stores `path` (CP932, at most 255 bytes) as the block's current file.
inline void SetCurrentFile(TYPE_SETTINGS& s, const text::String& path) {
  s.CurrentFileLength = static_cast<std::uint8_t>(path.size());
  std::copy(path.begin(), path.end(), s.CurrentFileChars.begin());
}

// The file's 306 bytes for the block.
inline std::string SettingsFileBytes(const TYPE_SETTINGS& s) {
  const SettingsBytes b = EncodeSettings(s);
  return std::string(b.begin(), b.end());
}

// Writes the block as the settings file of the program folder `dir` (with a trailing "/").
inline void WriteSettingsFile(const std::string& dir, const TYPE_SETTINGS& s) {
  WriteFile(dir + "Bytetune.dat", SettingsFileBytes(s));
}

// The block that the settings file's bytes hold; bytes past 306 are left out, missing ones read
// as zero, so that a test can check the size itself and still see the fields.
inline TYPE_SETTINGS SettingsOfFile(const std::string& bytes) {
  SettingsBytes b{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
  return DecodeSettings(b);
}

}  // namespace testsupport
