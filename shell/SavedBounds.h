#pragma once
// The test that window bounds read from the settings can make a window: the first show restores
// them only when it passes, and lays the window out as at a first start otherwise.

namespace shell {

struct Bounds {
  int top = 0, left = 0, width = 0, height = 0;
};

// True when the top left corner lies inside the primary screen (its edges excluded), and the
// size is at least the player's (`minWidth` × `minHeight`) and exceeds the screen by no more
// than the screen's own width and height.
bool SavedBoundsUsable(const Bounds& saved, int minWidth, int minHeight, int screenWidth, int screenHeight);

}  // namespace shell
