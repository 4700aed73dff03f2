// The browse window with the main window's Help menu, started as the program starts them.
// The window takes two thirds of the screen: 682 × 512 on a screen of 1024 × 768 (as under
// run-under-xvfb.sh), 533 × 400 on the offscreen platform's 800 × 600.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "help/HelpTexts.h"
#include "help/browse.h"
#include "platform/ui/Screen.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// Two thirds of a screen length, truncated.
int TwoThirds(int length) { return length * 2 / 3; }

// The view shows `expected` (CP932, lines joined by CR LF); on a difference, the first line
// that differs, in UTF-8.
::testing::AssertionResult Shows(const ui::TextView& view, const text::String& expected) {
  // The expected text ends its lines with CR LF and the view's with LF alone, so only the CR of
  // each pair is erased, the LF being what separates the lines in both.
  std::string lf = text::ToUtf8(expected);
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::string shown = view.TextUtf8();
  if (shown == lf) return ::testing::AssertionSuccess();
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(shown.size(), lf.size()) && shown[i] == lf[i]; ++i) {
    if (shown[i] != '\n') continue;
    ++line;
    start = i + 1;
  }
  // On a last line without LF, find gives npos and the huge length is cut to the end of the string
  // by substr.
  auto lineAt = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return ::testing::AssertionFailure() << "line " << line << " reads \"" << lineAt(shown) << "\", expected \""
                                       << lineAt(lf) << "\"";
}

class BrowseTest : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The order of the program's start: main window, browse window, zoom, first show.
    TfmBytetune_01& main = Create();
    ui::Application::CreateForm(Fm_Browse);
    // The zoom also sizes the browse window, so that window has to exist by now.
    main.ApplyZoom();
    main.Show();
    ui::Application::ProcessMessages();
  }

  void TearDown() override {
    // After a test that quits the program, Fm_Browse is already null here and FreeForm is called
    // with that.
    ui::Application::FreeForm(Fm_Browse);
    MainWindowFixture::TearDown();
  }

  // Both accessors read the global pointer at each call, so neither may be used once the main
  // window has closed.
  TfmBytetune_01& Main() { return *fmBytetune_01; }
  TFm_Browse& Browse() { return *Fm_Browse; }

  // The list is on the entry of `index` and can be seen.
  void ExpectListOn(int index) {
    EXPECT_TRUE(Browse().cmbBrowseList->Visible());
    EXPECT_EQ(Browse().cmbBrowseList->ItemIndex(), index);
  }
};

TEST_F(BrowseTest, CreatedHiddenCentredAtTwoThirdsOfTheScreen) {
  const int width = TwoThirds(ui::Screen::Width()), height = TwoThirds(ui::Screen::Height());
  // The literal checks TwoThirds itself, as 1024 * 2 / 3 = 2048 / 3 = 682; the checks below
  // compare only with its result.
  if (ui::Screen::Width() == 1024) {
    EXPECT_EQ(width, 682);
  }
  EXPECT_FALSE(Browse().Showing());
  EXPECT_EQ(Browse().Width(), width);
  EXPECT_EQ(Browse().Height(), height);
  // Half of what the window leaves free: (1024 - 682) / 2 = 171 from the left and (768 - 512) / 2
  // = 128 from the top.
  EXPECT_EQ(Browse().Left(), (ui::Screen::Width() - width) / 2);
  EXPECT_EQ(Browse().Top(), (ui::Screen::Height() - height) / 2);
  EXPECT_EQ(Browse().InitialWidth, width);
  // The columns of the help texts line up only in the fixed-pitch face.
  EXPECT_EQ(ui::testing::ResolvedFontFamily(*Browse().RichEdit1), "IPAGothic");
}

TEST_F(BrowseTest, TheFirstShowListsTheFourHelpItems) {
  TFm_Browse& b = Browse();
  // Fatal, because the loop below reads entries 0 to 3.
  ASSERT_EQ(b.cmbBrowseList->Count(), 4);
  const ui::MenuItem* items[] = {Seam(Main()).mnHelp_Bytetune, Seam(Main()).mnHelp_Usage, Seam(Main()).mnHelp_Uninstall,
                                 Seam(Main()).mnHelp_History};
  const text::String entries[] = {" 1. バイトチューンについて"_sj, " 2. 使用方法"_sj,
                                  " 3. アンインストールについて"_sj, " 4. 改版履歴"_sj};
  // Entry i of the list and HelpItems[i] belong together; the slot after the last entry stays
  // null.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.cmbBrowseList->Item(i), entries[i]) << i;
    EXPECT_EQ(b.HelpItems[i], items[i]) << i;
  }
  EXPECT_EQ(b.HelpItems[4], nullptr);

  // Showing the main window again (as the zoom does) never lists the items twice.
  Main().Hide();
  Main().Show();
  EXPECT_EQ(b.cmbBrowseList->Count(), 4);
}

TEST_F(BrowseTest, AnEntryOutsideTheMenuIsNotAdded) {
  TFm_Browse& b = Browse();
  // An item of another menu, and a top item of another menu bar.
  b.AddHelpEntry(Seam(Main()).MainMenu1, Seam(Main()).mnHelp, Seam(Main()).mnExit1);
  b.AddHelpEntry(Seam(Main()).MainMenu1, b.File1, b.Exit1);
  EXPECT_EQ(b.cmbBrowseList->Count(), 4);

  // The same two items are taken once the menu bar is their own. The entry goes to the end of the
  // list and its item into the slot of the same index.
  b.AddHelpEntry(b.MainMenu1, b.File1, b.Exit1);
  ASSERT_EQ(b.cmbBrowseList->Count(), 5);
  EXPECT_EQ(b.cmbBrowseList->Item(4), " 終了"_sj);
  EXPECT_EQ(b.HelpItems[4], b.Exit1);
}

TEST_F(BrowseTest, TheListKeepsNoMoreEntriesThanItHasItemsFor) {
  TFm_Browse& b = Browse();
  // The same item is accepted repeatedly, so 200 calls on top of the four entries fill the list,
  // and the calls after that must change nothing.
  for (int i = 0; i < 200; ++i) b.AddHelpEntry(Seam(Main()).MainMenu1, Seam(Main()).mnHelp, Seam(Main()).mnHelp_Usage);
  EXPECT_EQ(b.cmbBrowseList->Count(), TFm_Browse::kHelpItemCapacity);
  EXPECT_EQ(b.HelpItems.back(), Seam(Main()).mnHelp_Usage);
}

// With an "&", the caption is cut before the character in front of it, blanks left at the end go
// too, and one blank is put in front: "2. 使用方法 (&U)" loses "(&U)", then the blank before it. The
// character goes whatever it is, so "A&B" leaves only the blank.
TEST(HelpEntryCaption, DropsTheAcceleratorMarkWithTheCharacterBeforeIt) {
  struct Case {
    text::String caption, entry;
  } cases[] = {
      {"2. 使用方法 (&U)"_sj, " 2. 使用方法"_sj},
      {"終了(&X)"_sj, " 終了"_sj},
      {"&Exit", " "},
      {"A&B", " "},
      {"閉じる（&C）"_sj, " 閉じる"_sj},  // a double-byte bracket goes whole
      {"  Plain  ", "   Plain  "},       // no "&": the caption whole, blanks and all
      {"", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(help::HelpEntryCaption(c.caption), c.entry) << text::ToUtf8(c.caption);
}

TEST_F(BrowseTest, TheMenuAndTheListShowTheirTextsWithTheListOnTheirEntry) {
  TFm_Browse& b = Browse();
  Seam(Main()).mnHelp_Usage->Click();
  EXPECT_TRUE(b.Showing());
  EXPECT_EQ(b.Caption(), "バイトチューン  "_sj);
  EXPECT_TRUE(Shows(*b.RichEdit1, help::UsageText()));
  ExpectListOn(1);

  b.cmbBrowseList->Pick(3);
  EXPECT_TRUE(Shows(*b.RichEdit1, help::HistoryText()));
  EXPECT_EQ(b.Caption(), "バイトチューン  "_sj);
  ExpectListOn(3);

  struct Choice {
    ui::MenuItem* item;
    // A function rather than a string, so the expected text is built at the comparison.
    text::String (*text)();
    int entry;
  } choices[] = {{Seam(Main()).mnHelp_Bytetune, help::AboutText, 0},
                 {Seam(Main()).mnHelp_Uninstall, help::UninstallText, 2},
                 {Seam(Main()).mnHelp_History, help::HistoryText, 3}};
  // The list stands on entry 3 when the loop starts, so each click has to move it.
  for (const Choice& c : choices) {
    c.item->Click();
    EXPECT_TRUE(Shows(*b.RichEdit1, c.text())) << c.entry;
    ExpectListOn(c.entry);
  }
}

TEST_F(BrowseTest, AnItemWithoutAnEntryHidesTheList) {
  TFm_Browse& b = Browse();
  b.ShowHelpText(nullptr, ""_sj, "なし"_sj);
  EXPECT_FALSE(b.cmbBrowseList->Visible());
  EXPECT_EQ(b.RichEdit1->Text(), "なし"_sj);

  // Puts the list in sight on an entry first, so that the hiding and the index of -1 below are
  // real changes.
  Seam(Main()).mnHelp_Usage->Click();
  ExpectListOn(1);
  b.ShowHelpText(Seam(Main()).mnExit1, "(追加)"_sj, "別の項目"_sj);
  EXPECT_FALSE(b.cmbBrowseList->Visible());
  EXPECT_EQ(b.cmbBrowseList->ItemIndex(), -1);
  // The second argument of ShowHelpText follows the program's name and its two blanks.
  EXPECT_EQ(b.Caption(), "バイトチューン  (追加)"_sj);

  Seam(Main()).mnHelp_Bytetune->Click();
  ExpectListOn(0);
}

TEST_F(BrowseTest, ClosingHidesAndTheNextItemBringsTheWindowBackWhereItWas) {
  TFm_Browse& b = Browse();
  const std::pair<const char*, std::function<void()>> closings[] = {
      {"close box", [&] { b.Close(); }},
      {"File, Exit", [&] { b.Exit1->Click(); }},
      {"Escape", [&] { ui::testing::PressKey(b, "Escape"); }},
      {"Ctrl+W", [&] { ui::testing::PressKey(b, "Ctrl+W"); }},
  };
  // All rounds use the same window, each beginning with it as the last one left it. The width
  // button goes one step further every time, so the rounds run at 461, 275, two thirds of the
  // screen and 461 again.
  for (const auto& [how, close] : closings) {
    Seam(Main()).mnHelp_Usage->Click();
    ui::Application::ProcessMessages();
    // A place away from the centred one, so that centring the window again at the next show would
    // be noticed.
    b.SetLeft(40);
    b.SetTop(30);
    b.Btn_Wide->Click();
    const int width = b.Width(), height = b.Height();
    ui::testing::SetVerticalScrollPosition(*b.RichEdit1, 50);
    // Without a scrolled text here, the check for position 0 after the next item would prove
    // nothing.
    ASSERT_GT(ui::testing::VerticalScrollPosition(*b.RichEdit1), 0) << how;

    close();
    ui::Application::ProcessMessages();
    // Closing must hide the window and not destroy it; the checks that follow still use `b`.
    ASSERT_EQ(Fm_Browse, &b) << how;
    EXPECT_FALSE(b.Showing()) << how;
    EXPECT_TRUE(Shows(*b.RichEdit1, help::UsageText())) << how << ": the text stays while hidden";
    EXPECT_EQ(b.cmbBrowseList->Count(), 4) << how;

    Seam(Main()).mnHelp_History->Click();
    ui::Application::ProcessMessages();
    EXPECT_TRUE(b.Showing()) << how;
    EXPECT_EQ(b.Left(), 40) << how;
    EXPECT_EQ(b.Top(), 30) << how;
    EXPECT_EQ(b.Width(), width) << how;
    EXPECT_EQ(b.Height(), height) << how;
    EXPECT_TRUE(Shows(*b.RichEdit1, help::HistoryText())) << how;
    EXPECT_EQ(ui::testing::VerticalScrollPosition(*b.RichEdit1), 0) << how << ": from the first line";
    ExpectListOn(3);
  }
}

TEST_F(BrowseTest, ClosingTheMainWindowDestroysTheBrowseWindow) {
  Seam(Main()).mnHelp_Usage->Click();
  Quit();
  // The globals are compared directly, since Main() and Browse() would dereference null here.
  EXPECT_EQ(fmBytetune_01, nullptr);
  EXPECT_EQ(Fm_Browse, nullptr);
}

TEST_F(BrowseTest, TypingLastsUntilTheNextText) {
  TFm_Browse& b = Browse();
  Seam(Main()).mnHelp_Uninstall->Click();
  ui::Application::ProcessMessages();
  // The focus is on the text, its cursor at the start.
  ASSERT_TRUE(ui::testing::TypeText("メモ"));
  EXPECT_TRUE(Shows(*b.RichEdit1, "メモ"_sj + help::UninstallText()));

  b.Close();
  // A plain Show builds no text, so what was typed is still there.
  b.Show();
  EXPECT_TRUE(Shows(*b.RichEdit1, "メモ"_sj + help::UninstallText()));

  // The same item again builds its text afresh.
  Seam(Main()).mnHelp_Uninstall->Click();
  EXPECT_TRUE(Shows(*b.RichEdit1, help::UninstallText()));
}

TEST_F(BrowseTest, PickingAnEntryPutsTheFocusOnTheText) {
  TFm_Browse& b = Browse();
  Seam(Main()).mnHelp_Bytetune->Click();
  ui::Application::ProcessMessages();
  // Takes the focus away from the text, so the "x" typed below can reach it only if the pick moves
  // the focus back.
  b.cmbBrowseList->SetFocus();
  b.cmbBrowseList->Pick(1);
  ui::Application::ProcessMessages();
  ASSERT_TRUE(ui::testing::TypeText("x"));
  EXPECT_TRUE(Shows(*b.RichEdit1, "x"_sj + help::UsageText()));
}

TEST_F(BrowseTest, TheWidthButtonCyclesThroughThreeWidths) {
  TFm_Browse& b = Browse();
  Seam(Main()).mnHelp_Usage->Click();
  ui::Application::ProcessMessages();
  const int left = b.Left(), top = b.Top(), height = b.Height();
  // The fourth width repeats the first, which checks that the cycle starts over. Only the right
  // edge may move.
  for (const int expected : {461, 275, TwoThirds(ui::Screen::Width()), 461}) {
    b.Btn_Wide->Click();
    EXPECT_EQ(b.Width(), expected);
    EXPECT_EQ(b.Left(), left);
    EXPECT_EQ(b.Top(), top);
    EXPECT_EQ(b.Height(), height);
  }
  EXPECT_EQ(b.Btn_Wide->Tag(), 4);
}

TEST_F(BrowseTest, TheWidthsFollowTheZoom) {
  TFm_Browse& b = Browse();
  Seam(Main()).cmbScale->SetItemIndex(50);  // 150 %
  Main().ApplyZoom();
  // The widths expected below rest on these zoomed measures, so a difference ends the test here.
  ASSERT_EQ(b.Btn_Wide->Width(), 55);
  ASSERT_EQ(b.cmbBrowseList->Left(), 75);
  ASSERT_EQ(b.cmbBrowseList->Width(), 589);
  // The zoom sizes the window to two thirds of the screen again; its first width is that too.
  for (const int expected : {27 + 75 + 589, 412, TwoThirds(ui::Screen::Width())}) {
    // The first width is 27 plus the list's left edge and width, 691 in all; the second is 275 *
    // 1.5 = 412.5, truncated. The third depends on the screen alone and does not grow with the
    // zoom.
    b.Btn_Wide->Click();
    EXPECT_EQ(b.Width(), expected);
  }
}

}  // namespace
