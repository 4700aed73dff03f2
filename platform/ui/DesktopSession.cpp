#include "platform/ui/DesktopSession.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ui {

bool DesktopSessionAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && !std::string_view(platform).starts_with("xcb")) return true;
  // The bare X protocol connection: the toolkit opens its own right after.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return connected;
}

}  // namespace ui
