#include "platform/ui/DesktopSession.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace ui {

bool DesktopSessionAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && !std::string_view(platform).starts_with("xcb")) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace ui
