// The option menus of the main window: check marks, stored indices, hidden scales, defaults.
#include <gtest/gtest.h>

#include "tests/support/EarlierSettings.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// Checks the option menus through the real main window: a menu's numbered entries, its check mark
// and the index kept in GV.SettingsBlock must agree. Groups ties each menu's entries to the
// settings field for its index, and Checked lists where the check marks are, so one loop can test
// the menus alike. The check mark and the bold default mark are separate states: a click moves the
// first, SetDefaultEntry the second. The tests create the window before they read entries through
// GV.
class MenusTest : public testsupport::MainWindowFixture {
 protected:
  struct Group {
    const char* name;
    ui::MenuItem* const* items;
    int count;
    std::int32_t TYPE_SETTINGS::*index;
  };
  static std::vector<Group> Groups() {
    return {{"method", GV.MethodItems, kMethodCount, &TYPE_SETTINGS::MethodIndex},
            {"scale", GV.ScaleItems, kScaleCount, &TYPE_SETTINGS::ScaleIndex},
            {"rhythm", GV.RhythmItems, kRhythmCount, &TYPE_SETTINGS::RhythmIndex},
            {"tone", GV.ToneItems, kToneCount, &TYPE_SETTINGS::ToneIndex}};
  }
  // Returns positions, so comparing with a one-element list fails both when no entry is checked
  // and when two are.
  static std::vector<int> Checked(const Group& g) {
    std::vector<int> checked;
    for (int i = 0; i < g.count; ++i)
      if (g.items[i]->Checked()) checked.push_back(i);
    return checked;
  }
};

TEST_F(MenusTest, AtStartUpTheGroupsAreNumberedAndTheDefaultsChecked) {
  TfmBytetune_01& w = Create();
  for (const Group& g : Groups()) {
    SCOPED_TRACE(g.name);
    for (int i = 0; i < g.count; ++i) EXPECT_EQ(g.items[i]->Tag(), i);
    // The method menu starts at entry 1, the others at 0; the member pointer tells which group
    // this is.
    EXPECT_EQ(Checked(g), std::vector<int>{g.index == &TYPE_SETTINGS::MethodIndex ? 1 : 0});
  }
  EXPECT_EQ(GV.MethodItems[1], Seam(w).mnMethod_Zentai);
  EXPECT_EQ(GV.ScaleItems[8], Seam(w).mnOnkai_Maj);
  EXPECT_EQ(GV.RhythmItems[5], Seam(w).mnRzm_Kokiriko);
  EXPECT_EQ(GV.ToneItems[4], Seam(w).mnTone_KotoHarp);
  EXPECT_EQ(std::vector<int>(GV.ToneProgram, GV.ToneProgram + kToneCount), (std::vector<int>{46, 46, 107, 46, 107}));
  EXPECT_EQ(Seam(w).EnabledScaleCount, 5);
  for (int i = 0; i < kScaleCount; ++i) {
    EXPECT_EQ(GV.ScaleItems[i]->Visible(), i < 5) << i;
    EXPECT_EQ(GV.ScaleItems[i]->Enabled(), i < 5) << i;
  }
}

TEST_F(MenusTest, AClickMovesTheCheckAndStoresTheIndexOnly) {
  TfmBytetune_01& w = Create();
  w.SetDefaultEntry(Seam(w).mnOnkai_MinyoIn);
  const text::String title = Seam(w).edtTitle->Text();
  for (const Group& g : Groups()) {
    SCOPED_TRACE(g.name);
    // The last entry is clicked, except in the nine-entry scale menu: its last, 8, is hidden, so
    // 4, the last of the five shown, stands in.
    const int target = g.count - 1 == 8 ? 4 : g.count - 1;  // a shown entry
    g.items[target]->Click();
    EXPECT_EQ(Checked(g), std::vector<int>{target});
    EXPECT_EQ(GV.SettingsBlock.*g.index, target);
    g.items[target]->Click();  // already checked: nothing changes
    EXPECT_EQ(Checked(g), std::vector<int>{target});
    EXPECT_EQ(GV.SettingsBlock.*g.index, target);
  }
  EXPECT_TRUE(Seam(w).mnOnkai_MinyoIn->Default()) << "a click leaves the default mark alone";
  EXPECT_EQ(Seam(w).edtTitle->Text(), title);
}

TEST_F(MenusTest, AStoredHiddenScaleChecksThatHiddenEntry) {
  for (int hidden = 5; hidden < kScaleCount; ++hidden) {
    SCOPED_TRACE(hidden);
    // An index from 5 up is hidden but still in range, so it is kept and not replaced by the
    // default 0.
    TYPE_SETTINGS s = testsupport::EarlierRunSettings(folder.Path());
    s.ScaleIndex = hidden;
    testsupport::WriteSettingsFile(folder.Path(), s);
    Create();
    const Group scale = Groups()[1];
    EXPECT_EQ(Checked(scale), std::vector<int>{hidden});
    EXPECT_FALSE(GV.ScaleItems[hidden]->Visible());
    EXPECT_FALSE(GV.ScaleItems[hidden]->Enabled());
    ui::Application::FreeForm(fmBytetune_01);
  }
}

TEST_F(MenusTest, TheDefaultMarkIsExclusiveWithinAMenuOnly) {
  TfmBytetune_01& w = Create();
  w.SetDefaultEntry(Seam(w).mnOnkai_Okinawa);
  w.SetDefaultEntry(Seam(w).mnRzm_Impro);
  w.SetDefaultEntry(Seam(w).mnTone_Koto);
  // Okinawa and Arabia share a menu, so this call takes the mark from Okinawa; the rhythm and tone
  // marks set in between must survive it.
  w.SetDefaultEntry(Seam(w).mnOnkai_Arabia);
  EXPECT_FALSE(Seam(w).mnOnkai_Okinawa->Default());
  EXPECT_TRUE(Seam(w).mnOnkai_Arabia->Default());
  EXPECT_TRUE(Seam(w).mnOnkai_Arabia->DrawnBold());
  EXPECT_TRUE(Seam(w).mnRzm_Impro->Default());
  EXPECT_TRUE(Seam(w).mnTone_Koto->Default());
  EXPECT_TRUE(Seam(w).mnOnkai_File->Checked()) << "the check mark stays where it was";
}

}  // namespace
