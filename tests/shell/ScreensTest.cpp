// Saved bounds on a desktop whose screens leave its top left corner empty (two screens of
// 800 × 600 stacked from x = 1000 on): a saved place that passes the place test yet lies off
// every screen is moved onto the primary screen; one on a screen stays.
#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace {

class ScreensTest : public testsupport::MainWindowFixture {
 protected:
  void StoreBounds(int top, int left, int width, int height) {
    const TYPE_SETTINGS s = testsupport::EarlierRunSettings(folder.Path(), top, left, width, height);
    testsupport::WriteSettingsFile(folder.Path(), s);
  }
};

TEST_F(ScreensTest, AWindowOffEveryScreenIsMovedOntoThePrimaryOne) {
  ASSERT_EQ(ui::Screen::Width(), 800) << "run with the two-screen configuration";
  struct Case {
    int top, left, width;
    int wantTop, wantLeft;
  };
  const Case cases[] = {
      {120, 100, 500, 120, 1000},  // wholly left of both screens: to the primary's left edge
      {120, 700, 500, 120, 700},   // reaches x = 1200: partly on the primary, stays
      {120, 100, 950, 120, 100},   // reaches x = 1050: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.width);
    GV = TYPE_GV{};
    StoreBounds(c.top, c.left, c.width, 400);
    TfmBytetune_01& w = Start();
    EXPECT_TRUE(w.Showing());
    EXPECT_EQ(w.Width(), c.width);
    EXPECT_EQ(w.Height(), 400);
    EXPECT_EQ(w.Top(), c.wantTop);
    EXPECT_EQ(w.Left(), c.wantLeft);
    Quit();
    EXPECT_EQ(fmBytetune_01, nullptr);
  }
}

}  // namespace
