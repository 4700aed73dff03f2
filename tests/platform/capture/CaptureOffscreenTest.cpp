// Capturing where there is no X11 screen: the window tests' offscreen platform.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/capture/Capture.h"
#include "platform/error/Error.h"

namespace {

template <typename F>
void ExpectNoScreen(F capture) {
  try {
    capture();
    ADD_FAILURE() << "no CaptureError";
  } catch (const platform::CaptureError& e) {
    EXPECT_EQ(text::ToUtf8(e.Message()), "画面を取り込めません。X11 の画面がありません。");
  }
}

TEST(CaptureOffscreenTest, CapturingRaisesCaptureError) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  ExpectNoScreen([] { capture::ForegroundWindowRect(); });
  ExpectNoScreen([] { capture::GrabScreen({0, 0, 10, 10}); });
}

}  // namespace
