#pragma once
// The real main window facing hostile files and a hostile machine: the messages it gave, and
// the checks that every fault must pass afterwards (nothing lost, the window still usable).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/MainWindowFixture.h"

namespace hostile {

// A message box as the test expects it: its text and its kind.
struct Box {
  std::string text;
  int flags;
};
inline constexpr int kConfirm = ui::MB_OK | ui::MB_ICONINFORMATION;  // the program's own check
inline constexpr int kError = ui::MB_OK | ui::MB_ICONERROR;          // the standard error report

// The program's own texts, as UTF-8.
std::string NotShown(const std::string& path);
std::string Missing(const std::string& path);  // with the path cut as the message box cuts it
std::string CannotOpen(const std::string& path, const std::string& reason);
inline const std::string kNotAFile = "名前付きパイプやデバイスは読み込めません。";
inline const std::string kDenied = "アクセスが拒否されました。";

class HostileFixture : public testsupport::MainWindowFixture {
 protected:
  TfmBytetune_01& W() { return *fmBytetune_01; }

  // Drops one file on the window as a file manager does.
  void Drop(const std::string& path);

  // The message boxes since the last call are exactly `expected`; forgets them.
  void ExpectBoxes(const std::vector<Box>& expected);

  // The window still does its work: a good file dropped now is shown and played without a
  // message, and STOP stops it.
  void ExpectUsable();

  // Closes the window, which saves the settings: a whole settings file of this program
  // folder is left.
  void ExpectClosesAndSaves();

  // A file outside the program folder that plays without complaint.
  std::string GoodFile() { return elsewhere.Write("good.bin", std::string(3000, '\x5a')); }

  testsupport::TempDir elsewhere;
};

}  // namespace hostile
