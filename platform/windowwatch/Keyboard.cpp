#include "platform/windowwatch/Keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace windowwatch {

struct Keyboard::Impl {
  Display* display = nullptr;
};

Keyboard::Keyboard() : impl_(new Impl) {
  impl_->display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!impl_->display || !XTestQueryExtension(impl_->display, &event, &error, &major, &minor)) {
    if (impl_->display) XCloseDisplay(impl_->display);
    delete impl_;
    throw std::runtime_error("no X display with the test extension");
  }
}

Keyboard::~Keyboard() {
  XCloseDisplay(impl_->display);
  delete impl_;
}

void Keyboard::Press(const std::string& keysym, bool control) {
  Display* d = impl_->display;
  const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  if (key == 0) throw std::runtime_error("no key for " + keysym);
  if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XSync(d, False);
}

}  // namespace windowwatch
