#include "platform/ui/DesktopSession.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace ui {

namespace {

bool XDisplayAnswers() {
  // The bare X protocol connection. It stays open while the program runs: an X server whose
  // last client leaves resets itself and refuses connections meanwhile, so closing it here
  // could refuse the toolkit's own, made right after, on a server the program is the first
  // client of (a bare Xvfb).
  static xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  return xcb_connection_has_error(connection) == 0;
}

// The compositor's socket as the Wayland client library finds it: WAYLAND_DISPLAY ("wayland-0"
// when unset), a name in XDG_RUNTIME_DIR or an absolute path. A socket handed over by the
// compositor (WAYLAND_SOCKET) is not touched: it is the toolkit's to take.
bool WaylandCompositorAnswers() {
  if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed && *handed) return true;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  std::string path = display && *display ? display : "wayland-0";
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

bool DesktopSessionAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string_view named = platform ? platform : "";
  if (named.starts_with("xcb")) return XDisplayAnswers();
  if (named.starts_with("wayland")) return WaylandCompositorAnswers();
  if (!named.empty()) return true;
  return WaylandCompositorAnswers() || XDisplayAnswers();
}

}  // namespace ui
