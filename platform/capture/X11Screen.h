#pragma once
// The X11 calls of the capture: the window in front, its outer rectangle and the screen's
// pixels. Every X error of these calls is trapped and raised as platform::CaptureError.
#include <cstdint>
#include <optional>

#include "platform/capture/Capture.h"

typedef struct _XDisplay Display;

namespace capture::x11 {

// The outer rectangle, in root-window coordinates, of the top-level frame (the child of the
// root that holds the window manager's title bar and border) around the window in front:
// the root's _NET_ACTIVE_WINDOW, else the input focus. nullopt when no window is in front.
std::optional<Rect> ForegroundFrame(Display* display);

// The root window's size: the whole screen that can be copied.
Rect ScreenRect(Display* display);

// Copies what the screen shows in `area` (inside ScreenRect) into 32-bit 0xffRRGGBB pixels:
// row r of the area goes to `pixels` + r * `stride` (stride in pixels). Borrows `pixels`.
void CopyScreen(Display* display, const Rect& area, std::uint32_t* pixels, int stride);

}  // namespace capture::x11
