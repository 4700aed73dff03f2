#pragma once
// The picture of the screen where no program may read it itself (Wayland): the desktop portal
// takes it, in the portal's own dialog, for the window or the screen that the user picks.
#include <QImage>

namespace capture::portal {

// Asks org.freedesktop.portal.Screenshot for a picture and waits for it; user input to the
// program's windows waits meanwhile, as the capture's wait holds them. Raises
// platform::CaptureError where no portal runs, the user cancels or the picture cannot be read.
QImage Screenshot();

}  // namespace capture::portal
