#pragma once
// Keys that run an action while the form's window is active, whichever of its controls has the
// focus. An open menu or dialog takes its keys first.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"

class QShortcut;

namespace ui {

class ShortcutKey : public Component {
 public:
  // `keys` in their portable names, such as "Ctrl+O", "Escape", "F1", "Media Play".
  ShortcutKey(Form& owner, std::string_view name, std::initializer_list<std::string_view> keys);
  ~ShortcutKey() override;

  // Runs under the application's guard when one of the keys is pressed.
  NotifyEvent OnKey;

 private:
  std::vector<QShortcut*> shortcuts_;
};

}  // namespace ui
