// The menu bar in lines: its entries wrap onto as many lines as the window's width needs, every
// entry stays in sight, mode 0 makes room for all the lines, and the keyboard and accelerators
// reach every entry across the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/Testing.h"
#include "tests/support/ProcessUntil.h"
#include "tests/zoom/ZoomFixture.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

const std::vector<std::string> kFirstFive = {"File(&F)", "読込部分(&G)", "音階(&S)", "リズム(&R)", "音色(&T)"};

class MenuBarTest : public zoomtest::ZoomFixture {
 protected:
  void SetUp() override {
    ZoomFixture::SetUp();
    StoreSettings(120, 100, 688, 369);
  }
};

TEST_F(MenuBarTest, TheEntriesWrapAtTheDesignedWidths) {
  TfmBytetune_01& w = Start();
  w.SetWidth(w.FrameWidth() + 688);
  const int lineHeight = ui::testing::MenuBarHeight(w);
  ASSERT_GT(lineHeight, 10);
  std::vector<std::string> all = kFirstFive;
  all.push_back("Help(&H)");

  struct Case {
    const char* what;
    int clientWidth;
    Lines lines;
  };
  const Case cases[] = {
      {"the designed window", 688, {all}},
      {"the medium size", 65 * ui::Screen::Width() / 100 - w.FrameWidth(), {all}},
      {"the player's width of modes 0 and 1", 356, {kFirstFive, {"Help(&H)"}}},
      {"narrow", 120, {{"File(&F)"}, {"読込部分(&G)"}, {"音階(&S)"}, {"リズム(&R)"}, {"音色(&T)", "Help(&H)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.SetWidth(w.FrameWidth() + c.clientWidth);
    ui::Application::ProcessMessages();
    ASSERT_EQ(w.ClientWidth(), c.clientWidth);
    EXPECT_EQ(ui::testing::MenuBarLines(w), c.lines);
    const int lines = static_cast<int>(c.lines.size());
    EXPECT_EQ(ui::testing::MenuBarHeight(w), lines * lineHeight);
    // The client area starts below the last line.
    EXPECT_EQ(w.Height() - w.ClientHeight() - (w.FrameHeight() - ui::testing::MenuBarHeight(w)),
              ui::testing::MenuBarHeight(w));
  }
}

// Where a line breaks is measured apart from the line's own layout; at no width may a line
// hide an entry that it was given.
TEST_F(MenuBarTest, AtEveryWidthEachEntryIsShownOnce) {
  TfmBytetune_01& w = Start();
  for (int width = 100; width <= 700; ++width) {
    w.SetWidth(w.FrameWidth() + width);
    std::vector<std::string> shown;
    for (const auto& line : ui::testing::MenuBarLines(w)) shown.insert(shown.end(), line.begin(), line.end());
    ASSERT_EQ(shown.size(), 6u) << "at " << width << " pixels";
  }
}

TEST_F(MenuBarTest, ModeZeroShowsTheWholePlayerUnderTwoLines) {
  TfmBytetune_01& w = Start();
  const int oneLine = ui::testing::MenuBarHeight(w);
  Seam(w).Btn_Resize->Click();  // 1
  Seam(w).Btn_Resize->Click();  // 2
  Seam(w).Btn_Resize->Click();  // 0
  ui::Application::ProcessMessages();
  EXPECT_EQ(ui::testing::MenuBarLines(w), (Lines{kFirstFive, {"Help(&H)"}}));
  EXPECT_EQ(ui::testing::MenuBarHeight(w), 2 * oneLine);
  EXPECT_EQ(w.ClientWidth(), 356);
  EXPECT_EQ(w.ClientHeight(), 71);
  EXPECT_LE(Seam(w).pnlTitle->Top() + Seam(w).pnlPlayer->Top() + Seam(w).pnlPlayer->Height(), w.ClientHeight())
      << "the buttons and the title line are in sight";
}

TEST_F(MenuBarTest, KeysReachEveryMenuAcrossTheLines) {
  TfmBytetune_01& w = Start();
  Seam(w).Btn_Resize->Click();  // mode 1: two lines
  ui::Application::ProcessMessages();
  ASSERT_EQ(ui::testing::MenuBarLines(w).size(), 2u);

  struct Step {
    const char* keys;
    ui::MenuItem* open;  // the menu open afterwards
  };
  const Step steps[] = {
      {"Alt+H", Seam(w).mnHelp},  // an accelerator on the second line
      {"Escape", nullptr},
      {"Alt+T", Seam(w).mnTone},
      {"Right", Seam(w).mnHelp},  // past the end of the first line
      {"Right", Seam(w).mnFile1},  // past the last line, back to the first
      {"Left", Seam(w).mnHelp},
      {"Left", Seam(w).mnTone},
      {"Left", Seam(w).mnRzm},  // within a line, as any menu bar
      {"Escape", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    ui::testing::PressKey(w, s.keys);
    testsupport::ProcessUntil([&] { return ui::testing::OpenMenu(w) == s.open; });
    EXPECT_EQ(ui::testing::OpenMenu(w), s.open);
  }
  ui::testing::PressKey(w, "Escape");
}

TEST_F(MenuBarTest, WithAMenuOpenPointingAtAnEntryOfTheOtherLineOpensThatMenu) {
  TfmBytetune_01& w = Start();
  Seam(w).Btn_Resize->Click();  // mode 1: two lines
  ui::Application::ProcessMessages();
  ui::testing::PressKey(w, "Alt+R");
  ASSERT_EQ(ui::testing::OpenMenu(w), Seam(w).mnRzm);
  for (ui::MenuItem* entry : {Seam(w).mnHelp, Seam(w).mnOnkai, Seam(w).mnHelp}) {
    SCOPED_TRACE(entry->Name());
    ui::testing::PointAt(w, *entry);
    testsupport::ProcessUntil([&] { return ui::testing::OpenMenu(w) == entry; });
    EXPECT_EQ(ui::testing::OpenMenu(w), entry);
  }
  ui::testing::PressKey(w, "Escape");
}

}  // namespace
