#pragma once
// The frame that the window manager draws around a top-level window, learnt before the window
// is first shown, so that outer sizes set while it is shown for the first time count the frame.
#include <QMargins>

class QWidget;

namespace ui::detail {

// Asks the window manager which frame it gives a window such as `window` (not shown yet) and waits
// briefly for the answer. Empty margins when there is no X server or no window manager that
// answers such a request.
QMargins RequestFrameExtents(QWidget* window);

}  // namespace ui::detail
