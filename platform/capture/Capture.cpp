#include "platform/capture/Capture.h"

#include <QGuiApplication>
#include <QImage>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/capture/Portal.h"
#include "platform/capture/X11Screen.h"
#include "platform/error/Error.h"
#include "platform/picture/PictureQt.h"

namespace capture {
namespace {

// The application's own X11 connection; only the xcb platform has a screen to read.
Display* X11Display() {
  Display* display = nullptr;
  if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) display = x11->display();
  }
  if (!display) throw platform::CaptureError("画面を取り込めません。X11 の画面がありません。"_sj);
  return display;
}

// On Wayland no program reads the screen or learns which window is in front: the desktop portal
// gives the picture of the window or screen that the user picks. Asking for the window in front
// takes that picture and keeps it here; the grab then gives what it shows.
bool OnWayland() { return qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QImage& PortalPicture() {
  static QImage picture;
  return picture;
}

// Rectangles that do not meet give a zero or negative size, so the caller has to test Width() and
// Height(): 0..10 and 20..30 give left 20, right 10, width -10.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

Rect ForegroundWindowRect() {
  if (OnWayland()) {
    PortalPicture() = portal::Screenshot();
    return Rect{0, 0, PortalPicture().width(), PortalPicture().height()};
  }
  std::optional<Rect> frame = x11::ForegroundFrame(X11Display());
  if (!frame) throw platform::CaptureError("画面を取り込めません。前面にウィンドウがありません。"_sj);
  return *frame;
}

picture::Picture GrabScreen(const Rect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0)
    throw platform::CaptureError("画面を取り込めません。取り込む範囲が空です。"_sj);
  if (OnWayland()) {
    if (PortalPicture().isNull())
      throw platform::CaptureError("画面を取り込めません。ポータルの画像がありません。"_sj);
    // copy() leaves what lies outside the portal's picture transparent black: made opaque.
    QImage part = PortalPicture().copy(rect.left, rect.top, rect.Width(), rect.Height());
    if (part.isNull()) throw platform::CaptureError("画面を取り込めません。メモリが足りません。"_sj);
    return picture::FromQImage(part.convertToFormat(QImage::Format_RGB32));
  }
  Display* display = X11Display();
  QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
  if (image.isNull()) throw platform::CaptureError("画面を取り込めません。メモリが足りません。"_sj);
  image.fill(Qt::black);

  Rect area = Intersect(rect, x11::ScreenRect(display));
  if (area.Width() > 0 && area.Height() > 0) {
    auto* first = reinterpret_cast<std::uint32_t*>(image.scanLine(area.top - rect.top)) + (area.left - rect.left);
    x11::CopyScreen(display, area, first, static_cast<int>(image.bytesPerLine() / 4));
  }
  return picture::FromQImage(std::move(image));
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
}

}  // namespace capture
