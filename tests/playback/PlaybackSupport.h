#pragma once
// What the playback tests share: the main window with helpers to pick a file and wait for the
// player, and bytetune-render run as a user runs it.
#include <chrono>
#include <functional>
#include <string>

#include "tests/support/MainWindowFixture.h"

namespace playbacktest {

// The program's text as UTF-8, for comparisons that print readably.
std::string Utf8(const text::String& s);

// Runs bytetune-render with `arguments` (each quoted for the shell); true when it exits with 0.
bool RunRender(const std::string& arguments);

// Handles the window's messages until `done` holds or `timeout` has passed; returns `done()`.
bool ProcessUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

class PlaybackFixture : public testsupport::MainWindowFixture {
 protected:
  // Writes `bytes` to `name` in the test folder and makes it the current file.
  std::string UseFile(const std::string& name, const std::string& bytes);
  // The current file's path as UTF-8.
  static std::string Current() { return GV.CurrentFilePath; }
  media::Mode Mode() const { return Seam(*fmBytetune_01).MediaPlayer1->Player().GetMode(); }
  std::string Title() const { return Utf8(Seam(*fmBytetune_01).edtTitle->Text()); }
  ui::RgbColor TitleColor() const { return Seam(*fmBytetune_01).edtTitle->Font().FontColor; }
  std::string ChoiceLine() const { return Utf8(Seam(*fmBytetune_01).Lab_Atr->Caption()); }
  std::string Debug() const { return Utf8(Seam(*fmBytetune_01).Edt_Debug->Text()); }
};

}  // namespace playbacktest
