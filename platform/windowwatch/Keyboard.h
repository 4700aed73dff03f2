#pragma once
// Presses keys on the X display that DISPLAY names through its test extension, as a keyboard
// does: the window that has the input focus gets them, with no forked tool's delay.
#include <string>

namespace windowwatch {

class Keyboard {
 public:
  // Raises std::runtime_error when the display cannot be opened or lacks the test extension.
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Presses and releases the key of `keysym` (an X keysym name such as "p"), with Control held
  // when `control`, and returns once the server has them.
  void Press(const std::string& keysym, bool control);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace windowwatch
