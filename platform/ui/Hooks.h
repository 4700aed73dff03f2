#pragma once
// The answers that tests give in place of modal boxes and dialogs (see Testing.h).
#include <functional>
#include <optional>

#include "platform/ui/Testing.h"

namespace ui::detail {

std::function<int(const testing::MessageBoxCall&)>& MessageBoxHandler();
std::function<std::optional<testing::OpenDialogAnswer>(const testing::OpenDialogCall&)>& OpenDialogHandler();

}  // namespace ui::detail
