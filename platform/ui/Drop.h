#pragma once
// Hands files dropped on a form to the application's message hook.
#include <string>
#include <vector>

namespace ui::detail {

// Queues the drop: from the message loop, the hook gets WM_DROPFILES with a new drop handle;
// a drop that the hook leaves unhandled is released.
void PostDrop(std::vector<std::string> utf8Paths);

}  // namespace ui::detail
