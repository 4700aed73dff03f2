#pragma once
// The placing of aligned controls inside a client area, shared by forms and containers.
#include <vector>

#include "platform/ui/Control.h"

namespace ui::detail {

// Places the visible aligned controls of `children` in `client`: top bands first, in creation
// order, then bottom, left and right bands; a client control takes what is left.
void AlignChildren(const std::vector<Control*>& children, Rect client);

}  // namespace ui::detail
