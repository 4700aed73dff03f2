// Fonts, menus, the drop-down list and the text views of the window layer.
#include <gtest/gtest.h>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextView.h"

namespace {

// Fonts, menus, a combo box and text controls are driven through their setters and read back
// through getters or the testing helpers, on forms that are not shown. Each control is created
// with Make, under the form or under the parent handed in, and the tests keep plain pointers they
// do not delete. The font cases convert both ways at 72 points to 96 pixels: a Height of -13 is 13
// pixels, 9.75 points, rounded to 10. The menu tests start from a fresh menu built by their
// fixture, so marks set in one test do not reach the next. Text goes in as Shift-JIS literals or
// as UTF-8, and the text view is checked in both forms.
TEST(FontSpec, PixelHeightsAndPointSizesAt96Dpi) {
  struct Case {
    int height, points;
  };
  // Size rounds to the nearest point: 15 pixels are 11.25 points and give 11, 7 pixels are 5.25
  // and give 5.
  for (const Case c : {Case{-13, 10}, Case{-12, 9}, Case{-15, 11}, Case{-16, 12}, Case{-7, 5}}) {
    ui::FontSpec f;
    f.Height = c.height;
    EXPECT_EQ(f.Size(), c.points) << c.height;
  }
  // The way back rounds to the nearest pixel too, then stores it negative: 5 points are 6.67
  // pixels and give -7, where cutting off would give -6.
  for (const Case c : {Case{-13, 10}, Case{-7, 5}, Case{-27, 20}, Case{-12, 9}}) {
    ui::FontSpec f;
    f.SetSize(c.points);
    EXPECT_EQ(f.Height, c.height) << c.points;
  }
}

TEST(Fonts, TheDesignsJapaneseFacesResolveToTheInstalledIpaFaces) {
  ui::Form form("form");
  auto* gothic = form.Make<ui::Label>("gothic", nullptr);
  gothic->SetFont({"ＭＳ ゴシック"_sj, -13, ui::colors::Black, false});
  auto* mincho = form.Make<ui::Label>("mincho", nullptr);
  mincho->SetFont({"ＭＳ 明朝"_sj, -13, ui::colors::Black, false});
  // The expected names are those of installed fonts, so the test needs both IPA faces on the
  // machine that runs it.
  EXPECT_EQ(ui::testing::ResolvedFontFamily(*gothic), "IPAGothic");
  EXPECT_EQ(ui::testing::ResolvedFontFamily(*mincho), "IPAMincho");
}

TEST(Fonts, ControlsFollowTheirParentsFontUntilGivenTheirOwn) {
  ui::Form form("form");
  auto* panel = form.Make<ui::Panel>("panel", nullptr);
  auto* follower = form.Make<ui::Label>("follower", panel);
  auto* own = form.Make<ui::Label>("own", panel);
  // Setting one attribute is enough to end the following: from here the label keeps a whole font
  // of its own, size included.
  own->SetFontColor(ui::colors::Navy);
  EXPECT_EQ(follower->Font(), form.Font());

  // The new size has to pass through the panel to reach the follower, two levels down.
  form.SetFontSize(20);
  EXPECT_EQ(panel->FontSize(), 20);
  EXPECT_EQ(follower->FontSize(), 20);
  EXPECT_EQ(own->FontSize(), 10);
  EXPECT_EQ(own->Font().FontColor, ui::colors::Navy);
  EXPECT_FALSE(own->ParentFont());
}

// A menu bar with two submenus of three entries. The entries share the names "s" and "r", so tests
// tell them apart by pointer; the vectors hold them in creation order, which is also their order
// in the menu.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : form("form") {
    menu = form.Make<ui::MainMenu>("menu");
    scale = form.Make<ui::MenuItem>("scale", *menu);
    rhythm = form.Make<ui::MenuItem>("rhythm", *menu);
    for (int i = 0; i < 3; ++i) {
      scales.push_back(form.Make<ui::MenuItem>("s", *scale));
      rhythms.push_back(form.Make<ui::MenuItem>("r", *rhythm));
    }
    form.SetMenu(menu);
  }
  ui::Form form;
  ui::MainMenu* menu;
  ui::MenuItem *scale, *rhythm;
  std::vector<ui::MenuItem*> scales, rhythms;
};

TEST_F(MenuTest, TheDefaultEntryIsDrawnBoldAndOnlyOnePerMenuHasIt) {
  scales[1]->SetDefault(true);
  rhythms[0]->SetDefault(true);
  // The mark moves here from scales[1], because both entries hang under the same parent.
  scales[2]->SetDefault(true);
  EXPECT_FALSE(scales[1]->Default());
  EXPECT_FALSE(scales[1]->DrawnBold());
  EXPECT_TRUE(scales[2]->Default());
  EXPECT_TRUE(scales[2]->DrawnBold());
  EXPECT_TRUE(rhythms[0]->Default()) << "another menu keeps its own default";
  EXPECT_TRUE(rhythms[0]->DrawnBold());
}

TEST_F(MenuTest, EntriesKnowTheirPlaceInTheMenu) {
  EXPECT_EQ(menu->Count(), 2);
  EXPECT_EQ(menu->IndexOf(rhythm), 1);
  EXPECT_EQ(scale->Count(), 3);
  EXPECT_EQ(scale->Item(2), scales[2]);
  // IndexOf searches direct children and answers -1 otherwise, for an entry of the other submenu
  // here and for a grandchild below.
  EXPECT_EQ(scale->IndexOf(rhythms[0]), -1);
  EXPECT_EQ(scales[0]->ParentItem(), scale);
  EXPECT_EQ(menu->IndexOf(scales[0]), -1);
}

TEST_F(MenuTest, ChoosingAnEntryRunsItsHandlerAndLeavesTheCheckMarkToIt) {
  scales[0]->SetChecked(true);
  int clicks = 0;
  scales[0]->OnClick = [&](ui::Component* sender) {
    EXPECT_EQ(sender, scales[0]);
    ++clicks;
  };
  // The entry is already checked, so a Click that toggled the mark by itself would clear it.
  scales[0]->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(scales[0]->Checked());
  scales[1]->Click();  // no handler: nothing happens
  EXPECT_FALSE(scales[1]->Checked());
}

TEST(ComboBox, OnlyAPickOfTheUserRunsOnClick) {
  ui::Form form("form");
  auto* box = form.Make<ui::ComboBox>("box", nullptr);
  int clicks = 0;
  box->OnClick = [&](ui::Component*) { ++clicks; };
  EXPECT_EQ(box->Add(" 50 %"_sj), 0);
  EXPECT_EQ(box->Add(" 52 %"_sj), 1);
  EXPECT_EQ(box->ItemIndex(), -1) << "adding selects nothing";
  EXPECT_EQ(box->Text(), "");
  // A selection made by code changes the text silently; Pick below selects and also runs the
  // handler.
  box->SetItemIndex(1);
  EXPECT_EQ(box->Text(), " 52 %");
  EXPECT_EQ(clicks, 0);
  box->Pick(0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->ItemIndex(), 0);
  // With two items the valid indexes are 0 and 1, so 2 is the first that must throw.
  EXPECT_THROW(box->Item(2), std::out_of_range);
  box->Clear();
  EXPECT_EQ(box->Count(), 0);
}

TEST(TextView, FileTextIsShownAsUtf8WhenValidElseAsShiftJis) {
  ui::Form form("form");
  auto* view = form.Make<ui::TextView>("view", nullptr);
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"plain\r\nascii", "plain\nascii"},
      {"\xe9\x9f\xb3\xe9\x9a\x8e", "音階"},  // UTF-8
      {"\x89\xb9\x8a\x4b", "音階"},          // CP932
      {"\x89\xb9\xff", "音\xef\xbf\xbd"},    // neither: a replacement mark
  };
  // One view serves the whole table, so SetFileText must replace the former text and decide the
  // encoding anew for each case.
  for (const Case& c : cases) {
    view->SetFileText(c.bytes);
    EXPECT_EQ(view->TextUtf8(), c.shown);
  }
  // In Shift-JIS both characters end in the byte 0x5C, the backslash, so handling the text byte by
  // byte as ASCII would damage it.
  view->SetText("表ソ"_sj);
  EXPECT_EQ(view->Text(), "表ソ"_sj);
  view->SetTextUtf8("é");
  EXPECT_EQ(view->Text(), "?") << "no CP932 form";
  view->Clear();
  EXPECT_EQ(view->TextUtf8(), "");
}

TEST(Memo, KeepsItsTextInShiftJis) {
  ui::Form form("form");
  auto* memo = form.Make<ui::Memo>("memo", nullptr);
  // Leading space, ASCII and two-byte characters are mixed, and the text must come back unchanged.
  memo->SetText(" [MIDI 変換中] a --- /tmp/"_sj);
  EXPECT_EQ(memo->Text(), " [MIDI 変換中] a --- /tmp/"_sj);
}

}  // namespace
