#pragma once
// The primary screen.

namespace ui {

class Screen {
 public:
  static int Width();
  static int Height();
};

}  // namespace ui
