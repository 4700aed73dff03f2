#include "platform/windowwatch/MapWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace windowwatch {

struct MapWatch::Impl {
  Display* display = nullptr;
  Atom pidAtom = None;

  // The process that owns `window`, 0 when it does not say.
  long PidOf(Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
      pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
  }

  bool Viewable(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
  }

  // A viewable window of `pid` among the root's children and, for frames, their children.
  bool Mapped(long pid) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    bool mapped = false;
    for (unsigned i = 0; i < count && !mapped; ++i) {
      if (PidOf(children[i]) == pid) {
        mapped = Viewable(children[i]);
        continue;
      }
      Window r = 0, p = 0, *inner = nullptr;
      unsigned innerCount = 0;
      if (!XQueryTree(display, children[i], &r, &p, &inner, &innerCount)) continue;
      for (unsigned j = 0; j < innerCount && !mapped; ++j)
        mapped = PidOf(inner[j]) == pid && Viewable(children[i]) && Viewable(inner[j]);
      if (inner) XFree(inner);
    }
    if (children) XFree(children);
    return mapped;
  }
};

MapWatch::MapWatch() : impl_(new Impl) {
  // Windows come and go between two requests; a request about one that has gone fails, and the
  // next poll looks again, instead of Xlib ending the process.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  impl_->display = XOpenDisplay(nullptr);
  if (!impl_->display) {
    delete impl_;
    throw std::runtime_error("no X display (DISPLAY)");
  }
  impl_->pidAtom = XInternAtom(impl_->display, "_NET_WM_PID", False);
}

MapWatch::~MapWatch() {
  XCloseDisplay(impl_->display);
  delete impl_;
}

bool MapWatch::WaitMapped(int pid, double timeoutSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!impl_->Mapped(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace windowwatch
