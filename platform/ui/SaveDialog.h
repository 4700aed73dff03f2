#pragma once
// The save-file dialog: the open-file dialog's title, filters, initial folder and preset name,
// for a file that need not exist yet. It never asks about replacing a file; the program does.
#include "platform/ui/OpenDialog.h"

namespace ui {

class SaveDialog : public OpenDialog {
 public:
  SaveDialog(Form& owner, std::string_view name) : OpenDialog(owner, name, true) {}
};

}  // namespace ui
