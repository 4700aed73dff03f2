// Capturing on a real X server with a window manager that draws frames (run-under-xvfb.sh).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/capture/Capture.h"
#include "platform/error/Error.h"
#include "platform/picture/PictureQt.h"
#include "tests/support/TempDir.h"

namespace capture {
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace capture

namespace {

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlack = 0xff000000;

// A window painted in two halves, so that a picture shows where the window lies in it.
class HalvesWindow : public QWidget {
 public:
  HalvesWindow(QRgb left, QRgb right, Qt::WindowFlags flags = {})
      : QWidget(nullptr, flags), left_(left), right_(right) {}
  QRgb left() const { return left_; }
  QRgb right() const { return right_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(0, 0, width() / 2, height(), QColor::fromRgb(left_));
    painter.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor::fromRgb(right_));
  }

 private:
  QRgb left_, right_;
};

capture::Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

QRgb PixelAt(const picture::Picture& p, QPoint at) { return picture::ToQImage(p).pixel(at); }

// The screen's pixel at `at`.
QRgb ScreenPixel(QPoint at) { return PixelAt(capture::GrabScreen({at.x(), at.y(), at.x() + 1, at.y() + 1}), {0, 0}); }

// Waits until the screen shows `colour` at `at`: the X server shows a window some time after
// Qt has painted it.
bool ScreenShows(QPoint at, QRgb colour) {
  return QTest::qWaitFor([&] { return ScreenPixel(at) == colour; });
}

// Points 10 pixels inside the left half and the right half of the window, in screen
// coordinates.
QPoint LeftPoint(const QWidget& w) { return w.mapToGlobal(QPoint(10, w.height() / 2)); }
QPoint RightPoint(const QWidget& w) { return w.mapToGlobal(QPoint(w.width() - 10, w.height() / 2)); }

// Expects the picture, taken at `origin` on the screen, to show the window's two halves.
void ExpectShowsWindow(const picture::Picture& p, QPoint origin, const HalvesWindow& w) {
  EXPECT_EQ(PixelAt(p, LeftPoint(w) - origin), w.left());
  EXPECT_EQ(PixelAt(p, RightPoint(w) - origin), w.right());
}

// True when the capture takes `window`'s frame as the window in front.
bool InFront(const QWidget& window) {
  try {
    return capture::ForegroundWindowRect() == ToRect(window.frameGeometry());
  } catch (const platform::CaptureError&) {
    return false;  // meanwhile no window may be in front
  }
}

class CaptureX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this program with run-under-xvfb.sh";
  }

  // Shows a framed window with the given client area and brings it to the front.
  std::unique_ptr<HalvesWindow> ShowFramed(QRgb left, QRgb right, const QRect& geometry) {
    auto window = std::make_unique<HalvesWindow>(left, right);
    window->setGeometry(geometry);
    window->show();
    Activate(*window);
    return window;
  }

  // Brings the window to the front and waits until the window manager has framed it and
  // names it as active, and the screen shows it.
  static void Activate(HalvesWindow& window) {
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }));
    // Qt learns of the focus before the window manager announces the active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return InFront(window); }))
        << "the window manager never named the window as active";
    ASSERT_TRUE(ScreenShows(LeftPoint(window), window.left()));
    ASSERT_TRUE(ScreenShows(RightPoint(window), window.right()));
  }
};

TEST_F(CaptureX11Test, ForegroundRectIsTheFramedWindowAndTheGrabShowsIt) {
  auto window = ShowFramed(kRed, kBlue, QRect(200, 150, 320, 240));

  capture::Rect rect = capture::ForegroundWindowRect();
  EXPECT_EQ(rect, ToRect(window->frameGeometry()));
  EXPECT_GT(rect.Width(), 320) << "the frame's border lies outside the client area";
  EXPECT_GT(rect.Height(), 240) << "the title bar lies outside the client area";

  picture::Picture grab = capture::GrabScreen(rect);
  EXPECT_EQ(grab.Width(), rect.Width());
  EXPECT_EQ(grab.Height(), rect.Height());
  ExpectShowsWindow(grab, {rect.left, rect.top}, *window);
}

TEST_F(CaptureX11Test, TheWindowInFrontIsTheOneCaptured) {
  auto first = ShowFramed(kRed, kBlue, QRect(100, 100, 300, 200));
  auto second = ShowFramed(kGreen, kRed, QRect(500, 300, 260, 180));

  for (HalvesWindow* front : {second.get(), first.get(), second.get()}) {
    Activate(*front);
    capture::Rect rect = capture::ForegroundWindowRect();
    EXPECT_EQ(rect, ToRect(front->frameGeometry()));
    ExpectShowsWindow(capture::GrabScreen(rect), {rect.left, rect.top}, *front);
  }
}

TEST_F(CaptureX11Test, AWindowCoveringTheForegroundWindowIsInThePicture) {
  auto window = ShowFramed(kRed, kBlue, QRect(200, 200, 400, 300));
  // A window that the window manager neither frames nor activates, over the left half.
  HalvesWindow cover(kGreen, kGreen, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  cover.setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), QSize(100, 300)));
  cover.show();
  ASSERT_TRUE(ScreenShows(LeftPoint(*window), kGreen));

  capture::Rect rect = capture::ForegroundWindowRect();
  EXPECT_EQ(rect, ToRect(window->frameGeometry()));
  picture::Picture grab = capture::GrabScreen(rect);
  QPoint origin(rect.left, rect.top);
  EXPECT_EQ(PixelAt(grab, LeftPoint(*window) - origin), kGreen);
  EXPECT_EQ(PixelAt(grab, RightPoint(*window) - origin), kBlue);
}

TEST_F(CaptureX11Test, PartsOutsideTheScreenAreBlack) {
  // Unframed red squares in the screen's top-left and bottom-right corners (1024 x 768).
  HalvesWindow topLeft(kRed, kRed, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  topLeft.setGeometry(0, 0, 50, 50);
  topLeft.show();
  HalvesWindow bottomRight(kRed, kRed, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  bottomRight.setGeometry(974, 718, 50, 50);
  bottomRight.show();
  ASSERT_TRUE(ScreenShows({0, 0}, kRed));
  ASSERT_TRUE(ScreenShows({1023, 767}, kRed));

  struct Case {
    capture::Rect rect;
    QPoint outside, inside;  // points of the picture
  };
  const Case cases[] = {
      {{-10, -20, 30, 30}, {5, 5}, {12, 22}},
      {{1000, 740, 1040, 790}, {30, 35}, {20, 20}},
      {{-5, 700, 1030, 800}, {2, 50}, {1020, 50}},
  };
  for (const Case& c : cases) {
    picture::Picture grab = capture::GrabScreen(c.rect);
    EXPECT_EQ(grab.Width(), c.rect.Width());
    EXPECT_EQ(grab.Height(), c.rect.Height());
    EXPECT_EQ(PixelAt(grab, c.outside), kBlack);
    EXPECT_EQ(PixelAt(grab, c.inside), kRed);
  }
}

TEST_F(CaptureX11Test, EmptyRectangleIsRefused) {
  EXPECT_THROW(capture::GrabScreen({10, 10, 10, 50}), platform::CaptureError);
}

TEST_F(CaptureX11Test, GrabSavedAsBmpLoadsBackTheSame) {
  auto window = ShowFramed(kBlue, kGreen, QRect(150, 120, 333, 211));
  capture::Rect rect = capture::ForegroundWindowRect();
  picture::Picture grab = capture::GrabScreen(rect);

  testsupport::TempDir dir;
  const text::String path = text::FromUtf8(dir.Path() + "Bytetune.bmp");
  picture::SaveBmp(grab, path);
  picture::Picture loaded = picture::LoadFromFile(path);

  ASSERT_EQ(loaded.Width(), rect.Width());
  ASSERT_EQ(loaded.Height(), rect.Height());
  EXPECT_EQ(picture::ToQImage(loaded).convertToFormat(QImage::Format_RGB32),
            picture::ToQImage(grab).convertToFormat(QImage::Format_RGB32));
  ExpectShowsWindow(loaded, {rect.left, rect.top}, *window);
}

}  // namespace
