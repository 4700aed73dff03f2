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

  // Starts the window for a second time, so that the program folder holds the settings file of
  // the first run, with the reading method changed from it, so that a save would show. From
  // now on ExpectUsable checks that this file is left as it is.
  TfmBytetune_01& StartAfterAPreviousRun();
  const std::string& PreviousSettings() const { return previousSettings_; }

  // Drops one file on the window as a file manager does.
  void Drop(const std::string& path);

  // The message boxes since the last call are exactly `expected`; forgets them.
  void ExpectBoxes(const std::vector<Box>& expected);

  // The window still does its work: a good file dropped now is shown and played without a
  // message, and STOP stops it. The settings file of the previous run is still as it was.
  void ExpectUsable();

  // Closes the window, which saves the settings: a whole settings file of this program
  // folder is left.
  void ExpectClosesAndSaves();

  // A file outside the program folder that plays without complaint.
  std::string GoodFile() { return elsewhere.Write("good.bin", std::string(3000, '\x5a')); }

  testsupport::TempDir elsewhere;

 private:
  std::string previousSettings_;
};

}  // namespace hostile
