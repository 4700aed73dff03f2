#pragma once
// A picture of the window in front, as the screen shows it.
#include "platform/picture/Picture.h"

namespace capture {

// A rectangle in screen pixels; right and bottom lie just outside it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// The outer rectangle of the window in front, window manager's title bar and border included,
// in screen coordinates. Raises platform::CaptureError where there is no X11 screen or no
// window in front. On Wayland the desktop portal takes the picture of what the user picks
// there, and the rectangle is that picture's (at 0,0); the error then says why there is none
// (no portal, cancelled).
Rect ForegroundWindowRect();

// What the screen shows in `rect`, covering windows included, as a picture of rect's size;
// the parts that lie outside the screen stay black. Raises platform::CaptureError where there
// is no X11 screen or the picture cannot be made. On Wayland the part of the portal's last
// picture in `rect`.
picture::Picture GrabScreen(const Rect& rect);

// Blocks the calling thread for `ms` milliseconds; no events are handled meanwhile.
void Sleep(int ms);

}  // namespace capture
