#include "platform/capture/X11Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

#include "platform/error/Error.h"

namespace capture::x11 {
namespace {

int g_firstError = 0;  // error code of the first X error since the trap was set

int RecordError(Display*, XErrorEvent* event) {
  if (g_firstError == 0) g_firstError = event->error_code;
  return 0;
}

// Collects the X errors of the requests made in its scope, so that none reaches Xlib's default
// handler, which prints them and ends the process.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    g_firstError = 0;
    previous_ = XSetErrorHandler(RecordError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Raises the first X error so far; a call that failed without one raises a general error.
  void Check(bool callSucceeded = true) {
    XSync(display_, False);
    if (g_firstError != 0) {
      char name[128] = {};
      XGetErrorText(display_, g_firstError, name, sizeof name);
      throw platform::CaptureError("画面を取り込めません。X11 のエラーです: "_sj + name);
    }
    if (!callSucceeded) throw platform::CaptureError("画面を取り込めません。X11 の呼び出しが失敗しました。"_sj);
  }

  // Forgets the errors so far, for a call whose failure has a way round it.
  void Clear() {
    XSync(display_, False);
    g_firstError = 0;
  }

 private:
  Display* display_;
  XErrorHandler previous_;
};

// The window that the window manager names as active: None when it names none, nullopt where
// no window manager keeps the name.
std::optional<Window> ActiveWindow(Display* display, Window root) {
  Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  if (property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<Window> window;
  if (XGetWindowProperty(display, root, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    window = *reinterpret_cast<const Window*>(data);  // format 32 arrives as longs
  }
  if (data) XFree(data);
  return window;
}

// The window that gets the keyboard: the focus, or under "focus follows the pointer" the
// top-level window below the pointer.
Window FocusWindow(Display* display, Window root) {
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  if (focus != static_cast<Window>(PointerRoot)) return focus;
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
  return child;
}

// The ancestor of `window` that is a child of the root: the window manager's frame around it,
// or the window itself where nothing reparented it. None for the root itself, and for a window
// that no longer exists (the error stays in the trap).
Window TopLevel(Display* display, Window root, Window window) {
  while (window != None && window != root) {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Status ok = XQueryTree(display, window, &rootReturn, &parent, &children, &count);
    if (children) XFree(children);
    if (!ok) return None;
    if (parent == rootReturn) return window;
    window = parent;
  }
  return None;
}

}  // namespace

std::optional<Rect> ForegroundFrame(Display* display) {
  ErrorTrap trap(display);
  Window root = DefaultRootWindow(display);
  std::optional<Window> active = ActiveWindow(display, root);
  // A window manager that names no window has none in front; the focus then rests on a
  // window of its own.
  if (active == Window{None}) return std::nullopt;
  Window frame = active ? TopLevel(display, root, *active) : None;
  // The window manager may still name a window that has just been closed.
  trap.Clear();
  if (frame == None) frame = TopLevel(display, root, FocusWindow(display, root));
  trap.Check();
  if (frame == None) return std::nullopt;

  XWindowAttributes attributes{};
  Status ok = XGetWindowAttributes(display, frame, &attributes);
  trap.Check(ok != 0);
  // A window that is not on the screen (iconified or withdrawn) is not in front.
  if (attributes.map_state != IsViewable) return std::nullopt;
  // x and y are the outer corner of the border; width and height lie inside it.
  int border = attributes.border_width;
  return Rect{attributes.x, attributes.y, attributes.x + attributes.width + 2 * border,
              attributes.y + attributes.height + 2 * border};
}

Rect ScreenRect(Display* display) {
  return Rect{0, 0, DisplayWidth(display, DefaultScreen(display)),
              DisplayHeight(display, DefaultScreen(display))};
}

namespace {

// Widens a colour channel of `bits` bits to 8 bits.
std::uint32_t To8Bits(unsigned long pixel, unsigned long mask) {
  unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  int bits = std::popcount(mask);
  if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
  return static_cast<std::uint32_t>(value * 255 / ((1ul << bits) - 1));
}

}  // namespace

void CopyScreen(Display* display, const Rect& area, std::uint32_t* pixels, int stride) {
  ErrorTrap trap(display);
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                            static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()),
                            AllPlanes, ZPixmap);
  trap.Check(image != nullptr);

  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                      image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  if (!direct && (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0)) {
    XDestroyImage(image);
    throw platform::CaptureError("画面を取り込めません。この画面の色の形式には対応していません。"_sj);
  }
  for (int y = 0; y < area.Height(); ++y) {
    std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    if (direct) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < area.Width(); ++x) out[x] = 0xff000000u | in[x];
    } else {
      for (int x = 0; x < area.Width(); ++x) {
        unsigned long p = XGetPixel(image, x, y);
        out[x] = 0xff000000u | To8Bits(p, image->red_mask) << 16 | To8Bits(p, image->green_mask) << 8 |
                 To8Bits(p, image->blue_mask);
      }
    }
  }
  XDestroyImage(image);
}

}  // namespace capture::x11
