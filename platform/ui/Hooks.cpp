/*
 * Keeps the two dialog handlers in function-local statics and returns references to them, so
 * assigning to a call's result installs a handler.
 */
#include "platform/ui/Hooks.h"

namespace ui::detail {

std::function<int(const MessageBoxCall&)>& MessageBoxHandler() {
  static std::function<int(const MessageBoxCall&)> handler;
  return handler;
}

std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)>& OpenDialogHandler() {
  static std::function<std::optional<OpenDialogAnswer>(const OpenDialogCall&)> handler;
  return handler;
}

}  // namespace ui::detail
