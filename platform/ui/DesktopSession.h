#pragma once
// Whether the windows can be shown at all, asked before the toolkit starts: the toolkit ends
// the process when it finds no display.

namespace ui {

// True when the program can open its windows: an X display answers (X11, or Wayland through
// XWayland), or the toolkit was told to use another platform (QT_QPA_PLATFORM, as the tests'
// offscreen platform). Opens and closes one X connection.
bool DesktopSessionAvailable();

}  // namespace ui
