#pragma once
// The frame that the window manager draws around a top-level window, learnt before the window
// is first shown, so that outer sizes set while it is shown for the first time count the frame.
#include <QMargins>

class QWidget;

namespace ui::detail {

// Puts the question to the window manager without waiting for its answer, so that the answer
// arrives while the program builds its windows. Asked once per program: the question is put
// for a plain stand-in window, so its answer holds for every form.
void AskFrameExtents();

// The frame that the window manager gives a window such as `window` (not shown yet), in the
// framework's units. Waits briefly for the answer when it has not come yet, and asks first
// when AskFrameExtents was not called. Empty margins when there is no X server or no window
// manager that answers such a request.
QMargins RequestFrameExtents(QWidget* window);

}  // namespace ui::detail
