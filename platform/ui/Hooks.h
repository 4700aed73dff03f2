#pragma once
// Where modal boxes and dialogs take their answers from when a test gives them (Testing.h sets
// the handlers). The window layer asks these and shows real boxes while they are empty.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui::detail {

// A message box as it would have been shown (texts in UTF-8).
struct MessageBoxCall {
  std::string text;
  std::string caption;
  int flags = 0;
};

// An open-file dialog as it would have been shown.
struct OpenDialogCall {
  std::string title;                 // UTF-8
  std::vector<std::string> filters;  // the toolkit's filters, in order, UTF-8
  int filterIndex = 1;               // the filter the dialog starts on, from 1
  std::string initialDir;            // UTF-8
  std::string fileName;              // UTF-8
  bool save = false;                 // a save dialog (SaveDialog), not an open one
};
struct OpenDialogAnswer {
  std::string path;     // UTF-8, as a file dialog gives it
  int filterIndex = 0;  // the filter the user ended on, from 1; 0 keeps the starting one
};

std::function<int(const MessageBoxCall&)>& MessageBoxHandler();
std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)>& OpenDialogHandler();

}  // namespace ui::detail
